#include "ui/help/help_setup.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "ui/help/file_help_engine.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_router.h"
#include "ui/help/whats_this.h"
#include "ui/main_window.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calculator_dialog.h"

namespace vantrel::ui {

namespace {

// The labels along the quality gauge and the recording-mode row, with the
// topic that says what each band means.
struct TScaleLabel {
    const char* Name;
    int Context;
};
constexpr TScaleLabel ScaleLabels[] = {
    {"Label16", 700},  {"Label17", 710},   {"Label18", 720},  {"Label19", 730},  {"Label28", 740},
    {"Label20", 750},  {"Label21", 760},   {"Label22", 770},  {"HQ_Label", 780}, {"Label26", 790},
    {"Label26A", 800}, {"SPP_Label", 810}, {"LP_Label", 820}, {"EP_Label", 830}, {"Label30", 840},
};

} // namespace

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

    for (const TScaleLabel& l : ScaleLabels)
        if (auto* label = main->findChild<QLabel*>(QString::fromLatin1(l.Name)))
            SetHelpContext(label, l.Context);

    parts.WhatsThis1 = new TWhatsThis(main);
    parts.WhatsThis1->setHelpContextMap(parts.HelpContextMap1);
    parts.WhatsThis1->setWTMenuItem(main->HelpWhatIsThis);
    parts.WhatsThis1->setWTToolbarButton(main->HelpButton);
    parts.WhatsThis1->setActive(true);

    QObject::connect(main->HelpContents, &QAction::triggered, main, [] { HelpContentsClick(); });
    QObject::connect(main->About1, &QAction::triggered, main, [] { About1Click(); });
    QObject::connect(main->CalculatorDialog, &CalculatorDialog::helpRequested, main,
                     [] { CalculatorDialogHelpClick(); });
    return parts;
}

void HelpContentsClick() {
    ApplicationHelpCommand(HELP_FINDER, 0);
}

void About1Click() {
    ApplicationHelpCommand(HELP_CONTEXTPOPUP, AboutHelpContext);
}

void CalculatorDialogHelpClick() {
    ApplicationHelpCommand(HELP_CONTEXTPOPUP, CalculatorHelpContext);
}

} // namespace vantrel::ui
