// A seeded random user on the three windows: typing, pastes, arrows, list
// picks, toggles held and released, Tweak, Reset, Settings opened and
// closed. After every event the working figures keep their sums and
// alignments, no figure or shown text is NaN or infinite, and the settings
// file still reads. VANTREL_MONKEY_EVENTS sets the number of events (a few
// thousand by default) and VANTREL_MONKEY_SEED the seed; VANTREL_MONKEY_LOG=1
// lists the events. A long run needs QTEST_FUNCTION_TIMEOUT (in ms) beyond
// Qt Test's 5 minutes.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/calc_state.h"
#include "settings/ini_file.h"
#include "settings/inputs_table.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Texts a user might type or paste: digits, letters, signs, separators,
// numbers far beyond any limit, up to the largest double, and each limit of
// the main window's inputs and one step past it.
const QStringList Pastes = [] {
    QStringList texts = {
        QStringLiteral("1e30"),
        QStringLiteral("1e300"),
        QStringLiteral("1.7e308"),
        QStringLiteral("-1e308"),
        QStringLiteral("99999999999999999999"),
        QStringLiteral("-0"),
        QStringLiteral("nan"),
        QStringLiteral("inf"),
        QStringLiteral("-1"),
        QStringLiteral("0.0000001"),
        QStringLiteral("4.7E9"),
        QStringLiteral("  12  "),
        QStringLiteral("1,5"),
        QStringLiteral("1.5"),
        QStringLiteral("DVD"),
        QStringLiteral("Dolby"),
        QStringLiteral("\u2212"
                       "5"),
        QStringLiteral("2147483648"),
        QString(40, u'9'),
    };
    for (const settings::TInput& input : settings::InputsTable) {
        if (input.Kind != settings::TInputKind::Spin &&
            input.Kind != settings::TInputKind::AudioRate)
            continue;
        const settings::TSpinLimits& l = input.Limits;
        for (const double v :
             {l.Minimum, l.Maximum, l.Minimum - l.Increment, l.Maximum + l.Increment})
            if (std::isfinite(v))
                texts << QString::number(v);
    }
    texts.removeDuplicates();
    return texts;
}();
const QString Keys = QStringLiteral("0123456789012345678901234567890123456789.,-+eEaZ :");

class Monkey : public QObject {
public:
    Monkey(long events, unsigned seed, QString settingsFile)
        : events_(events), random_(seed), settingsFile_(std::move(settingsFile)) {}

