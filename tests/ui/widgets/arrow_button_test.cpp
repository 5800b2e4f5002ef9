/*
 * Sends mouse and key events to a button that has a drop-down strip at its right edge, and counts
 * its two signals. The body and Space must give a click, while the strip, Alt+Down and F4 must
 * open the attached menu instead. An open menu holds up the call that opened it, so the menu tests
 * queue a zero timer first, which looks at the menu and closes it from inside that wait.
 */
#include "ui/widgets/arrow_button.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using vantrel::ui::ArrowButton;

class ArrowButtonTest : public QObject {
    Q_OBJECT

private slots:
    void stripDropsTheMenuAndTheRestClicks() {
        ArrowButton button;
        QMenu menu;
        menu.addAction(QStringLiteral("Contents"));
        button.setDropDownMenu(&menu);
        button.resize(42, 25);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &ArrowButton::clicked);
        QSignalSpy dropping(&button, &ArrowButton::menuAboutToDrop);

        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 12));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(dropping.count(), 0);

        QPoint menuAt;
        bool shown = false;
        QTimer::singleShot(0, &menu, [&] {
            // Read before close(), since a closed menu reports itself hidden.
            shown = menu.isVisible();
            menuAt = menu.pos();
            menu.close();
        });
        // x = 36 is six pixels from the right edge, inside the strip; the click at x = 10 above
        // hit the body.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(42 - 6, 12));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(42 - 6, 12));
        QVERIFY(shown);
        // For a 25-pixel-high button bottomLeft() is (0, 24), so the menu starts on the button's
        // last pixel row.
        QCOMPARE(menuAt, button.mapToGlobal(button.rect().bottomLeft()));
        QCOMPARE(dropping.count(), 1);
        QCOMPARE(clicked.count(), 1);
    }

    void keyboardClicksAndDropsTheMenu() {
        ArrowButton button;
        QMenu menu;
        menu.addAction(QStringLiteral("Contents"));
        button.setDropDownMenu(&menu);
        button.resize(42, 25);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &ArrowButton::clicked);
        QSignalSpy dropping(&button, &ArrowButton::menuAboutToDrop);

        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(dropping.count(), 0);
        // A plain Down is not a drop.
        QTest::keyClick(&button, Qt::Key_Down);
        QCOMPARE(dropping.count(), 0);

        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)},
              std::pair{Qt::Key_F4, Qt::KeyboardModifiers()}}) {
            bool shown = false;
            // A single shot closes one menu, so each key needs its own timer.
            QTimer::singleShot(0, &menu, [&] {
                shown = menu.isVisible();
                menu.close();
            });
            QTest::keyClick(&button, key, modifiers);
            QVERIFY(shown);
        }
        QCOMPARE(dropping.count(), 2);
        // Still the one click from Space: neither key that drops the menu adds another.
        QCOMPARE(clicked.count(), 1);
    }

    void shownPressedDrawsSunken() {
        ArrowButton button;
        button.resize(42, 25);
        const QImage up = button.grab().toImage();
        button.setShownPressed(true);
        QVERIFY(button.isShownPressed());
        QVERIFY(button.grab().toImage() != up);
        button.setShownPressed(false);
        // Compared pixel by pixel, so the released button must keep no trace of the sunken look.
        QCOMPARE(button.grab().toImage(), up);
    }
};

QTEST_MAIN(ArrowButtonTest)
#include "arrow_button_test.moc"
