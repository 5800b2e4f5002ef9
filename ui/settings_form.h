#pragma once
// The settings window: allowances, the defaults applied to disc targets, the
// default audio encoding and the options that change how rates are counted.
// Its controls ARE the settings: Settings() reads them at each call.

#include <QDialog>
#include <QString>

#include "engine/calc_state.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace vantrel::ui {

class CalcEdit;
class DropDownList;
class RadioGroup;
class SpinEdit;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget* parent = nullptr);

    // The settings as the controls hold them right now.
    TCalcSettings Settings() const;

    // Reads the settings file into the controls; runs before every showing.
    void RestoreSettings();
    // Writes the controls into the settings file; runs at every closing.
    void SaveSettings();

    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void DefaultsBtnClick();
    void OKBtnClick();
    void AudioBitRateClick();
    void AudioKBRBottomClick();

    QString SettingsFileName() const { return settingsFile_; }
    QString SettingsSection() const { return settingsSection_; }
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

    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* QualityReferenceFrame = nullptr;
    QPushButton* DefaultsBtn = nullptr;
    QPushButton* OKBtn = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString settingsFile_;
    QString settingsSection_;
    bool fadedIn_ = false;
    bool shownBefore_ = false;
};

} // namespace vantrel::ui
