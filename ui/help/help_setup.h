#pragma once
// Puts help into the program: the router with its engine, the name table,
// the What's-this watcher and the handlers of the help menu and of the
// calculator's Help button. The controls with a topic of their own get it
// from their windows' rows when built; the others, in every window, find
// theirs through the name table by their object names.

#include <QPointer>

#include <memory>

#include "ui/help/help_engine.h"

namespace vantrel::ui {

class TForm1;
class THelpContextMap;
class THelpRouter;
class TWhatsThis;

// The fixed contexts.
constexpr int SettingsFormHelpContext = 400;
constexpr int CalculatorHelpContext = 690;
constexpr int AboutHelpContext = 860;

struct THelpParts {
    QPointer<THelpRouter> HelpRouter;
    QPointer<TWhatsThis> WhatsThis1;
    QPointer<THelpContextMap> HelpContextMap1;
};

// Creates the help components as parts of the main window (they go with it)
// and wires them. Without an engine the real one, which reads the help file,
// is used. The router becomes the application's help command.
THelpParts InstallHelp(TForm1* main, std::unique_ptr<HelpEngine> engine = nullptr);

// Handlers of the main window's help menu and of the calculator's Help button.
void HelpContentsClick();
void About1Click();
void CalculatorDialogHelpClick();

} // namespace vantrel::ui
