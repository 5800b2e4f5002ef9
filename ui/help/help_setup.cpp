/*
 * Builds the help components for the main window and connects them to its menu items and signals.
 * InstallHelp() makes the router first, then the name table, then the watcher that relies on both.
 * The click handlers go through the application's help command and so need that router in place.
 */
#include "ui/help/help_setup.h"

#include <QAction>
#include <QMenu>

#include "ui/help/file_help_engine.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_router.h"
#include "ui/help/whats_this.h"
#include "ui/main_window.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calculator_dialog.h"

namespace vantrel::ui {

THelpParts InstallHelp(TForm1* main, std::unique_ptr<HelpEngine> engine) {
    THelpParts parts;
    if (!engine)
        engine = std::make_unique<FileHelpEngine>();
    parts.HelpRouter = new THelpRouter(std::move(engine), main);
    parts.HelpRouter->setHelpfile(main->HelpFile());
    parts.HelpRouter->setMainWindow(main);
    SetApplicationHelpRouter(parts.HelpRouter);

    parts.HelpContextMap1 = new THelpContextMap(main);
    parts.HelpContextMap1->setFileName(QStringLiteral("Kestrum.hpj"));
    parts.HelpContextMap1->setFileData(THelpContextMap::Build(VantrelContextNames()));

    parts.WhatsThis1 = new TWhatsThis(main);
    parts.WhatsThis1->setHelpContextMap(parts.HelpContextMap1);
    parts.WhatsThis1->setWTMenuItem(main->HelpWhatIsThis);
    parts.WhatsThis1->setWTToolbarButton(main->HelpButton);
    // Last, because from here on the watcher filters the application's events and needs the
    // router, the table, the menu item and the button.
    parts.WhatsThis1->setActive(true);

    QObject::connect(main->HelpContents, &QAction::triggered, main, [] { HelpContentsClick(); });
    QObject::connect(main->About1, &QAction::triggered, main, [] { About1Click(); });
    QObject::connect(main, &TForm1::calculatorHelpRequested, main,
                     [] { CalculatorDialogHelpClick(); });
    return parts;
}

void HelpContentsClick() {
    ApplicationHelpCommand(HELP_FINDER, 0);
}

void About1Click() {
    // No HELP_SETPOPUP_POS goes ahead of it; the request carries only context 860.
    ApplicationHelpCommand(HELP_CONTEXTPOPUP, AboutHelpContext);
}

void CalculatorDialogHelpClick() {
    ApplicationHelpCommand(HELP_CONTEXTPOPUP, CalculatorHelpContext);
}

} // namespace vantrel::ui
