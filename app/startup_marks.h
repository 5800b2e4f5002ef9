#pragma once
// Start-up marks for the start-up benchmark. With VANTREL_STARTUP_MARKS set,
// the program prints to stderr, as wall-clock nanoseconds since the epoch,
// when a window's first frame has been painted and handed to the server
// ("mapped") and when the window is fully opaque, its fade-in done ("faded").
// With the value "quit" it then repaints the window 17 times ("repainted",
// the cost of the fade's repaints alone) and leaves the event loop, so the
// benchmark can take its peak memory; with "mapped" the process ends right
// after the first frame, without closing the window (no fade-out, nothing
// saved), for counting what start-up alone costs. A bare X server has no
// window manager to activate a new window, so after the first frame the marks
// ask for the activation a window manager would give.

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
        // On the application, whose filters see an event before the
        // window's own: the mark is queued ahead of whatever the window
        // queues at its first frame (the fade-in).
        QCoreApplication::instance()->installEventFilter(this);
    }

    static void Install(QWidget* window) {
        if (qEnvironmentVariableIsSet("VANTREL_STARTUP_MARKS"))
            new StartupMarks(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Paint || mapped_)
            return false;
        if (!painted_) {
            // The window paints before its children: the first frame is
            // whole once the event loop runs again...
            painted_ = true;
            QTimer::singleShot(0, this, [this] { MarkMapped(); });
        } else {
            // ...or once the next frame begins, when frames are painted back
            // to back (the fade-in repaints synchronously).
            MarkMapped();
        }
        return false;
    }

private:
    void MarkMapped() {
        if (mapped_)
            return;
        mapped_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        Mark("mapped");
        if (Mode() == QLatin1String("mapped")) {
            std::fflush(stderr);
            std::_Exit(0);
        }
        if (!window_->isActiveWindow())
            window_->activateWindow();
        QTimer::singleShot(0, this, [this] { WaitFaded(); });
    }

    // The fade-in runs in the event loop after the first frame; the window is
    // faded in once it is fully opaque.
    void WaitFaded() {
        if (window_->windowOpacity() < 1.0) {
            QTimer::singleShot(1, this, [this] { WaitFaded(); });
            return;
        }
        Mark("faded");
        if (Mode() == QLatin1String("quit")) {
            // What the fade's repaints alone cost on this server.
            for (int i = 0; i < 17; ++i)
                window_->repaint();
            Mark("repainted");
            QCoreApplication::quit();
        }
    }

    static QString Mode() { return qEnvironmentVariable("VANTREL_STARTUP_MARKS"); }

    static void Mark(const char* what) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        std::fprintf(stderr, "startup-mark %s %lld\n", what, static_cast<long long>(ns));
    }

    QWidget* window_;
    bool painted_ = false;
    bool mapped_ = false;
};

} // namespace vantrel::app
