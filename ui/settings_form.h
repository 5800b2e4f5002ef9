#pragma once
// The settings window: allowances, the defaults applied to disc targets, the
// default audio encoding and the options that change how rates are counted.
// Built when first needed, from the settings in force; from then on its
// controls ARE the settings: Settings() reads them at each call.

#include <QDialog>
#include <QGroupBox>
#include <QString>

#include <span>

#include "engine/calc_state.h"
#include "settings/form_storage.h"
#include "ui/controls.h"

class QCheckBox;
class QPushButton;

namespace vantrel::ui {

class CalcEdit;
class DropDownList;
class TForm1;
class RadioGroup;
class SpinEdit;

// Where the settings file lives: the executable's folder when it can be
// written (a portable copy), otherwise the user's configuration folder for
// the program, which is created when missing.
QString SettingsFilePath(const QString& executableFolder);
// The settings file read while the configuration folder holds none yet: the
// one beside the executable when the settings are not kept there (a shipped
// or portable copy in a read-only folder). Empty when they are kept there.
QString SettingsFallbackPath(const QString& executableFolder);
// Says in a message box that the settings file could not be written.
void ReportUnwritableSettings(const QString& fileName, QWidget* parent);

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
    // Placed over `main`; reads and writes the settings file through
    // `storage`, which names it.
    TSettingsForm(const TForm1& main, settings::TFormStorage& storage);

    // Every control and label of the window, as designed.
    static std::span<const TControlRow> Layout();

    // The settings as the controls hold them right now.
    TCalcSettings Settings() const;
    // Puts settings into the controls, the audio list's entry `audioItemIndex`
    // selected (-1 none) and the text as given.
    void ShowValues(const TCalcSettings& values, int audioItemIndex);
    // The main window's toggles: the next kilobit size, the other alignment.
    void ToggleKilobitSize();
    void ToggleWordAlign();

    // Reads the settings file into the controls; runs before every showing
    // of this window, and at the main window's showing once it is built.
    void RestoreSettings();
    // Writes the controls into the settings file; runs at every closing. A
    // file that cannot be written is reported in a message box; the save
    // then counts as not done. True when the file was written.
    bool SaveSettings();
    // Program end: saves once more unless saved since the last restore.
    void FormDestroy();

    void FormShow();
    void FormActivate();
    void FormClose();
    void DefaultsBtnClick();
    void OKBtnClick();
    void AudioBitRateClick();
    void AudioKBRBottomClick();
    // Brings every typed value into its box's limits, as leaving the box
    // would; runs before every save at closing.
    void BringIntoLimits();

    QString SettingsFileName() const;
    QString SettingsSection() const;
    bool SettingsSavedSinceRestore() const { return FormStorage.SavedSinceRestore(); }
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

    // The storage of the persisted control values.
    settings::TFormStorage& FormStorage;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    const TForm1& main_;
    bool fadedIn_ = false;
    bool shownBefore_ = false;
};

} // namespace vantrel::ui
