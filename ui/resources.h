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

// The installed icon of the program named `appId`, or an empty string: in
// the icon folder beside the program's own installation (`programFolder` is
// its bin folder), else in the shared data folders. Both are where the
// program installs it, in the hicolor theme.
QString InstalledIconFile(const QString& appId, const QString& programFolder);
// The icon every window shows: the installed one, else the painted picture.
QIcon ApplicationIcon(const QString& appId, const QString& programFolder);

} // namespace vantrel::ui
