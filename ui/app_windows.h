#pragma once
// The three windows of the program and the one record of working figures
// they share. Each window lives from start-up to the end of the run and is
// reached through its global reference.

#include "engine/calc_state.h"

namespace vantrel::ui {

class TForm1;
class TSettingsForm;
class TTunerForm;

extern TForm1* Form1;
extern TSettingsForm* SettingsForm;
extern TTunerForm* TunerForm;

// The working figures of the current project, all 0 at start-up.
extern TCalcState CalcState;

// Creates the main window, then the settings window, then the fine-tune
// window, all hidden, in that order. The main window is the one whose
// closing ends the program.
void CreateAppWindows();

// Destroys the three windows (in reverse order) and clears the references
// and the working figures, so that a fresh start can follow.
void DestroyAppWindows();

} // namespace vantrel::ui
