#pragma once
// The program's three windows, the working figures they share and where the
// settings live. The main window is built with the object; the settings and
// fine-tune windows are built the first time they are asked for, so start-up
// pays for one window only. Until the settings window exists the settings
// are plain values, restored from the file at the main window's first
// showing; once it exists its controls hold them, as they always have.

#include <QString>

#include <memory>

#include "engine/calc_state.h"
#include "settings/form_storage.h"

namespace vantrel::ui {

class TForm1;
class TSettingsForm;
class TTunerForm;

class TAppWindows {
public:
    // `settingsFile` empty: the settings file of an installed program (beside
    // the executable when that folder can be written, otherwise in the user's
    // configuration folder, read from the copy beside the executable until
    // that one exists). The main window is built hidden.
    explicit TAppWindows(const QString& settingsFile = {});
    // Destroys the windows, the fine-tune window first.
    ~TAppWindows();
    TAppWindows(const TAppWindows&) = delete;
    TAppWindows& operator=(const TAppWindows&) = delete;

    TForm1* Main() const { return main_.get(); }
    // Built, hidden, at the first call.
    TSettingsForm* SettingsWindow();
    TTunerForm* Tuner();
    // Null until built.
    TSettingsForm* BuiltSettingsWindow() const { return settingsWindow_.get(); }
    TTunerForm* BuiltTuner() const { return tuner_.get(); }

    TCalcState& State() { return state_; }

    // The settings in force: the settings window's controls once it is
    // built, the plain values before.
    TCalcSettings Settings() const;
    // The main window's two toggles: the next kilobit size, the other
    // alignment. Saved with the rest at the next save.
    void ToggleKilobitSize();
    void ToggleWordAlign();

    // Reads the settings file; runs at every showing of the main window.
    void RestoreSettings();
    // Program end: saves once more unless saved since the last restore.
    void SaveSettingsAtEnd();

    settings::TFormStorage& Storage() { return storage_; }
    QString SettingsFileName() const;

private:
    TCalcState state_;
    // The settings while the settings window is not built, with the audio
    // list's selected entry.
    TCalcSettings settings_;
    int audioItemIndex_ = 0;
    settings::TFormStorage storage_;

    std::unique_ptr<TForm1> main_;
    std::unique_ptr<TSettingsForm> settingsWindow_;
    std::unique_ptr<TTunerForm> tuner_;
};

} // namespace vantrel::ui
