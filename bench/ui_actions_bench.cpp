// Drives the real main window on the offscreen platform through the actions
// a user takes and prints, for each, the median and the worst time from the
// input event to the window being painted again, and how many recalculations
// the action ran. Each action runs RUNS times (default 40; first argument).

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/catalogues.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/tuner_form.h"
#include "ui/widgets/spin_edit.h"

namespace {

using namespace vantrel::ui;

using vantrel::Dolby20;
using vantrel::Dvd5;
using vantrel::Dvd9;

// The program's windows while the benchmark runs.
TAppWindows* Windows = nullptr;
// Recalculations of the main window so far, nested ones included.
long Recalculations = 0;

TForm1* Main() {
    return Windows->Main();
}
TTunerForm* Tuner() {
    return Windows->Tuner();
}

struct Sample {
    double ms;
    long recalculations;
};

struct Row {
    std::string action;
    std::vector<Sample> samples;
};

std::vector<Row> rows;

void Record(const std::string& action, double ms, long recalculations) {
    auto it =
        std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.action == action; });
    if (it == rows.end()) {
        rows.push_back({action, {}});
        it = rows.end() - 1;
    }
    it->samples.push_back({ms, recalculations});
}

// Lets the window repaint what the action changed, so the time covers the
// frame the user sees.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Times one action from its input event to the repainted window.
void Measure(const std::string& action, const std::function<void()>& act) {
    const long before = Recalculations;
    QElapsedTimer t;
    t.start();
    act();
    Settle();
    Record(action, static_cast<double>(t.nsecsElapsed()) / 1e6, Recalculations - before);
}

// A step the benchmark cannot go on without.
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ui_actions_bench: %s\n", what);
        std::exit(1);
    }
}

void Reactivate() {
    // The offscreen platform does not hand the activation back from a closed
    // list or window by itself, as a desktop does.
    Main()->activateWindow();
    Require(QTest::qWaitForWindowActive(Main()), "the main window is not active again");
}

// Opens the list and walks to the entry with the keyboard; the pick itself
// (Return) is what is timed.
void Pick(DropDownList* list, int index, const std::string& action) {
    list->setFocus(Qt::OtherFocusReason);
    list->showPopup();
    QAbstractItemView* view = list->view();
    Require(QTest::qWaitFor([&] { return view->isVisible(); }), "the list did not open");
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    if (action.empty())
        QTest::keyClick(view, Qt::Key_Return);
    else
        Measure(action, [&] { QTest::keyClick(view, Qt::Key_Return); });
    Require(QTest::qWaitFor([&] { return !view->isVisible(); }), "the list did not close");
    Reactivate();
}

// Clicks into the box and selects its text, ready to be typed over.
QLineEdit* SelectForTyping(SpinEdit* spin) {
    QLineEdit* edit = spin->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    return edit;
}

void Type(SpinEdit* spin, const QString& text) {
    QTest::keyClicks(SelectForTyping(spin), text);
}

QToolButton* Arrow(SpinEdit* spin, Qt::ArrowType type) {
    for (QToolButton* b : spin->findChildren<QToolButton*>()) {
        if (b->arrowType() == type)
            return b;
    }
    std::fprintf(stderr, "no arrow button on %s\n", qPrintable(spin->objectName()));
    std::exit(1);
}

// DVD-5, 2:00:00 of video (and so of audio), Dolby 2.0: a project that fits,
// so the Tweak button is enabled.
void EnterBaseProject() {
    Pick(Main()->DiscType, Dvd5, {});
    Pick(Main()->AudioBitRate, Dolby20, {});
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
    Reactivate();
}

void RunActions(int runs) {
    EnterBaseProject();

    for (int i = 0; i < runs; ++i)
        Pick(Main()->DiscType, i % 2 ? Dvd5 : Dvd9, "pick a target");

    // Type a digit over the hours: each keystroke recalculates with the
    // typed value, and the audio time follows.
    for (int i = 0; i < runs; ++i) {
        QLineEdit* edit = SelectForTyping(Main()->VideoTimeHours);
        Measure("type a digit into the video time",
                [&] { QTest::keyClick(edit, i % 2 ? Qt::Key_2 : Qt::Key_3); });
    }

    QToolButton* up = Arrow(Main()->VTSCount, Qt::UpArrow);
    QToolButton* down = Arrow(Main()->VTSCount, Qt::DownArrow);
    for (int i = 0; i < runs; ++i) {
        QToolButton* arrow = i % 2 ? down : up;
        Measure("step a spin edit with its arrow",
                [&] { QTest::mouseClick(arrow, Qt::LeftButton); });
    }

    for (int i = 0; i < runs; ++i) {
        Measure("press a toggle",
                [] { QTest::mousePress(Main()->ToggleKilobitSize, Qt::LeftButton); });
        Measure("release a toggle",
                [] { QTest::mouseRelease(Main()->ToggleKilobitSize, Qt::LeftButton); });
    }

    // The Tweak button runs its own message loop while the window is open:
    // the opening is timed up to the first turn of that loop, the closing
    // from the second click until the button's handler has returned.
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        long before = Recalculations;
        QTimer::singleShot(0, [&] {
            Settle();
            Record("open the fine-tune window", static_cast<double>(t.nsecsElapsed()) / 1e6,
                   Recalculations - before);
            if (!Tuner()->isVisible()) {
                std::fprintf(stderr, "the fine-tune window did not open\n");
                std::exit(1);
            }
            before = Recalculations;
            t.start();
            QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
        });
        t.start();
        QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
        Settle();
        Record("close the fine-tune window", static_cast<double>(t.nsecsElapsed()) / 1e6,
               Recalculations - before);
        Reactivate();
    }

    for (int i = 0; i < runs; ++i) {
        EnterBaseProject();
        Measure("reset", [] { QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton); });
    }
}

void Print() {
    std::printf("%-34s %5s %10s %10s %16s\n", "action", "runs", "median ms", "worst ms",
                "recalculations");
    for (const Row& r : rows) {
        std::vector<double> ms;
        long lo = r.samples.front().recalculations, hi = lo;
        for (const Sample& s : r.samples) {
            ms.push_back(s.ms);
            lo = std::min(lo, s.recalculations);
            hi = std::max(hi, s.recalculations);
        }
        std::sort(ms.begin(), ms.end());
        const double median =
            ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        const std::string counts =
            lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
        std::printf("%-34s %5zu %10.3f %10.3f %16s\n", r.action.c_str(), ms.size(), median,
                    ms.back(), counts.c_str());
    }
}

} // namespace

// The offscreen platform reports every opacity step and raise it cannot
// carry out; only real failures are worth showing beside the table.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    TAppWindows windows;
    Windows = &windows;
    QObject::connect(Main(), &TForm1::recalculated, [] { ++Recalculations; });
    Main()->show();
    if (!QTest::qWaitForWindowExposed(Main()) || !QTest::qWaitForWindowActive(Main())) {
        std::fprintf(stderr, "the main window did not appear\n");
        return 1;
    }
    RunActions(runs);
    std::printf("Main window actions, offscreen, %s platform; times include the repaint\n",
                qPrintable(QGuiApplication::platformName()));
    Print();
    return 0;
}
