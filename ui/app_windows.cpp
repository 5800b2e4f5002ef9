#include "ui/app_windows.h"

#include "ui/accessibility.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"

namespace vantrel::ui {

TForm1* Form1 = nullptr;
TSettingsForm* SettingsForm = nullptr;
TTunerForm* TunerForm = nullptr;
TCalcState CalcState;

void CreateAppWindows() {
    CalcState = TCalcState{};
    Form1 = new TForm1;
    SettingsForm = new TSettingsForm;
    TunerForm = new TTunerForm;
    NameAppWindows();
}

void DestroyAppWindows() {
    // Destroying a window moves the focus, and an edited list commits its
    // text when its edit loses it: no handler may run once teardown starts,
    // when the windows it reaches for may already be gone.
    for (QWidget* window : {static_cast<QWidget*>(TunerForm), static_cast<QWidget*>(SettingsForm),
                            static_cast<QWidget*>(Form1)}) {
        if (!window)
            continue;
        window->blockSignals(true);
        for (QObject* child : window->findChildren<QObject*>())
            child->blockSignals(true);
    }
    delete TunerForm;
    TunerForm = nullptr;
    delete SettingsForm;
    SettingsForm = nullptr;
    delete Form1;
    Form1 = nullptr;
    CalcState = TCalcState{};
}

} // namespace vantrel::ui
