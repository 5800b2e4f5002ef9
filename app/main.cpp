// Start-up: the three windows are created hidden, the main window is shown
// and the event loop runs until the main window closes.

#include <QApplication>

#include "app/startup_marks.h"
#include "ui/app_windows.h"
#include "ui/help/help_setup.h"
#include "ui/main_window.h"
#include "ui/media_drop.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vantrel::ui::CreateAppWindows();
    vantrel::ui::InstallHelp(vantrel::ui::Form1, vantrel::ui::SettingsForm, vantrel::ui::TunerForm);
    vantrel::ui::InstallMediaDrop(vantrel::ui::Form1);
    vantrel::app::StartupMarks::Install(vantrel::ui::Form1);
    vantrel::ui::Form1->show();
    const int rc = QApplication::exec();
    vantrel::ui::DestroyAppWindows();
    return rc;
}
