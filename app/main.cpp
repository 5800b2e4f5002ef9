// Start-up: the main window is created hidden and shown (the settings,
// fine-tune and disc windows are built when first opened), and the event
// loop runs until the main window closes. A project file named on the
// command line opens in the disc window. At the end the settings are saved
// once more unless they were saved since the last restore.

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

#include "app/startup_marks.h"
#include "engine/version.h"
#include "ui/app_windows.h"
#include "ui/help/help_setup.h"
#include "ui/main_window.h"
#include "ui/media_drop.h"
#include "ui/qt_string.h"
#include "ui/resources.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The title of the program's messages and the name of its configuration
    // folder.
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(vantrel::ui::FromStd(vantrel::Version));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plans the video bitrate of a DVD or CD project; a disc project file opens "
                       "in the disc window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"),
                                 QStringLiteral("A disc project file to open in the disc window."),
                                 QStringLiteral("[PROJECT.json]"));
    parser.process(app);
    const QStringList projects = parser.positionalArguments();
    if (projects.size() > 1) {
        std::fprintf(stderr, "vantrel: one project file at a time (%lld given)\n",
                     static_cast<long long>(projects.size()));
        return 2;
    }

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
        // Once the loop runs, over the main window; a file that cannot be
        // opened is named in a message and leaves the main window alone.
        if (!projects.isEmpty())
            QTimer::singleShot(
                0, main, [&windows, path = projects.front()] { windows.OpenDiscProject(path); });
        rc = QApplication::exec();
        windows.SaveSettingsAtEnd();
    }
    return rc;
}
