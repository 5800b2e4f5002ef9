#pragma once
// What the window tests share: the user's two commonest moves, through real
// key and mouse events (picking an entry of a list, typing over a spin edit),
// answering the modal windows an action opens, and a quiet message log on the
// offscreen platform.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/app_windows.h"
#include "ui/main_window.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui::test_driver {

// The offscreen platform reports every opacity step of the fades; those
// notices are dropped, every other message goes on as before.
inline void QuietOffscreenOpacityNotices() {
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QStringLiteral("This plugin does not support")))
                previous(type, context, message);
        });
}

// Stands for a window manager that never activates the window it watches
// (focus-stealing prevention): the window never hears of an activation.
class NeverActivated : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::WindowActivate;
    }
};

// Opens the list, walks down to the entry and takes it with Enter; the
// window the list is on (the main window unless given) is active again after.
inline void Pick(QComboBox* list, int index, QWidget* window = nullptr) {
    list->setFocus(Qt::OtherFocusReason);
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    // The offscreen platform does not hand the activation back from the
    // closed list by itself, as a desktop does.
    if (window == nullptr)
        window = test_fixture::Main();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Clicks into the box, selects what it shows and types over it.
inline void Type(SpinEdit* spin, const QString& text) {
    QLineEdit* edit = spin->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Runs each step on the next modal window that opens (the settings window,
// the capacity calculator, a message box), while the code that opened it
// waits in the window's own loop. The count of openings is kept.
class ModalActor : public QObject {
public:
    explicit ModalActor(std::vector<std::function<void(QWidget*)>> steps)
        : steps_(std::move(steps)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    int Openings() const { return openings_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (last_ && !last_->isVisible())
            last_ = nullptr;
        if (!modal || modal == last_ || !modal->isVisible())
            return;
        last_ = modal;
        if (openings_ < static_cast<int>(steps_.size())) {
            auto step = steps_[static_cast<std::size_t>(openings_)];
            ++openings_;
            step(modal);
            // A step that failed may not have closed its window; close it
            // so that the test ends instead of waiting.
            if (QTest::currentTestFailed() && modal->isVisible())
                modal->close();
        }
        // The same dialog may open again at once; it counts as a new opening.
        if (!modal->isVisible())
            last_ = nullptr;
    }
    std::vector<std::function<void(QWidget*)>> steps_;
    QTimer timer_;
    QWidget* last_ = nullptr;
    int openings_ = 0;
};

// The window's opacities at the frames it paints, each once in a row: a fade
// the user sees paints at every step.
class PaintedOpacities : public QObject {
public:
    explicit PaintedOpacities(QWidget* window) : window_(window) {
        window->installEventFilter(this);
    }
    // Steps painted between fully transparent and fully opaque.
    int Between() const {
        return static_cast<int>(
            std::count_if(seen_.begin(), seen_.end(), [](double v) { return v > 0 && v < 1; }));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            const double v = window_->windowOpacity();
            if (seen_.empty() || seen_.back() != v)
                seen_.push_back(v);
        }
        return false;
    }

private:
    QWidget* window_;
    std::vector<double> seen_;
};

} // namespace vantrel::ui::test_driver
