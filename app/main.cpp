// Start-up: the three windows are created hidden, the main window is shown
// and the event loop runs until the main window closes. At the end the
// settings are saved once more unless they were saved since the last
// restore.

#include <QApplication>

#include "app/startup_marks.h"
#include "ui/app_windows.h"
#include "ui/help/help_setup.h"
#include "ui/main_window.h"
#include "ui/media_drop.h"
#include "ui/resources.h"
#include "ui/settings_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The title of the program's messages and the name of its configuration
    // folder.
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    // The icon and the desktop entry the window manager and the task
    // switcher show for every window.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.vantrel.Vantrel"), vantrel::ui::ApplicationPicture()));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantrel.Vantrel"));
    vantrel::ui::CreateAppWindows();
    vantrel::ui::InstallHelp(vantrel::ui::Form1, vantrel::ui::SettingsForm, vantrel::ui::TunerForm);
    vantrel::ui::InstallMediaDrop(vantrel::ui::Form1);
    vantrel::app::StartupMarks::Install(vantrel::ui::Form1);
    vantrel::ui::Form1->show();
    const int rc = QApplication::exec();
    vantrel::ui::SettingsForm->FormDestroy();
    vantrel::ui::DestroyAppWindows();
    return rc;
}
