#pragma once
// The main window: the project's inputs, the results of the last
// recalculation, and the buttons that reset, toggle counting conventions,
// open the settings and fine-tune windows and exit.

#include <QString>
#include <QWidget>

#include <span>

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "ui/controls.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace vantrel {
struct TResultTexts;
}

namespace vantrel::ui {

class ArrowButton;
class CalculatorDialog;
class DropDownList;
class Gauge;
class LedNumber;
class RadioGroup;
class SpinEdit;
class TAppWindows;
class TTunerForm;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Takes the working figures, the settings and the other two windows
    // from `app`.
    explicit TForm1(TAppWindows& app);

    // The inputs as the controls hold them right now.
    TProjectInputs Inputs() const;

    // The budget for the current inputs and settings, then the result display.
    // Each run, nested ones included, first emits recalculated().
    void Recalculate();

    // Every control and label of the window, as designed.
    static std::span<const TControlRow> Layout();

    // Window handlers.
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormMouseMove();

    // Input handlers.
    void DiscTypeChange();
    void DiscTypeCloseUp();
    void DiskSizeCalculatorBtnClick();
    void AudioBitRateChange();
    void AudioKBRClick();
    void VTSCountChange();
    void MenuCountChange();
    void DVDRomDataChange();
    void VideoTimeHoursClick();
    void VideoTimeMinutesClick();
    void VideoTimeSecondsClick();
    void SafetyFactorChange();
    void SlideCountBottomClick();
    void SlideCountTopClick();
    void SlideDurationBottomClick();
    void SlideDurationTopClick();
    void EncodeTypeChange();

    // Result handlers.
    void MinimumBitrateMouseDown();
    void MinimumBitrateMouseUp();
    void MaximumBitrateMouseDown();
    void MaximumBitrateMouseUp();

    // Buttons.
    void ResetBtnClick();
    void CalculateBtnClick();
    void SettingsClick();
    void TunerBtnButtonClick();
    void ToggleKilobitSizeMouseDownUp();
    void ToggleByteWordAlignmentMouseDownUp();

    bool MainFadedIn() const { return mainFadedIn_; }
    QString HelpFile() const { return helpFile_; }

    // A result field's hint as the program writes it, lines joined by CR LF
    // (the tooltip shows the same lines).
    static QString HintOf(const QWidget* control);

    QGroupBox* GroupBox1 = nullptr;

    // Inputs.
    DropDownList* DiscType = nullptr;
    DropDownList* AudioBitRate = nullptr;
    SpinEdit* AudioKBR = nullptr;
    SpinEdit* VTSCount = nullptr;
    SpinEdit* MotionMenuMinutes = nullptr;
    SpinEdit* MotionMenuSeconds = nullptr;
    SpinEdit* MenuCount = nullptr;
    SpinEdit* MenuTransitionCount = nullptr;
    SpinEdit* SubtitleCount = nullptr;
    SpinEdit* SubtitleStreamCount = nullptr;
    SpinEdit* SlideCount = nullptr;
    SpinEdit* SlideDuration = nullptr;
    SpinEdit* SafetyFactor = nullptr;
    SpinEdit* DVDRomData = nullptr;
    SpinEdit* VideoTimeHours = nullptr;
    SpinEdit* VideoTimeMinutes = nullptr;
    SpinEdit* VideoTimeSeconds = nullptr;
    SpinEdit* AudioTimeHours = nullptr;
    SpinEdit* AudioTimeMinutes = nullptr;
    SpinEdit* AudioTimeSeconds = nullptr;
    RadioGroup* EncodeType = nullptr;

    // Results.
    QLabel* SEdit1 = nullptr;
    QLabel* SEdit4 = nullptr;
    QLabel* SEdit5 = nullptr;
    QLabel* SEdit3 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* PULabel = nullptr;
    LedNumber* ConstantBitrate = nullptr;
    QFrame* VBRPanel = nullptr;
    LedNumber* MinimumBitrate = nullptr;
    LedNumber* AverageBitrate = nullptr;
    LedNumber* MaximumBitrate = nullptr;
    Gauge* Gauge1 = nullptr;

    // Buttons.
    QPushButton* Settings = nullptr;
    QPushButton* ResetBtn = nullptr;
    QToolButton* ToggleKilobitSize = nullptr;
    QToolButton* ToggleByteWordAlignment = nullptr;
    QToolButton* TunerBtn = nullptr;
    ArrowButton* HelpButton = nullptr;
    QPushButton* CalculateBtn = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* DiskSizeCalculatorBtn = nullptr;

    // Help menu and the capacity calculator.
    QMenu* HelpMenu = nullptr;
    QAction* HelpContents = nullptr;
    QAction* HelpWhatIsThis = nullptr;
    QAction* About1 = nullptr;
    vantrel::ui::CalculatorDialog* CalculatorDialog = nullptr;

signals:
    void recalculated();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInputs();
    void buildResults();
    void buildScaleLabels();
    void buildButtons();
    void connectHandlers();

    // Display steps: the first two, the storage figures, the rates and
    // usage label, and the rest.
    void showHeader(const TResultTexts& texts);
    void showStorage(const TResultTexts& texts);
    void showRates(const TResultTexts& texts);
    void showUnguarded(const TResultTexts& texts);
    void setHint(QWidget* control, const std::string& crlfText);
    // The results as they look before the first plan.
    void showNoResults();
    void placeCalculatorDialog();

    void updateSlides(bool fromCount);
    // The fine-tune window when it is open.
    TTunerForm* openTuner() const;

    TAppWindows& app_;
    TCalcState& state_;

    bool mainFadedIn_ = false;
    QString helpFile_;
};

} // namespace vantrel::ui
