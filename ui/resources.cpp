#include "ui/resources.h"

#include "ui/controls.h"
#include "ui/widgets/picture_files.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QToolButton>

#include <QList>

// Outside any namespace, as Qt's resource initialisation asks.
static void initialisePictures() {
    Q_INIT_RESOURCE(button_pictures);
}

namespace vantrel::ui {

namespace {

// The picture's files at each of its sides, from the resources.
QIcon pictureFiles(const char* name, const QList<int>& sides) {
    static const bool initialised = (initialisePictures(), true);
    (void)initialised;
    return PictureFiles(
        QStringLiteral(":/pictures/") + QLatin1String(name) + QStringLiteral("-%1.png"), sides);
}

} // namespace

QColor PictureBackground(const QAbstractButton* button) {
    const auto* tool = qobject_cast<const QToolButton*>(button);
    return button->palette().color(tool && tool->autoRaise() ? QPalette::Window : QPalette::Button);
}

QIcon ButtonPicture(TPicture which, const QColor& behind) {
    const bool dark = DarkGround(behind);
    switch (which) {
    case TPicture::KilobitSize:
        return pictureFiles(dark ? "kilobit-size-dark" : "kilobit-size", {19, 38});
    case TPicture::Alignment:
        return pictureFiles(dark ? "alignment-dark" : "alignment", {19, 38});
    case TPicture::Tweak:
        return pictureFiles(dark ? "tweak-dark" : "tweak", {16, 32});
    // These two carry their own background.
    case TPicture::Calculator:
        return pictureFiles("calculator", {12, 24});
    case TPicture::Help:
        return pictureFiles("help", {16, 32});
    }
    return {};
}

void ShowPicture(QAbstractButton* button, TPicture which) {
    button->setIcon(ButtonPicture(which, PictureBackground(button)));
}

QIcon ApplicationPicture() {
    return pictureFiles("window-icon", {16, 32, 48});
}

QString InstalledIconFile(const QString& appId, const QString& programFolder) {
    const QString file = QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(appId);
    const QString beside =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/") + file));
    if (QFileInfo::exists(beside))
        return beside;
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, file);
}

QIcon ApplicationIcon(const QString& appId, const QString& programFolder) {
    // Looked up by its path, not through the icon theme: finding a name in
    // the theme reads the index of every installed theme, which costs more
    // than building the whole main window, and the icon is installed in the
    // theme every lookup ends in.
    const QString file = InstalledIconFile(appId, programFolder);
    return file.isEmpty() ? ApplicationPicture() : QIcon(file);
}

} // namespace vantrel::ui
