// Start-up: the main window is created hidden and shown (the settings and
// fine-tune windows are built when first opened), and the event loop runs
// until the main window closes. At the end the settings are saved once more
// unless they were saved since the last restore.

#include <QApplication>

#include "app/startup_marks.h"
#include "ui/app_windows.h"
#include "ui/help/help_setup.h"
#include "ui/main_window.h"
#include "ui/media_drop.h"
#include "ui/resources.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The title of the program's messages and the name of its configuration
    // folder.
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    // The icon and the desktop entry the window manager and the task
    // switcher show for every window.
    const QString appId = QStringLiteral(VANTREL_APP_ID);
    QApplication::setWindowIcon(
        vantrel::ui::ApplicationIcon(appId, QCoreApplication::applicationDirPath()));
    QGuiApplication::setDesktopFileName(appId);
    int rc = 0;
    {
        vantrel::ui::TAppWindows windows;
        vantrel::ui::TForm1* main = windows.Main();
        vantrel::ui::InstallHelp(main);
        vantrel::ui::InstallMediaDrop(main);
        vantrel::app::StartupMarks::Install(main);
        main->show();
        rc = QApplication::exec();
        windows.SaveSettingsAtEnd();
    }
    return rc;
}
