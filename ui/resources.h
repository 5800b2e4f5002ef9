#pragma once
// The pictures of the main window's buttons, drawn in code.

#include <QIcon>

namespace vantrel::ui {

QIcon KilobitSizePicture(); // "K" over "1000/1024": flips the kilobit size
QIcon AlignmentPicture();   // "8/16": flips the rate alignment
QIcon TweakPicture();       // a slider knob on a scale: the fine-tune window
QIcon CalculatorPicture();  // a small calculator: the user-defined capacity
QIcon HelpPicture();        // a question mark: help
QIcon ApplicationPicture(); // the window icon

} // namespace vantrel::ui
