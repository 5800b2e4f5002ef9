/*
 * Tests a number box that shows whole numbers with the system's digit grouping and has a button
 * that opens a modal calculator. Every test gets a fresh window from init() holding the box and a
 * plain line edit, and cleanup() deletes it again. Values reach the box by setValue(), by typing
 * or through the calculator, and a spy on changed checks that the signal comes once per real
 * change of the number.
 */
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/calculator_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using vantrel::ui::CalcEdit;
using vantrel::ui::CalculatorDialog;

namespace {

// Joins digit groups with the system locale's separator, so the expected text fits the machine the
// test runs on: {"1", "234"} gives "1,234" where the separator is a comma.
QString grouped(std::initializer_list<const char*> parts) {
    QLocale loc = QLocale::system();
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    QStringList list;
    for (const char* p : parts)
        list << QString::fromLatin1(p);
    return list.join(loc.groupSeparator());
}

} // namespace

class CalcEditTest : public QObject {
    Q_OBJECT

    QWidget* window = nullptr;
    // The layout makes the window the owner of both edits, so they are deleted with it and set
    // anew in init().
    CalcEdit* edit = nullptr;
    // Takes the focus away from the box, which is what makes it regroup its text.
    QLineEdit* other = nullptr;

    // Opens the calculator with the button and drives it while it is modal.
    void popUp(const std::function<void(CalculatorDialog*)>& drive) {
        // A QVERIFY that fails inside the lambda leaves only the lambda, so this flag lets popUp()
        // notice that the drive never ran.
        bool ran = false;
        QTimer::singleShot(0, edit, [&] {
            auto* dialog = qobject_cast<CalculatorDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            ran = true;
            drive(dialog);
            // Without this, a drive that leaves the dialog open would keep the click below from
            // returning.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(edit->calculatorButton(), Qt::LeftButton);
        QVERIFY(ran);
    }

private slots:
    void init() {
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        edit = new CalcEdit;
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // Focus moves between the edits only take effect in an active window.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void cleanup() {
        delete window;
        window = nullptr;
    }

    void showsWholeNumbersWithGrouping() {
        QSignalSpy changed(edit, &CalcEdit::changed);
        edit->setValue(40000000);
        QCOMPARE(edit->text(), grouped({"40", "000", "000"}));
        // The half is rounded up to 614400, in the stored value as well as in the text.
        edit->setValue(614399.5);
        QCOMPARE(edit->text(), grouped({"614", "400"}));
        QCOMPARE(edit->value(), 614400.0);
        QCOMPARE(changed.count(), 2);
        // Equal to the rounded value already held, so no signal follows.
        edit->setValue(614400);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(edit->calculatorButton()->toolTip(), QStringLiteral("Open Calculator"));
    }

    void typedNumberIsTakenAndRegroupedOnLeaving() {
        QSignalSpy changed(edit, &CalcEdit::changed);
        edit->setFocus();
        edit->lineEdit()->selectAll();
        QTest::keyClicks(edit->lineEdit(), "12a3.4");
        QCOMPARE(edit->text(), QStringLiteral("1234"));
        QCOMPARE(edit->value(), 1234.0);
        // The letter and the point are refused; the four digits accepted give 1, 12, 123 and 1234,
        // one change each.
        QCOMPARE(changed.count(), 4);
        other->setFocus();
        QCOMPARE(edit->text(), grouped({"1", "234"}));
        // Regrouping alters the text but not the number, so it is no change.
        QCOMPARE(changed.count(), 4);
    }

    void calculatorStartsFromTheValueAndOkTakesItsResult() {
        edit->setValue(1234);
        QSignalSpy changed(edit, &CalcEdit::changed);
        QString start;
        popUp([&](CalculatorDialog* d) {
            start = d->display()->text();
            // The operator comes first, so the start value is the left operand: 1234 * 2 = 2468.
            QTest::keyClicks(d, "*2=");
            QTest::mouseClick(d->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
        QCOMPARE(start, QStringLiteral("1234"));
        QCOMPARE(edit->value(), 2468.0);
        QCOMPARE(edit->text(), grouped({"2", "468"}));
        QCOMPARE(changed.count(), 1);

        popUp([&](CalculatorDialog* d) {
            // The calculator now holds 5, which Cancel must discard.
            QTest::keyClicks(d, "5=");
            QTest::mouseClick(d->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        });
        QCOMPARE(edit->value(), 2468.0);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(CalcEditTest)
#include "calc_edit_test.moc"
