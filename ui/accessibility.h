#pragma once
// What screen readers hear for the controls of the three windows: every
// input and button by what it is for, every LED by its meaning, number and
// unit, the gauge as a progress bar with its quality band, and each result
// box by its caption and figure. The names live in one table per window.

#include <span>
#include <string_view>

class QWidget;

namespace vantrel::ui {

class TForm1;

// How a row's text is used.
enum class TSpoken {
    Name,    // the control's accessible name ("Total Video Time: hours")
    Caption, // a result box: said before its current text ("Capacity: 4,700,000,000 bytes")
    Led,     // an LED's meaning, said before its number and "kbit/s"
};

struct TAccessibleRow {
    std::string_view Control; // object name within the window
    const char* Text;
    TSpoken Kind = TSpoken::Name;
    // A list's caption label, made its buddy: on Linux a list's name is its
    // current entry and screen readers take the caption from the label.
    std::string_view Label = {};
};

std::span<const TAccessibleRow> MainWindowNames();
std::span<const TAccessibleRow> SettingsFormNames();
std::span<const TAccessibleRow> TunerFormNames();

// Gives the controls of `window` their names from `rows`; a row whose
// control the window does not hold is a programming error and throws
// std::out_of_range.
void NameControls(QWidget* window, std::span<const TAccessibleRow> rows);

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

// Names the main window's controls and describes its gauge by its quality
// band. The other two windows are named with their tables when built.
void NameMainWindow(TForm1& main);

} // namespace vantrel::ui
