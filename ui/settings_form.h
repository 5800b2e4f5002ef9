#pragma once
// The settings window: allowances, the defaults applied to disc targets, the
// default audio encoding and the options that change how rates are counted.
// Built when first needed. The application object holds the settings: the
// window shows them at each opening, after the settings file is read again,
// and hands its values back at each closing, before the file is written.

#include <QDialog>
#include <QGroupBox>
#include <QString>

#include <span>

#include "engine/calc_state.h"
#include "ui/controls.h"

class QCheckBox;
class QPushButton;

namespace vantrel::ui {

class CalcEdit;
class DropDownList;
class TAppWindows;
class TForm1;
class RadioGroup;
class SpinEdit;

// A band of the window: an etched frame whose top line runs at the middle of
// the caption and stops short of it on both sides, so the caption reads
// clear of the frame and the controls keep their designed places below it.
class SettingsBand : public QGroupBox {
    Q_OBJECT
public:
    SettingsBand(const QString& caption, QWidget* parent);
    // Where the caption is drawn, its margins included.
    QRect captionRect() const;
    // The row of the frame's top line.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    // Placed over `main`; shows the settings `app` holds and hands them
    // back to it.
    TSettingsForm(const TForm1& main, TAppWindows& app);

    // Every control and label of the window, as designed.
    static std::span<const TControlRow> Layout();

    // The settings as the controls hold them right now, and the audio
    // list's selected entry (-1 none).
    TCalcSettings Settings() const;
    int AudioItemIndex() const;
    // Puts settings into the controls, the audio list's entry `audioItemIndex`
    // selected (-1 none) and the text as given.
    void ShowValues(const TCalcSettings& values, int audioItemIndex);

    void FormShow();
    void FormActivate();
    void FormClose();
    void DefaultsBtnClick();
    void OKBtnClick();
    void AudioBitRateClick();
    void AudioKBRBottomClick();
    // Brings every typed value into its box's limits, as leaving the box
    // would; runs before the values are handed back at closing.
    void BringIntoLimits();

    bool SettingsFadedIn() const { return fadedIn_; }

    // Allowances.
    CalcEdit* FirstVTSAllowance = nullptr;
    CalcEdit* SecondVTSAllowance = nullptr;
    CalcEdit* MotionMenuAllowance = nullptr;
    CalcEdit* StaticMenuAllowance = nullptr;
    CalcEdit* MenuTransitionStorage = nullptr;
    CalcEdit* SlideAllowance = nullptr;
    CalcEdit* SubtitleAllowance = nullptr;
    // Defaults for disc targets.
    SpinEdit* DefaultMenuCount = nullptr;
    SpinEdit* DefaultSafetyFactor = nullptr;
    SpinEdit* MultiplexOverhead = nullptr;
    // Default audio encoding.
    DropDownList* AudioBitRate = nullptr;
    SpinEdit* AudioKBR = nullptr;
    // Counting and comparing rates.
    RadioGroup* QualityReference = nullptr;
    SpinEdit* QualityIndex = nullptr;
    RadioGroup* KilobitSize = nullptr;
    QCheckBox* WordAlign = nullptr;

    SettingsBand* GroupBox1 = nullptr;
    SettingsBand* GroupBox2 = nullptr;
    SettingsBand* GroupBox3 = nullptr;
    SettingsBand* GroupBox4 = nullptr;
    SettingsBand* GroupBox5 = nullptr;
    SettingsBand* QualityReferenceFrame = nullptr;
    QPushButton* DefaultsBtn = nullptr;
    QPushButton* OKBtn = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    const TForm1& main_;
    TAppWindows& app_;
    bool fadedIn_ = false;
    bool shownBefore_ = false;
};

} // namespace vantrel::ui
