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

    // Typed as a user types them, from a start value of 100; Enter finishes
    // a pending operation, and the next Enter answers OK.
    void keyboardComputesAndEnterAnswers_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::newRow("typed number replaces the start") << "250"
                                                         << "250" << 250.0;
        QTest::newRow("left to right") << "2+3*4"
                                       << "20" << 20.0;
        QTest::newRow("operator replaced") << "8+-2"
                                           << "6" << 6.0;
        QTest::newRow("start value is an operand") << "+5"
                                                   << "105" << 105.0;
        QTest::newRow("decimal times a whole") << "4.7*1000000000="
                                               << "4700000000" << 4.7e9;
        QTest::newRow("quotient with a fraction") << "10/4="
                                                  << "2.5" << 2.5;
        QTest::newRow("sum of decimals") << "1.2+1.2="
                                         << "2.4" << 2.4;
        QTest::newRow("half") << "7/2"
                              << "3.5" << 3.5;
        QTest::newRow("x multiplies, 15 digits") << "2x1/3="
                                                 << "0.666666666666667" << 0.666666666666667;
        QTest::newRow("goes on with the number shown") << "1/3=*3="
                                                       << "0.999999999999999" << 0.999999999999999;
        QTest::newRow("comma is the point too") << "2,5*2"
                                                << "5" << 5.0;
        QTest::newRow("backspace") << "12<3"
                                   << "13" << 13.0;
        QTest::newRow("division by zero clears") << "5/0"
                                                 << "0" << 0.0;
    }

    void keyboardComputesAndEnterAnswers() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(double, value);
        CalculatorDialog dialog;
        dialog.setValue(100);
        QString display;
        const int result = runModal(dialog, [&](CalculatorDialog* d) {
            // "<" stands for the Backspace key.
            const QStringList parts = keys.split(u'<');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(d, Qt::Key_Backspace);
                QTest::keyClicks(d, parts[i]);
            }
            QTest::keyClick(d, Qt::Key_Return); // finishes the operation
            display = d->display()->text();
            if (d->isVisible())
                QTest::keyClick(d, Qt::Key_Return); // answers OK
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(display, shown);
        QCOMPARE(dialog.value(), value);
    }

    void typedFractionUsesTheLocaleDecimalPoint() {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CalculatorDialog dialog;
        dialog.setValue(12.5);
        QString start;
        QString sum;
        runModal(dialog, [&](CalculatorDialog* d) {
            start = d->display()->text();
            press(d, "keyClear");
            for (const char* key : {"key1", "keyPoint", "key2", "keyPlus"})
                press(d, key);
            QTest::keyClicks(d, "1,2=");
            sum = d->display()->text();
            press(d, "okButton");
        });
        QLocale::setDefault(before);
        QCOMPARE(start, QStringLiteral("12,5"));
        QCOMPARE(sum, QStringLiteral("2,4"));
        QCOMPARE(dialog.value(), 2.4);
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
