#pragma once
// The help router: every help request of the program passes through it on
// its way to the help engine. The application's help command reaches the
// router installed by InstallHelp().

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "ui/help/help_engine.h"

namespace vantrel::ui {

class THelpRouter : public QObject {
    Q_OBJECT
public:
    enum THelpType { htWinhelp };
    enum TShowType { stDefault };

    // Takes ownership of the engine.
    explicit THelpRouter(std::unique_ptr<HelpEngine> engine, QObject* parent = nullptr);
    ~THelpRouter() override;

    // Settings: every request goes to the engine, commands pass unchanged;
    // the compiled-HTML settings serve modes this router does not use.
    THelpType HelpType() const { return htWinhelp; }
    TShowType ShowType() const { return stDefault; }
    QString CHMPopupTopics() const { return QStringLiteral("CSHelp.txt"); }
    bool ValidateID() const { return false; }

    QString Helpfile() const { return helpFile_; }
    void setHelpfile(const QString& path) { helpFile_ = path; }

    HelpEngine* Engine() const { return engine_.get(); }

    // The window whose closing ends the program. Help asked while no window
    // of ours is active belongs to it: a help window of no window of ours
    // would keep the program running after Exit, as windows go with their
    // owner.
    QWidget* MainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // One request. Command 0 is dropped; every other one goes to the engine
    // with the help file (its extension made ".hlp") and, as owner, the
    // active window, or the main window when none is active. Always reports
    // the request handled.
    bool Help(unsigned command, HelpData data);

private:
    std::unique_ptr<HelpEngine> engine_;
    QString helpFile_;
    QPointer<QWidget> mainWindow_;
};

// The help file with its extension replaced by ".hlp" (added if missing).
QString ForceHlpExtension(const QString& path);

// The application's help command: hands the request to the installed router.
// False when no router is installed.
bool ApplicationHelpCommand(unsigned command, HelpData data);

// Names the help file of the installed router (the main window does this
// when it is shown).
void SetApplicationHelpFile(const QString& path);

// The installed router, or null.
THelpRouter* ApplicationHelpRouter();
void SetApplicationHelpRouter(THelpRouter* router);

} // namespace vantrel::ui
