// Start-up: the three windows are created hidden, the main window is shown
// and the event loop runs until the main window closes. At the end the
// settings are saved once more unless they were saved since the last
// restore.

#include <QApplication>

#include "ui/app_windows.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The title of the program's messages and the name of its configuration
    // folder.
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    vantrel::ui::CreateAppWindows();
    vantrel::ui::Form1->show();
    const int rc = QApplication::exec();
    vantrel::ui::SettingsForm->FormDestroy();
    vantrel::ui::DestroyAppWindows();
    return rc;
}
