#include "ui/app_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

#include "settings/settings_place.h"
#include "settings/settings_values.h"
#include "ui/accessibility.h"
#include "ui/controls.h"
#include "ui/disc_access.h"
#include "ui/disc_window.h"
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

// The system's reason as a sentence of the message.
QString ReasonSentence(const std::string& reason) {
    return reason.empty() ? QString() : QString::fromStdString(reason) + QLatin1Char('.');
}

// Says in a message box that the settings file could not be written, and
// why; waits for the answer.
void ReportUnwritableSettings(const QString& fileName, const std::string& reason, QWidget* parent) {
    QMessageBox box(
        QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
        QStringLiteral("Unable to write to %1.").arg(QDir::toNativeSeparators(fileName)),
        QMessageBox::Ok, parent);
    box.setInformativeText(ReasonSentence(reason));
    box.setObjectName(QStringLiteral("SettingsWriteError"));
    box.exec();
}

// Says that the settings file is there but could not be read, and why,
// without waiting: the program goes on with the settings it has.
void ReportUnreadableSettings(const QString& fileName, const std::string& reason, QWidget* parent) {
    auto* box = new QMessageBox(
        QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        QStringLiteral("Unable to read %1.").arg(QDir::toNativeSeparators(fileName)),
        QMessageBox::Ok, parent);
    box->setInformativeText(
        ReasonSentence(reason) +
        QStringLiteral(" The default settings are in use, and the file is left as it is."));
    box->setObjectName(QStringLiteral("SettingsReadError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Once the main window is on screen, so that it opens over it.
    FadeInAfterFirstFrame(parent, [box = QPointer<QMessageBox>(box)] {
        if (box)
            box->show();
    });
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
         {static_cast<QWidget*>(disc_.get()), static_cast<QWidget*>(tuner_.get()),
          static_cast<QWidget*>(settingsWindow_.get()), static_cast<QWidget*>(main_.get())}) {
        if (!window)
            continue;
        window->blockSignals(true);
        for (QObject* child : window->findChildren<QObject*>())
            child->blockSignals(true);
    }
    disc_.reset();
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
        // tuner_ is already set here, so a call to Tuner() made during this one returns the window
        // instead of building a second.
        main_->EncodeTypeChange();
    }
    return tuner_.get();
}

DiscWindow* TAppWindows::Disc() {
    if (!disc_) {
        disc_ = std::make_unique<DiscWindow>();
        NameDiscWindow(*disc_);
    }
    return disc_.get();
}

DiscWindow* TAppWindows::ShowDisc() {
    DiscWindow* disc = Disc();
    // Where it is minimised it comes back as it was.
    disc->setWindowState(disc->windowState() & ~Qt::WindowMinimized);
    disc->show();
    disc->raise();
    disc->activateWindow();
    return disc;
}

bool TAppWindows::OpenDiscProject(const QString& path) {
    if (!Disc()->OpenProject(path))
        return false;
    ShowDisc();
    return true;
}

bool TAppWindows::CloseDisc() {
    return !disc_ || !disc_->isVisible() || disc_->close();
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
    const settings::TLoadStatus status =
        storage_.RestoreSettings(values, QLocale().decimalPoint().toStdString());
    audioItemIndex_ = values.AudioItemIndex();
    // Said once, at the first restore; a later save says it again if the
    // file is still in the way.
    const bool first = !restoredOnce_;
    restoredOnce_ = true;
    if (first && status != settings::TLoadStatus::Loaded &&
        status != settings::TLoadStatus::Missing)
        ReportUnreadableSettings(SettingsFileName(), storage_.LastError(), main_.get());
}

bool TAppWindows::SaveSettings(QWidget* parent) {
    const settings::TSettingsValues values(settings_, audioItemIndex_);
    if (storage_.SaveSettings(values) != settings::TSaveOutcome::Failed)
        return true;
    ReportUnwritableSettings(SettingsFileName(), storage_.LastError(), parent);
    return false;
}

void TAppWindows::SaveSettingsAtEnd() {
    if (storage_.Restored() && !storage_.SavedSinceRestore())
        SaveSettings();
}

QString TAppWindows::SettingsFileName() const {
    // Reverses the constructor's encodeName, so a path with non-ASCII characters reads correctly
    // in messages.
    return QFile::decodeName(QByteArray::fromStdString(storage_.IniFileName()));
}

} // namespace vantrel::ui