    // Runs the events from the application's event loop, so that the modal
    // settings window and the fine-tune window's own loop keep them coming.
    // Returns the first broken invariant, or an empty text.
    QString Run() {
        std::atomic<bool> finished = false;
        std::thread watchdog([this, &finished] {
            long seen = -1;
            int still = 0;
            while (!finished) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                const long now = done_.load();
                still = now == seen ? still + 1 : 0;
                seen = now;
                if (still > 120) { // 30 s without an event
                    std::fprintf(stderr, "monkey: hung after event %ld\n", now);
                    std::abort();
                }
            }
        });
        QTimer::singleShot(0, this, [this] { Step(); });
        QCoreApplication::exec();
        finished = true;
        watchdog.join();
        std::fprintf(stderr, "monkey: %ld events, at most %d inside each other, %ld put off\n",
                     std::min(done_.load(), events_), maxDepth_, deferred_);
        return failure_;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Below(100) < percent; }

    template <class T> QList<T*> Usable(QWidget* root) {
        QList<T*> out;
        for (T* w : root->findChildren<T*>()) {
            if (w->isVisible() && w->isEnabled())
                out << w;
        }
        return out;
    }

    // The next event comes from whichever loop is running by then: a modal
    // window's, the fine-tune window's, or the processEvents() of a handler
    // still running, one level deeper each time. A user's events come at
    // human rates, so only a few levels ever nest: past MaxDepth an event
    // only closes the window whose loop the innermost event waits in, or,
    // when that event is in a handler's processEvents() instead, is put off
    // until the handler has returned.
    static constexpr int MaxDepth = 3;

    void Next() {
        QTimer::singleShot(0, this, [this] { Step(); });
    }

    void Step() {
        if (!failure_.isEmpty() || done_ >= events_) {
            ++done_;
            WindDown(); // which goes on by itself
            return;
        }
        if (depth_ >= MaxDepth) {
            if (!CloseTopWindow()) {
                // Asked again shortly, from the loop below once the handler
                // has returned, or from a window it opens meanwhile.
                ++deferred_;
                QTimer::singleShot(1, this, [this] { Step(); });
                return;
            }
            ++done_;
            Next();
            return;
        }
        ++done_;
        if (done_ % 10000 == 0)
            std::fprintf(stderr, "monkey: %ld events\n", done_.load());
        Next();
        Check();
        if (!failure_.isEmpty())
            return;
        ++depth_;
        maxDepth_ = std::max(maxDepth_, depth_);
        openAtStart_.push_back(LoopWindows());
        Act();
        openAtStart_.pop_back();
        --depth_;
        if (log_)
            std::fprintf(stderr, "%ld %s\n", done_.load(), qPrintable(last_));
    }

    // The open windows that run a loop of their own while they are open:
    // pop-ups, modal windows and the fine-tune window, innermost last.
    static QList<QWidget*> LoopWindows() {
        QList<QWidget*> open;
        if (Tuner()->isVisible())
            open << Tuner();
        if (QWidget* modal = QApplication::activeModalWidget())
            open << modal;
        if (QWidget* popup = QApplication::activePopupWidget())
            open << popup;
        return open;
    }

    // When the innermost event under way has opened a window with a loop of
    // its own, it waits in that loop for the user: closes that window, as a
    // user would with Esc, and says so. Otherwise it is in a handler's
    // processEvents(), which returns by itself. Closing runs no loop.
    bool CloseTopWindow() {
        const QList<QWidget*> open = LoopWindows();
        if (open.isEmpty() || openAtStart_.back().contains(open.back()))
            return false;
        QWidget* top = open.back();
        last_ = QStringLiteral("close ") + Name(top);
        if (auto* dialog = qobject_cast<QDialog*>(top))
            dialog->reject();
        else
            top->close();
        return true;
    }

    // Closes what is open, then ends the run from the outermost loop.
    void WindDown() {
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal != SettingsWindow()) {
            static_cast<QDialog*>(modal)->reject();
        } else if (SettingsWindow()->isVisible()) {
            QTest::mouseClick(SettingsWindow()->OKBtn, Qt::LeftButton);
        } else if (Tuner()->isVisible()) {
            Tuner()->close();
        } else if (!stopped_) {
            stopped_ = true;
            QCoreApplication::exit(0);
        }
        if (!stopped_)
            QTimer::singleShot(0, this, [this] { WindDown(); });
    }

    void Act() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            last_ = QStringLiteral("close a pop-up");
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != SettingsWindow()) {
            // A message or the capacity calculator: a few keys, then an answer.
            last_ = QStringLiteral("answer ") + modal->metaObject()->className();
            if (qobject_cast<QMessageBox*>(modal) || Chance(60)) {
                QTest::keyClick(modal, Chance(50) ? Qt::Key_Return : Qt::Key_Escape);
                if (modal->isVisible())
                    static_cast<QDialog*>(modal)->reject();
            } else {
                QTest::keyClicks(modal, RandomText(4));
            }
            return;
        }
        QWidget* root = Main();
        if (SettingsWindow()->isVisible())
            root = SettingsWindow();
        else if (Tuner()->isVisible() && Chance(50))
            root = Tuner();
        if (Blocked(root))
            return;
        if (!root->isActiveWindow())
            root->activateWindow();

        if (root == SettingsWindow() && Chance(8)) {
            last_ = QStringLiteral("click OKBtn");
            QTest::mouseClick(SettingsWindow()->OKBtn, Qt::LeftButton);
            return;
        }
        switch (Below(10)) {
        case 0:
        case 1:
        case 2:
            TypeInto(root, false);
            break;
        case 3:
            TypeInto(root, true);
            break;
        case 4:
            Arrows(root);
            break;
        case 5:
            PickInList(root);
            break;
        case 6:
        case 7:
            ClickButton(root);
            break;
        case 8:
            PressLed(root);
            break;
        default:
            if (QWidget* focus = QApplication::focusWidget())
                QTest::keyClick(focus, Qt::Key_Tab,
                                Chance(30) ? Qt::ShiftModifier : Qt::NoModifier);
            last_ = QStringLiteral("tab");
            break;
        }
    }

    // A modal window takes every click and key meant for the windows below
    // it; a window it opened itself stays usable.
    static bool Blocked(const QWidget* w) {
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        for (const QWidget* win = w->window(); win;
             win = win->parentWidget() ? win->parentWidget()->window() : nullptr) {
            if (win == modal)
                return false;
        }
        return true;
    }

    QString RandomText(int maxLength) {
        QString text;
        const int length = 1 + Below(maxLength);
        for (int i = 0; i < length; ++i)
            text += Keys.at(Below(static_cast<int>(Keys.size())));
        return text;
    }

    void TypeInto(QWidget* root, bool paste) {
        const QList<QLineEdit*> edits = Usable<QLineEdit>(root);
        if (edits.isEmpty())
            return;
        QLineEdit* edit = edits.at(Below(static_cast<int>(edits.size())));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        if (Blocked(edit))
            return;
        if (Chance(70))
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (paste) {
            const QString text = Pastes.at(Below(static_cast<int>(Pastes.size())));
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            last_ = QStringLiteral("paste \"%1\" into %2").arg(text, Name(edit));
        } else {
            const QString text = RandomText(8);
            QTest::keyClicks(edit, text);
            last_ = QStringLiteral("type \"%1\" into %2").arg(text, Name(edit));
        }
    }

    void Arrows(QWidget* root) {
        const QList<SpinEdit*> spins = Usable<SpinEdit>(root);
        if (spins.isEmpty())
            return;
        SpinEdit* spin = spins.at(Below(static_cast<int>(spins.size())));
        const bool up = Chance(50);
        const int times = 1 + Below(5);
        if (Chance(50)) {
            for (int i = 0; i < times && !Blocked(spin); ++i)
                QTest::keyClick(spin->lineEdit(), up ? Qt::Key_Up : Qt::Key_Down);
        } else {
            auto* button = spin->findChild<QAbstractButton*>(up ? QStringLiteral("upButton")
                                                                : QStringLiteral("downButton"));
            for (int i = 0; i < times && button && !Blocked(button); ++i)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        last_ = QStringLiteral("%1 x%2 on %3").arg(up ? "up" : "down").arg(times).arg(Name(spin));
    }

    void PickInList(QWidget* root) {
        const QList<QComboBox*> lists = Usable<QComboBox>(root);
        if (lists.isEmpty())
            return;
        QComboBox* list = lists.at(Below(static_cast<int>(lists.size())));
        list->setFocus(Qt::OtherFocusReason);
        static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End,
                                       Qt::Key_PageDown};
        const Qt::Key key = keys[Below(5)];
        const int times = 1 + Below(8);
        for (int i = 0; i < times && !Blocked(list); ++i)
            QTest::keyClick(list, key);
        last_ = QStringLiteral("key %1 x%2 in %3").arg(key).arg(times).arg(Name(list));
    }

    void ClickButton(QWidget* root) {
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : Usable<QAbstractButton>(root)) {
            // Exit ends the program and Help leaves it; the arrows of the
            // number boxes have their own event.
            // Settings waits while the settings window, closed already,
            // has its loop still under way below.
            if (b == Main()->CalculateBtn || b == Main()->HelpButton ||
                (b == Main()->Settings && inSettings_) ||
                b->objectName() == QLatin1String("upButton") ||
                b->objectName() == QLatin1String("downButton"))
                continue;
            buttons << b;
        }
        if (buttons.isEmpty())
            return;
        QAbstractButton* button = buttons.at(Below(static_cast<int>(buttons.size())));
        last_ = QStringLiteral("click %1").arg(Name(button));
        const QPoint centre = button->rect().center();
        if (button == Main()->ToggleKilobitSize || button == Main()->ToggleByteWordAlignment) {
            // Held for a moment, then released.
            QPointer<QAbstractButton> held = button;
            QTest::mousePress(button, Qt::LeftButton, {}, centre);
            QTest::qWait(Below(3));
            if (held)
                QTest::mouseRelease(held, Qt::LeftButton, {}, centre);
            return;
        }
        // A click that opens a window returns when that window closes, with
        // later events run inside.
        const bool settings = button == Main()->Settings;
        inSettings_ += settings;
        QTest::mouseClick(button, Qt::LeftButton, {}, centre);
        inSettings_ -= settings;
    }

    void PressLed(QWidget* root) {
        const QList<LedNumber*> leds = Usable<LedNumber>(root);
        if (leds.isEmpty())
            return;
        LedNumber* led = leds.at(Below(static_cast<int>(leds.size())));
        last_ = QStringLiteral("hold %1").arg(Name(led));
        QTest::mousePress(led, Qt::LeftButton);
        QTest::qWait(Below(3));
        QTest::mouseRelease(led, Qt::LeftButton);
    }

    static QString Name(const QWidget* w) {
        for (const QObject* o = w; o; o = o->parent()) {
            if (!o->objectName().isEmpty())
                return o->objectName();
        }
        return QString::fromLatin1(w->metaObject()->className());
    }

    void Fail(const QString& what) {
        if (failure_.isEmpty())
            failure_ = QStringLiteral("after event %1 (%2): %3; target %4, capacity %5, "
                                      "usage %6")
                           .arg(done_ - 1)
                           .arg(last_, what)
                           .arg(Main()->DiscType->currentIndex())
                           .arg(State().Capacity, 0, 'f')
                           .arg(State().PredictedUsage, 0, 'f');
    }

    void Check() {
        const TCalcState& s = State();
        const double figures[] = {
            s.Capacity,           s.VTSStorage,      s.StaticMenuStorage, s.MotionMenuStorage,
            s.AudioStorage,       s.AudioSeconds,    s.VideoSeconds,      s.AudioBytesPerSecond,
            s.VideoSpace,         s.PredictedUsage,  s.VideoBitrate,      s.SafetyFraction,
            s.SubtitleStorage,    s.NonVideoStorage, s.SlideStorage,      s.MaxVideoBitrate,
            s.RecommendedBitrate, s.SafetyReserve,   s.BitrateStep,       s.BitsPerKilobit,
            s.MultiplexFraction,  s.TunerVideoBytes, s.TunerUsage};
        for (std::size_t i = 0; i < std::size(figures); ++i) {
            if (!std::isfinite(figures[i]))
                return Fail(QStringLiteral("working figure %1 is %2").arg(i).arg(figures[i]));
        }
        // The fault state (a typed value far beyond a control's limits, or no
        // video time) keeps its own figures: the sums hold only without it.
        const bool faulted = s.VideoBitrate == 0 && s.RecommendedBitrate == 0 &&
                             s.PredictedUsage == s.NonVideoStorage;
        if (s.Capacity > 0 && s.BitrateStep > 0 && !faulted) {
            const double parts = s.MotionMenuStorage + s.StaticMenuStorage + s.AudioStorage +
                                 s.VTSStorage + s.SubtitleStorage + s.SlideStorage +
                                 s.SafetyReserve;
            // Rounding in the sums scales with the largest term, which may
            // be negative: allowances have no lower limit either.
            const double scale =
                std::max({1.0, std::fabs(s.NonVideoStorage), std::fabs(s.MotionMenuStorage),
                          std::fabs(s.StaticMenuStorage), std::fabs(s.AudioStorage),
                          std::fabs(s.VTSStorage), std::fabs(s.SubtitleStorage),
                          std::fabs(s.SlideStorage), std::fabs(s.SafetyReserve)});
            const double dvdRom = s.NonVideoStorage - parts;
            if (dvdRom < -1e-6 * scale)
                return Fail(QStringLiteral("NonVideoStorage %1 is below its parts %2")
                                .arg(s.NonVideoStorage, 0, 'f')
                                .arg(parts, 0, 'f'));
            if (std::fabs(s.VideoSpace - (s.Capacity - s.NonVideoStorage)) >
                1e-9 * std::max({1.0, std::fabs(s.Capacity), std::fabs(s.NonVideoStorage)}))
                return Fail(QStringLiteral("VideoSpace %1 is not Capacity %2 less %3")
                                .arg(s.VideoSpace, 0, 'f')
                                .arg(s.Capacity, 0, 'f')
                                .arg(s.NonVideoStorage, 0, 'f'));
            if (std::fmod(s.RecommendedBitrate, s.BitrateStep) != 0)
                return Fail(QStringLiteral("RecommendedBitrate %1 is not a multiple of %2")
                                .arg(s.RecommendedBitrate)
                                .arg(s.BitrateStep));
            if (std::fmod(s.MaxVideoBitrate, s.BitrateStep) != 0)
                return Fail(QStringLiteral("MaxVideoBitrate %1 is not a multiple of %2")
                                .arg(s.MaxVideoBitrate)
                                .arg(s.BitrateStep));
        }
        static const QRegularExpression notANumber(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        for (QWidget* window : {static_cast<QWidget*>(Main()), static_cast<QWidget*>(Tuner()),
                                static_cast<QWidget*>(SettingsWindow())}) {
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                if (notANumber.match(label->text()).hasMatch())
                    return Fail(Name(label) + QStringLiteral(" shows ") + label->text());
            }
            for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
                // What the user typed may say "inf"; what a value put in shows may not.
                if (edit->hasFocus())
                    continue;
                if (notANumber.match(edit->text()).hasMatch() && !edit->isModified())
                    return Fail(Name(edit) + QStringLiteral(" shows ") + edit->text());
            }
        }
        if (done_ % 25 == 0) {
            const auto load = settings::LoadIniFile(settingsFile_.toStdString());
            if (load.Status != settings::TLoadStatus::Loaded &&
                load.Status != settings::TLoadStatus::Missing)
                return Fail(QStringLiteral("the settings file no longer reads"));
        }
    }

    const long events_;
    std::mt19937 random_;
    const QString settingsFile_;
    std::atomic<long> done_ = 0;
    QString last_ = QStringLiteral("start");
    QString failure_;
    bool stopped_ = false;
    std::vector<QList<QWidget*>> openAtStart_; // LoopWindows() as each event began
    int inSettings_ = 0;                       // clicks on Settings under way
    int depth_ = 0;                            // events under way, each inside the one before
    int maxDepth_ = 0;                         // the most seen at once
    long deferred_ = 0;                        // times an event was put off for the loop below
    const bool log_ = EnvNumber("VANTREL_MONKEY_LOG", 0) != 0;
};

