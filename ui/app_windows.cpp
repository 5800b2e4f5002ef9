/*
 * Builds and owns the three windows and sends each settings request to whichever holder is
 * current. The constructor names the storage file before it builds the main window; the other two
 * windows follow on demand. The handover of settings is one way: SettingsWindow() passes settings_
 * and audioItemIndex_ to the new window once, and from then on the methods here forward to it and
 * leave those two members stale. New code should therefore read settings through Settings(), not
 * from the member.
 */
#include "ui/app_windows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include "settings/settings_values.h"
#include "ui/accessibility.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_router.h"
#include "ui/help/help_setup.h"
#include "ui/help/whats_this.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"

namespace vantrel::ui {

TAppWindows::TAppWindows(const QString& settingsFile) {
    // Names the file only; it is first read at the main window's showing.
    if (settingsFile.isEmpty()) {
        const QString folder = QCoreApplication::applicationDirPath();
        storage_.SetIniFileName(QFile::encodeName(SettingsFilePath(folder)).toStdString());
        storage_.SetIniFallbackName(QFile::encodeName(SettingsFallbackPath(folder)).toStdString());
    } else {
        storage_.SetIniFileName(QFile::encodeName(settingsFile).toStdString());
    }
    storage_.SetIniSection(std::string(settings::SettingsSection));

    // While the TForm1 constructor runs, main_ is still null, so Main() returns null to anything
    // called from there.
    main_ = std::make_unique<TForm1>(*this);
    NameMainWindow(*main_);
}

TAppWindows::~TAppWindows() {
    // Destroying a window moves the focus, and an edited list commits its
    // text when its edit loses it: no handler may run once teardown starts,
    // when the windows it reaches for may already be gone.
    for (QWidget* window :
         {static_cast<QWidget*>(tuner_.get()), static_cast<QWidget*>(settingsWindow_.get()),
          static_cast<QWidget*>(main_.get())}) {
        if (!window)
            continue;
        window->blockSignals(true);
        // findChildren searches recursively, so controls nested inside group boxes or lists are
        // silenced too.
        for (QObject* child : window->findChildren<QObject*>())
            child->blockSignals(true);
    }
    // Both secondary windows were constructed with a reference to *main_, so main_ goes last.
    tuner_.reset();
    settingsWindow_.reset();
    main_.reset();
}

TSettingsForm* TAppWindows::SettingsWindow() {
    if (!settingsWindow_) {
        settingsWindow_ = std::make_unique<TSettingsForm>(*main_, storage_);
        NameControls(settingsWindow_.get(), TSettingsForm::Layout());
        // The window's own topic, for F1 anywhere in it.
        SetHelpContext(settingsWindow_.get(), SettingsFormHelpContext);
        // From here on the controls hold the settings.
        settingsWindow_->ShowValues(settings_, audioItemIndex_);
    }
    return settingsWindow_.get();
}

TTunerForm* TAppWindows::Tuner() {
    if (!tuner_) {
        tuner_ = std::make_unique<TTunerForm>(*main_, state_);
        NameControls(tuner_.get(), TTunerForm::Layout());
        // tuner_ is already set here, so a call to Tuner() made during this one returns the window
        // instead of building a second.
        main_->EncodeTypeChange();
    }
    return tuner_.get();
}

TCalcSettings TAppWindows::Settings() const {
    return settingsWindow_ ? settingsWindow_->Settings() : settings_;
}

void TAppWindows::ToggleKilobitSize() {
    // The plain value wraps: with a count of 3, it steps 0, 1, 2 and back to 0.
    if (settingsWindow_)
        settingsWindow_->ToggleKilobitSize();
    else
        settings_.KilobitSize = (settings_.KilobitSize + 1) % settings::KilobitSizeCount;
}

void TAppWindows::ToggleWordAlign() {
    if (settingsWindow_)
        settingsWindow_->ToggleWordAlign();
    else
        settings_.WordAlign = !settings_.WordAlign;
}

void TAppWindows::RestoreSettings() {
    if (settingsWindow_) {
        settingsWindow_->RestoreSettings();
        return;
    }
    settings::TSettingsValues values(settings_, audioItemIndex_);
    // The separator follows the default locale, for example a comma under a German one.
    storage_.RestoreSettings(values, QLocale().decimalPoint().toStdString());
    audioItemIndex_ = values.AudioItemIndex();
}

void TAppWindows::SaveSettingsAtEnd() {
    if (settingsWindow_) {
        settingsWindow_->FormDestroy();
        return;
    }
    // Without a restore, the plain members may hold only their initial values, which must not
    // overwrite the user's file.
    if (!storage_.Restored() || storage_.SavedSinceRestore())
        return;
    const settings::TSettingsValues values(settings_, audioItemIndex_);
    if (storage_.SaveSettings(values) == settings::TSaveOutcome::Failed)
        ReportUnwritableSettings(SettingsFileName(), nullptr);
}

QString TAppWindows::SettingsFileName() const {
    // Reverses the constructor's encodeName, so a path with non-ASCII characters reads correctly
    // in messages.
    return QFile::decodeName(QByteArray::fromStdString(storage_.IniFileName()));
}

} // namespace vantrel::ui
