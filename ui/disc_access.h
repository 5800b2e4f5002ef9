#pragma once
// The disc window as a screen reader and the help see it: the names and
// descriptions of its controls, the help table's keys of its table's
// columns, and the path of Tab through it.

#include <QStringList>

namespace vantrel::ui {

class DiscWindow;

// Run once, when the window is built.
void NameDiscWindow(DiscWindow& window);

// The help table's key of each column of the titles table, by column: the
// topic of a column is "DiscWindow.DiscTitles.<key>".
QStringList DiscColumnHelpKeys();

} // namespace vantrel::ui
