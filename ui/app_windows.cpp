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
    delete TunerForm;
    TunerForm = nullptr;
    delete SettingsForm;
    SettingsForm = nullptr;
    delete Form1;
    Form1 = nullptr;
    CalcState = TCalcState{};
}

} // namespace vantrel::ui