// How far the stack reaches below the first key press a widget gets.
class StackSpan : public QObject {
public:
    std::size_t Bytes() const { return top_ - lowest_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            if (top_ == 0)
                top_ = lowest_ = here;
            lowest_ = std::min(lowest_, here);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::uintptr_t top_ = 0;
    std::uintptr_t lowest_ = 0;
};

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Found by the monkey: a pasted allowance of 1e300 made a byte count too
    // large for the usage hint, and the error left the event handler. The
    // window now says the storage is too large to count and shows no usage.
    void hugeAllowanceLeavesTheWindowWorking() {
        Windows().CreateAndShow();
        ChangeSettings([](TCalcSettings& s) { s.SecondVTSAllowance = 1e300; });
        Main()->DiscType->setFocus();
        QTest::keyClick(Main()->DiscType, Qt::Key_Down); // DVD-5, one title set
        Main()->VideoTimeHours->setValue(1);
        Main()->VTSCount->setValue(3);
        const QString usage = Main()->Results().SEdit4()->text();
        const QString label = Main()->Results().PULabel()->text();
        const QString hint = Main()->Results().SEdit4()->toolTip();
        const bool ledsOff = !Main()->Results().ConstantBitrate()->isEnabled();
        ChangeSettings([](TCalcSettings& s) { s.SecondVTSAllowance = s.FirstVTSAllowance; });
        Main()->VTSCount->setValue(2); // recalculates with a sound allowance
        const QString soundUsage = Main()->Results().SEdit4()->text();
        Windows().Destroy();
        QCOMPARE(usage, QString());
        QCOMPARE(label, QStringLiteral("Predicted Usage:"));
        QVERIFY2(hint.startsWith(QStringLiteral("The storage needed is too large to count.")),
                 qPrintable(hint));
        QVERIFY(ledsOff);
        QVERIFY2(soundUsage.endsWith(QStringLiteral(" bytes ")), qPrintable(soundUsage));
    }

