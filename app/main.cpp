// Start-up: the three windows are created hidden, the main window is shown
// and the event loop runs until the main window closes.

#include <QApplication>

#include "app/startup_marks.h"
#include "ui/app_windows.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vantrel::ui::CreateAppWindows();
    vantrel::app::StartupMarks::Install(vantrel::ui::Form1);
    vantrel::ui::Form1->show();
    const int rc = QApplication::exec();
    vantrel::ui::DestroyAppWindows();
    return rc;
}
