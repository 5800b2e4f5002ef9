#pragma once
// Start-up marks for the start-up benchmark. With VANTREL_STARTUP_MARKS set,
// the program prints to stderr, as wall-clock nanoseconds since the epoch,
// when a window's first frame has been painted ("mapped"), when it is activated ("activated")
// and when the activation, which runs the fade-in, has been handled
// ("faded"). With the value "quit" it then repaints the window 17 times
// ("repainted", the cost of the fade's repaints alone) and leaves the event
// loop, so the benchmark can take its peak memory; with "mapped" the process
// ends right after the first frame, without closing the window (no fade-out,
// nothing saved), for counting what start-up alone costs. A bare X server
// has no window manager to activate a new window, so after the first paint
// the marks ask for the activation a window manager would give.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vantrel::app {

class StartupMarks : public QObject {
public:
    explicit StartupMarks(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    static void Install(QWidget* window) {
        if (qEnvironmentVariableIsSet("VANTREL_STARTUP_MARKS"))
            new StartupMarks(window);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // The window paints before its children: the mark waits until the
            // whole first frame has been painted and handed to the server.
            QTimer::singleShot(0, this, [this] {
                Mark("mapped");
                if (qEnvironmentVariable("VANTREL_STARTUP_MARKS") == QLatin1String("mapped")) {
                    std::fflush(stderr);
                    std::_Exit(0);
                }
                if (!window_->isActiveWindow())
                    window_->activateWindow();
            });
        } else if (event->type() == QEvent::WindowActivate && !activated_) {
            activated_ = true;
            Mark("activated");
            // Runs once the window's own handling of the activation (the
            // fade-in) has returned to the event loop.
            QTimer::singleShot(0, this, [this] {
                Mark("faded");
                if (qEnvironmentVariable("VANTREL_STARTUP_MARKS") == QLatin1String("quit")) {
                    // What the fade's repaints alone cost on this server.
                    for (int i = 0; i < 17; ++i)
                        window_->repaint();
                    Mark("repainted");
                    QCoreApplication::quit();
                }
            });
        }
        return false;
    }

private:
    static void Mark(const char* what) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::fprintf(stderr, "startup-mark %s %lld\n", what, static_cast<long long>(ns));
    }

    QWidget* window_;
    bool painted_ = false;
    bool activated_ = false;
};

} // namespace vantrel::app
