#pragma once
// The main window: the project's inputs, the results of the last
// recalculation, and the buttons that reset, toggle counting conventions,
// open the settings, fine-tune and disc windows and exit.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <span>
#include <string_view>

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/catalogues.h"
#include "ui/controls.h"
#include "ui/result_display.h"

class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace vantrel::ui {

class ArrowButton;
class CalculatorDialog;
class DropDownList;
class RadioGroup;
class SpinEdit;
class TAppWindows;
class TTunerForm;

// A row of the window's layout by its control's name.
const TControlRow& MainWindowRow(std::string_view name);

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

    // The encoding type applied to the range display and to the fine-tune
    // window's layout (the fine-tune window's C/V button switches it too).
    void EncodeTypeChange();
    // A video time field copies its value into the audio time field beside
    // it, then recalculates.
    void VideoTimeClick(SpinEdit* video, SpinEdit* audio);

    QString HelpFile() const { return helpFile_; }

    // The result fields, the LED rates and the quality gauge.
    TResultDisplay& Results() const { return *results_; }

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

    // Buttons.
    QPushButton* Settings = nullptr;
    QPushButton* ResetBtn = nullptr;
    QToolButton* ToggleKilobitSize = nullptr;
    QToolButton* ToggleByteWordAlignment = nullptr;
    QToolButton* TunerBtn = nullptr;
    ArrowButton* HelpButton = nullptr;
    QPushButton* DiscBtn = nullptr;
    QPushButton* CalculateBtn = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* DiskSizeCalculatorBtn = nullptr;

    // Help menu and the capacity calculator.
    QMenu* HelpMenu = nullptr;
    QAction* HelpContents = nullptr;
    QAction* HelpWhatIsThis = nullptr;
    QAction* About1 = nullptr;

    // Opens the disc window (or raises it) with one title for each file.
    void AddDiscTitles(const QStringList& files);

    // The capacity calculator, built when it is first needed: until then no
    // capacity has been typed into it.
    vantrel::ui::CalculatorDialog* Calculator();

signals:
    void recalculated();
    // The calculator's Help button.
    void calculatorHelpRequested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vantrel::ui::CalculatorDialog* calculator_ = nullptr;

    void buildInputs();
    void buildResults();
    void buildScaleLabels();
    void buildButtons();
    void connectHandlers();
    // What the result display changes outside its own controls.
    TResultWindow resultWindow();
    void placeCalculatorDialog();
    // The calculator's value; 0 while it has not been built.
    double calculatorValue() const;

    // Window handlers.
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormMouseMove();

    // Input handlers. Inputs that only recalculate are bound to Recalculate.
    void DiscTypeChange();
    // A target's audio: the settings' text and rate, or none.
    void ApplyTargetAudio(const TTargetDefaults& disc);
    void DiscTypeCloseUp();
    void DiskSizeCalculatorBtnClick();
    void AudioBitRateChange();
    void AudioKBRClick();
    void SafetyFactorChange();
    // The slide count and duration: `fromCount` for a change of the count
    // or its down button, otherwise the duration or the count's up button.
    void SlideClick(bool fromCount);

    // Buttons.
    void ResetBtnClick();
    void CalculateBtnClick();
    void SettingsClick();
    void TunerBtnButtonClick();
    void DiscBtnClick();
    // The kilobit-size and alignment toggles, on press and on release: flips
    // the setting with `flip` and recalculates.
    void ToggleMouseDownUp(void (TAppWindows::*flip)());
    // The fine-tune window when it is open.
    TTunerForm* openTuner() const;

    TAppWindows& app_;
    TCalcState& state_;
    std::unique_ptr<TResultDisplay> results_;

    bool mainFadedIn_ = false;
    QString helpFile_;
};

} // namespace vantrel::ui
