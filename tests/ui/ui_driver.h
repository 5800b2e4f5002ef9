#pragma once
// What the window tests share: the user's two commonest moves, through real
// key and mouse events (picking an entry of a list, typing over a spin edit),
// and a quiet message log on the offscreen platform.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QtGlobal>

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

// Opens the list, walks down to the entry and takes it with Enter.
inline void Pick(QComboBox* list, int index) {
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
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

// Clicks into the box, selects what it shows and types over it.
inline void Type(SpinEdit* spin, const QString& text) {
    QLineEdit* edit = spin->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace vantrel::ui::test_driver
