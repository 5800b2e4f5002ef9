#pragma once
// The program's windows, the working figures they share and the settings.
// The main window is built with the object; the settings, fine-tune and disc
// windows are built the first time they are asked for, so start-up pays for
// one window only. There is one disc window: asked for again, it is raised. The settings live here,
// whether or not the settings window exists: it shows them at each opening and hands its values
// back at each closing, and the settings file is read into them and written from them.

#include <QString>

#include <memory>

#include "engine/calc_state.h"
#include "settings/form_storage.h"

class QWidget;

namespace vantrel::ui {

class DiscWindow;
class TForm1;
class TSettingsForm;
class TTunerForm;

class TAppWindows {
public:
    // `settingsFile` empty: the settings file of the program as it is
    // placed (see settings/settings_place.h). The main window is built
    // hidden.
    explicit TAppWindows(const QString& settingsFile = {});
    // Destroys the windows, the disc and fine-tune windows first.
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

    // The disc window: built hidden at the first call, with its controls
    // named for screen readers and its help topics.
    DiscWindow* Disc();
    DiscWindow* BuiltDisc() const { return disc_.get(); }
    // Shows the disc window, or raises it where it is open already.
    DiscWindow* ShowDisc();
    // Opens a project file in the disc window and shows it; where the file
    // cannot be opened, the message naming it is all that shows. True when
    // the project was opened.
    bool OpenDiscProject(const QString& path);
    // Closes the disc window where it is open; false when it stays open
    // (its unsaved changes were kept).
    bool CloseDisc();

    TCalcState& State() { return state_; }

    // The settings in force, with the settings window's audio list entry
    // (-1 none).
    const TCalcSettings& Settings() const { return settings_; }
    int AudioItemIndex() const { return audioItemIndex_; }
    // Takes the settings the settings window hands back at its closing.
    void TakeSettings(const TCalcSettings& settings, int audioItemIndex);
    // The main window's two toggles: the next kilobit size, the other
    // alignment. Saved with the rest at the next save.
    void ToggleKilobitSize();
    void ToggleWordAlign();

    // Reads the settings file into the settings; runs at every showing of
    // the main window and of the settings window. The first time, a file
    // that is there but cannot be read is reported in a message box that
    // does not wait for its answer.
    void RestoreSettings();
    // Writes the settings into the settings file; runs at every closing of
    // the settings window. A file that cannot be written is reported, with
    // the system's reason, in a message box over `parent`; the save then
    // counts as not done. True when the file was written.
    bool SaveSettings(QWidget* parent = nullptr);
    // Program end: saves once more unless saved since the last restore.
    void SaveSettingsAtEnd();
    bool SettingsSavedSinceRestore() const { return storage_.SavedSinceRestore(); }

    settings::TFormStorage& Storage() { return storage_; }
    QString SettingsFileName() const;

private:
    TCalcState state_;
    TCalcSettings settings_;
    int audioItemIndex_ = 0;
    settings::TFormStorage storage_;
    bool restoredOnce_ = false;

    std::unique_ptr<TForm1> main_;
    std::unique_ptr<TSettingsForm> settingsWindow_;
    std::unique_ptr<TTunerForm> tuner_;
    std::unique_ptr<DiscWindow> disc_;
};

} // namespace vantrel::ui
