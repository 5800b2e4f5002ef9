#include "ui/app_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>

#include "settings/settings_place.h"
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

namespace {

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Says in a message box that the settings file could not be written.
void ReportUnwritableSettings(const QString& fileName, QWidget* parent) {
    QMessageBox box(
        QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
        QStringLiteral("Unable to write to %1.").arg(QDir::toNativeSeparators(fileName)),
        QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SettingsWriteError"));
    box.exec();
}

} // namespace

TAppWindows::TAppWindows(const QString& settingsFile) {
    // Names the file only; it is first read at the main window's showing.
    if (settingsFile.isEmpty()) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const settings::TSettingsPlace place = settings::SettingsPlace(
            LocalPath(QCoreApplication::applicationDirPath()), LocalPath(config));
        if (!place.Fallback.empty())
            QDir().mkpath(config);
        storage_.SetIniFileName(place.File);
        storage_.SetIniFallbackName(place.Fallback);
    } else {
        storage_.SetIniFileName(LocalPath(settingsFile));
    }
    storage_.SetIniSection(std::string(settings::SettingsSection));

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
        for (QObject* child : window->findChildren<QObject*>())
            child->blockSignals(true);
    }
    tuner_.reset();
    settingsWindow_.reset();
    main_.reset();
}

TSettingsForm* TAppWindows::SettingsWindow() {
    if (!settingsWindow_) {
        settingsWindow_ = std::make_unique<TSettingsForm>(*main_, *this);
        NameControls(settingsWindow_.get(), TSettingsForm::Layout());
        // The window's own topic, for F1 anywhere in it.
        SetHelpContext(settingsWindow_.get(), SettingsFormHelpContext);
        settingsWindow_->ShowValues(settings_, audioItemIndex_);
    }
    return settingsWindow_.get();
}

TTunerForm* TAppWindows::Tuner() {
    if (!tuner_) {
        tuner_ = std::make_unique<TTunerForm>(*main_, state_);
        NameControls(tuner_.get(), TTunerForm::Layout());
        main_->EncodeTypeChange();
    }
    return tuner_.get();
}

void TAppWindows::TakeSettings(const TCalcSettings& settings, int audioItemIndex) {
    settings_ = settings;
    audioItemIndex_ = audioItemIndex;
}

void TAppWindows::ToggleKilobitSize() {
    settings_.KilobitSize = (settings_.KilobitSize + 1) % settings::KilobitSizeCount;
}

void TAppWindows::ToggleWordAlign() {
    settings_.WordAlign = !settings_.WordAlign;
}

void TAppWindows::RestoreSettings() {
    settings::TSettingsValues values(settings_, audioItemIndex_);
    storage_.RestoreSettings(values, QLocale().decimalPoint().toStdString());
    audioItemIndex_ = values.AudioItemIndex();
}

bool TAppWindows::SaveSettings(QWidget* parent) {
    const settings::TSettingsValues values(settings_, audioItemIndex_);
    if (storage_.SaveSettings(values) != settings::TSaveOutcome::Failed)
        return true;
    ReportUnwritableSettings(SettingsFileName(), parent);
    return false;
}

void TAppWindows::SaveSettingsAtEnd() {
    if (storage_.Restored() && !storage_.SavedSinceRestore())
        SaveSettings();
}

QString TAppWindows::SettingsFileName() const {
    return QFile::decodeName(QByteArray::fromStdString(storage_.IniFileName()));
}

} // namespace vantrel::ui
