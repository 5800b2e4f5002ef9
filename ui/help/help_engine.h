#pragma once
// The help engine behind the router: it receives the requests of the old
// Windows Help interface (a command and a data word) for one help file and
// shows what they ask for. The real engine reads our own help file format;
// the recording one keeps the requests for tests.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace vantrel::ui {

// The commands the program sends, with their Windows Help numbers.
constexpr unsigned HELP_CONTEXT = 1;       // full topic for a context number
constexpr unsigned HELP_CONTEXTPOPUP = 8;  // pop-up topic for a context number
constexpr unsigned HELP_FINDER = 11;       // the help topics dialog
constexpr unsigned HELP_SETPOPUP_POS = 13; // where the next pop-up goes
constexpr unsigned HELP_TAB = 15;          // the help topics dialog, from F1

using HelpData = std::uintptr_t;

// The data word of HELP_SETPOPUP_POS: x in the low 16 bits, y in the high 16.
HelpData PackPopupPos(QPoint screenPoint);
QPoint UnpackPopupPos(HelpData data);

class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // One request. `owner` is the window the help belongs to (may be null).
    // Requests return at once; the engine shows its windows on its own.
    virtual void Request(const QString& helpFile, unsigned command, HelpData data,
                         QWidget* owner) = 0;
};

// Keeps every request, in order, and shows nothing.
class RecordingHelpEngine : public HelpEngine {
public:
    struct Entry {
        QString HelpFile;
        unsigned Command = 0;
        HelpData Data = 0;
        QPointer<QWidget> Owner;
    };

    void Request(const QString& helpFile, unsigned command, HelpData data, QWidget* owner) override;

    const std::vector<Entry>& Requests() const { return requests_; }
    void Clear() { requests_.clear(); }

private:
    std::vector<Entry> requests_;
};

} // namespace vantrel::ui
