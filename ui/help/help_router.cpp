/*
 * Passes help requests from the program to one engine. The free functions reach the router through
 * a shared pointer set by SetApplicationHelpRouter(); Help() then adds the file name and an owner
 * window and forwards the request. Until a router is set, ApplicationHelpCommand() returns false
 * and SetApplicationHelpFile() has no effect.
 */
#include "ui/help/help_router.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace vantrel::ui {

namespace {
// Turns null by itself when the router is destroyed, so later requests report false instead of
// reaching a dead object.
QPointer<THelpRouter> installedRouter;
}

THelpRouter::THelpRouter(std::unique_ptr<HelpEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {
    setObjectName(QStringLiteral("HelpRouter"));
}

THelpRouter::~THelpRouter() = default;

bool THelpRouter::Help(unsigned command, HelpData data) {
    if (command == 0)
        return true;
    // With another program active there is no active window of ours; help
    // that belonged to none of our windows would outlive the main window.
    QWidget* owner = QApplication::activeWindow();
    if (!owner)
        owner = mainWindow_;
    if (engine_)
        engine_->Request(ForceHlpExtension(helpFile_), command, data, owner);
    return true;
}

QString ForceHlpExtension(const QString& path) {
    if (path.isEmpty())
        return path;
    // Only the last suffix is replaced: "a.tar.gz" becomes "a.tar.hlp", while "a" and "a." both
    // become "a.hlp".
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return path.endsWith(QLatin1Char('.')) ? path + QStringLiteral("hlp")
                                               : path + QStringLiteral(".hlp");
    return path.left(path.size() - suffix.size()) + QStringLiteral("hlp");
}

bool ApplicationHelpCommand(unsigned command, HelpData data) {
    return installedRouter ? installedRouter->Help(command, data) : false;
}

void SetApplicationHelpFile(const QString& path) {
    if (installedRouter)
        installedRouter->setHelpfile(path);
}

THelpRouter* ApplicationHelpRouter() {
    return installedRouter;
}

void SetApplicationHelpRouter(THelpRouter* router) {
    installedRouter = router;
}

} // namespace vantrel::ui