    // A held key that repeats faster than the window recalculates leaves a
    // backlog of key presses, which the platform hands over from the
    // recalculation's processEvents(). Each ran inside the one before, so a
    // backlog of a couple of thousand (a minute of holding) overflowed the
    // stack; they now run one after another, and every one counts.
    void queuedKeysRunOneAfterAnother() {
        Windows().CreateAndShow();
        Main()->DiscType->setFocus();
        QTest::keyClick(Main()->DiscType, Qt::Key_Down); // DVD-5
        Main()->VideoTimeHours->setValue(1);
        SpinEdit* spin = Main()->SubtitleCount; // up to 9999, recalculates on each step
        spin->setFocus();
        StackSpan span;
        spin->lineEdit()->installEventFilter(&span);

        constexpr int Repeats = 500;
        using Platform = QWindowSystemInterface;
        for (int i = 0; i < Repeats; ++i) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                Platform::handleKeyEvent<Platform::AsynchronousDelivery>(
                    Main()->windowHandle(), type, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
        }
        QTRY_COMPARE(spin->value(), double(Repeats));
        const std::size_t depth = span.Bytes();
        Windows().Destroy();
        // One key's handlers take a few kB of stack; 500 nested took 2 MB.
        QVERIFY2(depth < 256 * 1024, qPrintable(QStringLiteral("%1 bytes").arg(depth)));
    }

    void randomUserKeepsTheFiguresSound() {
        const long events = EnvNumber("VANTREL_MONKEY_EVENTS", 2000);
        const auto seed = static_cast<unsigned>(EnvNumber("VANTREL_MONKEY_SEED", 20261216));
        Windows().Create();
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        Main()->activateWindow();

        Monkey monkey(events, seed, Windows().SettingsFile());
        const QString failure = monkey.Run();
        Windows().Destroy();
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1, ").arg(seed) + failure));
        // Qt's own list keeps a forgotten window reachable, out of the leak
        // checker's sight: whatever the user opened must be gone with ours.
        QStringList left;
        for (const QWidget* w : QApplication::topLevelWidgets())
            left << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        const auto load = settings::LoadIniFile(Windows().SettingsFile().toStdString());
        QVERIFY(load.Status == settings::TLoadStatus::Loaded ||
                load.Status == settings::TLoadStatus::Missing);
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
