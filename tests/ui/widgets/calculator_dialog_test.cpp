/*
 * Tests the calculator dialog while it runs modally, through its named buttons and through the
 * keyboard. runModal() queues a step, enters exec() and returns the dialog's result code; the step
 * works inside that loop, and the test checks value() after the dialog has closed. Covered are OK
 * and Cancel, the arithmetic and its rounding, the locale's decimal point, the help signal and the
 * placement on screen.
 */
#include "ui/widgets/calculator_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using vantrel::ui::CalculatorDialog;

namespace {

// Runs `drive` on the dialog once its modal loop is running.
int runModal(CalculatorDialog& dialog, std::function<void(CalculatorDialog*)> drive) {
    // Queued before exec(), which blocks until the dialog closes. The steps may capture the test's
    // locals by reference because those outlive that call.
    QTimer::singleShot(0, &dialog, [drive] {
        auto* active = qobject_cast<CalculatorDialog*>(QApplication::activeModalWidget());
        QVERIFY(active);
        QVERIFY(QTest::qWaitForWindowExposed(active));
        drive(active);
        if (active->isVisible()) // a failed step must not leave exec() hanging
            active->reject();
    });
    return dialog.exec();
}

// Buttons are found by object name. A missing one fails the test under that name, but the return
// leaves only this helper, so the calling step goes on.
void press(CalculatorDialog* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class CalculatorDialogTest : public QObject {
    Q_OBJECT

private slots:
    void okTakesTheComputedNumber() {
        CalculatorDialog dialog;
        QString shown;
        const int result = runModal(dialog, [&](CalculatorDialog* d) {
            // Enters 12 * 3 =, which must show 36.
            for (const char* key : {"key1", "key2", "keyMultiply", "key3", "keyEquals"})
                press(d, key);
            shown = d->display()->text();
            press(d, "okButton");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(shown, QStringLiteral("36"));
        QCOMPARE(dialog.value(), 36.0);
    }

    void cancelKeepsTheValue() {
        CalculatorDialog dialog;
        // Larger than any 32-bit integer can hold, so a narrower type on the way would show up in
        // the text or the value.
        dialog.setValue(4700000000.0);
        QString start;
        const int result = runModal(dialog, [&](CalculatorDialog* d) {
            start = d->display()->text();
            // Leaves 81 in the calculator, so a Cancel that took the result would be noticed.
            QTest::keyClicks(d, "9*9=");
            press(d, "cancelButton");
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(start, QStringLiteral("4700000000"));
        QCOMPARE(dialog.value(), 4700000000.0);
    }

    // Every row starts from the value 100 and is finished with Enter.
    void keyboardComputesAndEnterAnswers_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::newRow("typed number replaces the start") << "250" << 250.0 << 0;
        // There is no operator precedence: (2 + 3) * 4 = 20, not 14.
        QTest::newRow("left to right") << "2+3*4" << 20.0 << 0;
        // The minus takes the place of the plus, giving 8 - 2 = 6, rather than making the 2
        // negative.
        QTest::newRow("operator replaced") << "8+-2" << 6.0 << 0;
        // 3.5 becomes 4 with no decimals; the next row keeps two, so a third becomes 0.33.
        QTest::newRow("result rounded to whole") << "7/2" << 4.0 << 0;
        QTest::newRow("result with decimals") << "1/3" << 0.33 << 2;
        // An operator typed first works on the start value, 100 + 5, whereas a digit typed first
        // replaces it, as in the first row.
        QTest::newRow("start value is an operand") << "+5" << 105.0 << 0;
        QTest::newRow("division by zero clears") << "5/0" << 0.0 << 0;
    }

    void keyboardComputesAndEnterAnswers() {
        QFETCH(QString, keys);
        QFETCH(double, value);
        QFETCH(int, decimals);
        CalculatorDialog dialog;
        dialog.setDecimals(decimals);
        dialog.setValue(100);
        const int result = runModal(dialog, [&](CalculatorDialog* d) {
            QTest::keyClicks(d, keys);
            QTest::keyClick(d, Qt::Key_Return); // finishes the operation
            // The first Enter may already have closed the dialog, for instance when no operation
            // was pending.
            if (d->isVisible())
                QTest::keyClick(d, Qt::Key_Return); // answers OK
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.value(), value);
    }

    void typedFractionUsesTheLocaleDecimalPoint() {
        CalculatorDialog dialog;
        dialog.setDecimals(2);
        dialog.setValue(12.5);
        QString start;
        runModal(dialog, [&](CalculatorDialog* d) {
            start = d->display()->text();
            press(d, "keyClear");
            // The point is pressed as a button, so the test needs no knowledge of which character
            // the locale uses.
            for (const char* key : {"key2", "keyPoint", "key7", "key5"})
                press(d, key);
            press(d, "okButton");
        });
        // 12.5 is padded to the two decimals set above.
        QCOMPARE(start, "12" + QLocale::system().decimalPoint() + "50");
        QCOMPARE(dialog.value(), 2.75);
    }

    void helpButtonAsksForHelp() {
        CalculatorDialog dialog;
        dialog.setHelpButtonShown(true);
        QSignalSpy help(&dialog, &CalculatorDialog::helpRequested);
        runModal(dialog, [&](CalculatorDialog* d) {
            press(d, "helpButton");
            // Asking for help must not answer the dialog; runModal() rejects it afterwards.
            QVERIFY(d->isVisible());
        });
        QCOMPARE(help.count(), 1);
    }

    void placementSetsLeftTopAndWidth() {
        CalculatorDialog dialog;
        dialog.setCaption(QStringLiteral("User-Defined Capacity"));
        dialog.setPlacement(100, 120, 275);
        QRect geometry;
        // Read while the dialog is open; as the step does not close it, runModal() does.
        runModal(dialog, [&](CalculatorDialog* d) { geometry = d->geometry(); });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("User-Defined Capacity"));
        // The width comes from setPlacement(); the height of 200 is the dialog's own.
        QCOMPARE(geometry.size(), QSize(275, 200));
        QCOMPARE(dialog.pos(), QPoint(100, 120));
    }
};

QTEST_MAIN(CalculatorDialogTest)
#include "calculator_dialog_test.moc"
