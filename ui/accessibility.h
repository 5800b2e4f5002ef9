#pragma once
// What screen readers hear for the controls of the three windows: every
// input and button by what it is for, every LED by its meaning, number and
// unit, the gauge as a progress bar with its quality band, and each result
// box by its caption and figure. The names are in the windows' rows.

#include <span>

#include "ui/controls.h"

class QLabel;
class QString;
class QWidget;

namespace vantrel::ui {

class TForm1;

// Gives the controls of `window` what their rows say a screen reader hears,
// and their labels as buddies; a row whose control the window does not hold
// is a programming error and throws std::out_of_range.
void NameControls(QWidget* window, std::span<const TControlRow> rows);

// One user action announces each figure it changed once. A recalculation
// runs others inside it and after it (a raised stream count, an audio time
// that follows the video time), and each would announce its own intermediate
// figures. While a batch is alive, and until the event loop next runs after
// the outermost one ends, the name, value and description changes of every
// control are collected, one per control and kind; then each is announced
// once, with the control's final value. Every other event goes out at once.
// Without a listening screen reader a batch does nothing.
class TAnnouncementBatch {
public:
    TAnnouncementBatch();
    ~TAnnouncementBatch();
    TAnnouncementBatch(const TAnnouncementBatch&) = delete;
    TAnnouncementBatch& operator=(const TAnnouncementBatch&) = delete;

private:
    bool counted_;
};

// Announces what the batches collected, unless one is still alive; the
// event loop calls it after the outermost batch ends.
void SendHeldAnnouncements();

// Gives a result box a warning that a screen reader hears after its
// caption and figure (none when empty), announced when it changes.
void SetSpokenWarning(QLabel* box, const QString& warning);

// Names the main window's controls and describes its gauge by its quality
// band. The other two windows are named from their rows when built.
void NameMainWindow(TForm1& main);

} // namespace vantrel::ui
