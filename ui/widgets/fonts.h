#pragma once
// The two faces the windows are designed in, with portable fall-backs.

#include <QFont>

namespace vantrel::ui {

// "Lucida Console" at the given pixel height, falling back to a monospace face.
QFont LucidaConsole(int pixelSize);
// "MS Sans Serif" at the given pixel height, falling back to a sans face.
QFont MsSansSerif(int pixelSize, bool bold = false);

} // namespace vantrel::ui
