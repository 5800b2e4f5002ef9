/*
 * Drives a SpinEdit as a user would, by keys, clicks and moves of the focus, and also through its
 * setters and accessibility interfaces, then checks its text, its value and the order of its
 * signals. Before each test init() puts a new edit and a plain line edit into an active window,
 * and cleanup() deletes them. The second field is there to take the focus, since typed text is
 * brought into the limits only when the edit is left or stepped.
 */
#include "ui/widgets/spin_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using vantrel::ui::SpinEdit;

namespace {

// Given as both bounds, with a minus for the lower, it leaves a row without limits; minimum() and
// maximum() return the same pair after setUnlimited().
constexpr double Inf = std::numeric_limits<double>::infinity();

// Expected texts are put together with this, so the tests also hold where the system writes a
// decimal comma.
QString dp() {
    return QLocale::system().decimalPoint();
}

// Records what a handler bound to the edit's events would see, in order.
struct EventLog {
    QStringList entries;
    explicit EventLog(SpinEdit* spin) {
        // The text is read while the signal is being handled, so an entry also proves that the new
        // text was in place before changed() was raised.
        QObject::connect(spin, &SpinEdit::changed,
                         [this, spin] { entries << QStringLiteral("changed:") + spin->text(); });
        QObject::connect(spin, &SpinEdit::upClicked, [this] { entries << QStringLiteral("up"); });
        QObject::connect(spin, &SpinEdit::downClicked,
                         [this] { entries << QStringLiteral("down"); });
        QObject::connect(spin, &SpinEdit::clicked, [this] { entries << QStringLiteral("click"); });
    }
};

} // namespace

class SpinEditTest : public QObject {
    Q_OBJECT

    QWidget* window = nullptr;
    // Owned by the window, as is the other field, because adding them to its layout makes them its
    // children. A test may still delete the edit itself, since a deleted child leaves its parent.
    SpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;

    // With everything selected, the first key replaces the old text in one change, with no empty
    // text in between. Keys are typed one by one, so each accepted one can raise its own
    // changed().
    void typeReplacing(const QString& keys) {
        spin->setFocus();
        spin->lineEdit()->selectAll();
        QTest::keyClicks(spin->lineEdit(), keys);
    }

private slots:
    void init() {
        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        spin = new SpinEdit;
        other = new QLineEdit;
        layout->addWidget(spin);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // In a window that is not active, setFocus() sends no focus events, and the tests that
        // leave the edit would never see its text brought into the limits.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void cleanup() {
        delete window;
        window = nullptr;
    }

    void typedValueIsUnlimitedUntilFocusLeaves() {
        spin->setLimits(0, 59);
        EventLog log(spin);
        QList<double> seen;
        connect(spin, &SpinEdit::changed, this, [&] { seen << spin->value(); });

        typeReplacing(QStringLiteral("75"));
        // One change for each key, and the 75 stands although the maximum is 59.
        QCOMPARE(seen, (QList<double>{7, 75}));
        QCOMPARE(spin->value(), 75.0);

        other->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("59"));
        QCOMPARE(seen.last(), 59.0);
        // Two changes came from the keys and the third from leaving the box, which put 59 in place
        // of 75.
        QCOMPARE(log.entries.size(), 3);

        // A value inside the limits is left as typed when the focus leaves.
        typeReplacing(QStringLiteral("7"));
        other->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("7"));
    }

    // The fractional column lets a point be typed even where decimals is 0; otherwise it takes
    // decimals above 0. A minus needs a minimum below zero.
    void refusesCharactersThatCannotBelongToTheNumber_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("fractional");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");

        QTest::newRow("letters") << 0.0 << 59.0 << 0 << false << "1a2b"
                                 << "12";
        QTest::newRow("blank and symbols") << 0.0 << 59.0 << 0 << false << "1 #%3"
                                           << "13";
        // Only the point is refused. The 5 after it is still taken, so the result is 25 and not 2.
        QTest::newRow("point in a whole number") << 0.0 << 59.0 << 0 << false << "2" + dp() + "5"
                                                 << "25";
        QTest::newRow("point in a fractional edit") << 0.0 << 15.0 << 2 << false << "2" + dp() + "5"
                                                    << "2" + dp() + "5";
        QTest::newRow("point, fractional with 0 decimals")
            << 0.0 << 1536.0 << 0 << true << "250" + dp() + "7"
            << "250" + dp() + "7";
        QTest::newRow("minus with limits from 0") << 0.0 << 59.0 << 0 << false << "-5"
                                                  << "5";
        QTest::newRow("minus without limits") << -Inf << Inf << 0 << false << "-5"
                                              << "-5";
        // Guards against reading limits of 0 and 0 as no limits, which would let the minus in.
        QTest::newRow("minus with limits of 0 and 0") << 0.0 << 0.0 << 0 << false << "-5"
                                                      << "5";
        QTest::newRow("minus below zero") << -10.0 << 10.0 << 0 << false << "-5"
                                          << "-5";
    }

    void refusesCharactersThatCannotBelongToTheNumber() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, decimals);
        QFETCH(bool, fractional);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        spin->setLimits(min, max);
        spin->setDecimals(decimals);
        spin->setFractional(fractional);
        typeReplacing(keys);
        QCOMPARE(spin->text(), text);
    }

    void typedFractionIsReadAsTyped() {
        spin->setLimits(0, 1536);
        spin->setFractional(true);
        typeReplacing("250" + dp() + "7");
        QCOMPARE(spin->value(), 250.7);
        // intValue() rounds: cutting off the fraction would give 250.
        QCOMPARE(spin->intValue(), 251);
    }

    void textThatIsNotANumberReadsAsTheMinimum() {
        spin->setLimits(0, 59);
        // Gives the Backspace something to delete, so that emptying the box is a real change and
        // is reported once.
        spin->setValue(12);
        QSignalSpy changed(spin, &SpinEdit::changed);
        spin->setFocus();
        spin->lineEdit()->selectAll();
        QTest::keyClick(spin->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(spin->text(), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(spin->value(), 0.0);

        // The empty text is inside the limits, so leaving keeps it.
        other->setFocus();
        QCOMPARE(spin->text(), QString());

        spin->setUnlimited();
        typeReplacing(QStringLiteral("-"));
        // A lone minus must be accepted, or no negative number could be typed; until a digit
        // follows it reads as 0, there being no minimum.
        QCOMPARE(spin->text(), QStringLiteral("-"));
        QCOMPARE(spin->value(), 0.0);

        // With a minimum other than 0, this shows that empty text reads as the minimum and not
        // simply as zero.
        spin->setLimits(1500, 9800);
        spin->lineEdit()->clear();
        QCOMPARE(spin->value(), 1500.0);
    }

    void arrowsChangeTheValueBeforeRaisingTheirOwnEvent() {
        spin->setLimits(0, 9800);
        spin->setIncrement(8);
        spin->setValue(5124);
        EventLog log(spin);

        QTest::mouseClick(spin->findChild<QToolButton*>("upButton"), Qt::LeftButton);
        // 5124 + 8 is 5132, and the text is already changed when the arrow's own event arrives.
        QCOMPARE(log.entries, (QStringList{"changed:5132", "up"}));

        log.entries.clear();
        QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
        QCOMPARE(log.entries, (QStringList{"changed:5124", "down"}));

        // At a limit the step changes nothing, but the arrow still reports.
        spin->setValue(9800);
        log.entries.clear();
        QTest::mouseClick(spin->findChild<QToolButton*>("upButton"), Qt::LeftButton);
        QCOMPARE(log.entries, (QStringList{"up"}));
        // 3 - 8 would be -5, so the step stops at the minimum of 0 and still counts as a change.
        spin->setValue(3);
        log.entries.clear();
        QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
        QCOMPARE(log.entries, (QStringList{"changed:0", "down"}));

        // A typed value beyond the limit steps from the limit.
        typeReplacing(QStringLiteral("9900"));
        log.entries.clear();
        QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
        // 9900 - 8 is 9892, still above the maximum, so the step ends on 9800 and not on 9792. The
        // log was cleared after the typing, which had raised changes of its own.
        QCOMPARE(log.entries, (QStringList{"changed:9800", "down"}));
    }

    // Limits of (0, 0) are limits like any other: the box holds 0. Having
    // none is a state of its own.
    void zeroLimitsHoldTheBoxAtZero() {
        spin->setLimits(0, 0);
        QVERIFY(spin->hasLimits());
        spin->setIncrement(8);
        // Each step would add 8, but the maximum of 0 holds the text where it is.
        spin->stepUp();
        spin->stepUp();
        QCOMPARE(spin->text(), QStringLiteral("0"));
        // Typing is free of the limits here as well; the 500 goes back to 0 only when the focus
        // leaves.
        typeReplacing(QStringLiteral("500"));
        QCOMPARE(spin->text(), QStringLiteral("500"));
        other->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("0"));

        spin->setUnlimited();
        QVERIFY(!spin->hasLimits());
        QCOMPARE(spin->minimum(), -Inf);
        QCOMPARE(spin->maximum(), Inf);
        spin->stepDown();
        // The box still held 0, and with no minimum the step of 8 goes below it.
        QCOMPARE(spin->text(), QStringLiteral("-8"));
        typeReplacing(QStringLiteral("-500"));
        other->setFocus();
        QCOMPARE(spin->text(), QStringLiteral("-500"));
        // Text that is not a number reads as 0 without a minimum.
        spin->lineEdit()->clear();
        QCOMPARE(spin->value(), 0.0);
    }

    void stepsFractionalValuesByTheIncrement() {
        spin->setLimits(0, 15);
        spin->setIncrement(0.05);
        spin->setDecimals(2);
        spin->setValue(1);
        // 0.05 has no exact binary form, so the sum 1 + 3 * 0.05 must come out as 1.15 through
        // rounding to the two decimals.
        for (int i = 0; i < 3; ++i)
            spin->stepUp();
        QCOMPARE(spin->text(), "1" + dp() + "15");
        // 14.98 + 0.05 is 15.03, which the maximum cuts to 15, shown with both decimals.
        spin->setValue(14.98);
        spin->stepUp();
        QCOMPARE(spin->text(), "15" + dp() + "00");
    }

    void assignmentLimitsRoundsAndReportsOnlyNewText_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        // Together with the next row this fixes the rounding of halves: rounding to even would
        // give 2 and -2, rounding upwards 3 and -2.
        QTest::newRow("half up") << -Inf << Inf << 0 << 2.5 << "3";
        QTest::newRow("half away from zero") << -Inf << Inf << 0 << -2.5 << "-3";
        QTest::newRow("below half") << -Inf << Inf << 0 << 0.49 << "0";
        // -0.4 rounds to a negative zero, which must not show its sign.
        QTest::newRow("negative zero") << -Inf << Inf << 0 << -0.4 << "0";
        QTest::newRow("limits of 0 and 0") << 0.0 << 0.0 << 0 << 2.5 << "0";
        QTest::newRow("limits of 0 and 0, negative") << 0.0 << 0.0 << 0 << -700.0 << "0";
        QTest::newRow("above maximum") << 0.0 << 59.0 << 0 << 75.0 << "59";
        QTest::newRow("below minimum") << 0.0 << 59.0 << 0 << -4.0 << "0";
        // Too large for a 32-bit int, and it must be written without separators between the
        // thousands.
        QTest::newRow("large, no grouping") << -Inf << Inf << 0 << 4700000000.0 << "4700000000";
        QTest::newRow("two decimals") << 0.0 << 15.0 << 2 << 1.234 << "1" + dp() + "23";
        QTest::newRow("two decimals, padded") << 0.0 << 15.0 << 2 << 1.5 << "1" + dp() + "50";
    }

    void assignmentLimitsRoundsAndReportsOnlyNewText() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Limits and decimals come before the value, because assigning is what applies them.
        spin->setLimits(min, max);
        spin->setDecimals(decimals);
        spin->setValue(value);
        QCOMPARE(spin->text(), text);

        // Assigning again, or anything that shows the same text, is silent.
        QSignalSpy changed(spin, &SpinEdit::changed);
        spin->setValue(value);
        // In the first row 2.5 shows as 3, and assigning 3 then gives the same text. So it is the
        // text, not the number passed in, that decides whether changed() is raised.
        spin->setValue(QLocale::system().toDouble(text));
        QCOMPARE(changed.count(), 0);
    }

    void shownValueIsTheValueHeld() {
        spin->setDecimals(2);
        spin->setLimits(0, 15);
        spin->setValue(1.234);
        // The digits that were rounded away are not kept anywhere: 1.234 reads back as 1.23.
        QCOMPARE(spin->value(), 1.23);
        spin->setDecimals(0);
        // This setting widens only what may be typed. An assigned 250.7 is still rounded to 0
        // decimals, while the same number typed in keeps its fraction.
        spin->setFractional(true);
        spin->setLimits(0, 1536);
        spin->setValue(250.7);
        QCOMPARE(spin->text(), QStringLiteral("251"));
        QCOMPARE(spin->value(), 251.0);
    }

    // Some locales write a direction mark before the minus sign ("\u200E-5"
    // in Hebrew); the edit must read its own text and a typed "-5" alike.
    void negativeValuesReadBackInEveryLocale_data() {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "de_DE", "he_IL", "ar_EG", "fa_IR", "sv_SE", "ps_AF"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void negativeValuesReadBackInEveryLocale() {
        QFETCH(QString, locale);
        const QLocale saved;
        // The default locale belongs to the whole process. It is put back before the comparisons,
        // because a failing QCOMPARE returns at once and would leave it set for later tests; hence
        // the results are kept in locals.
        QLocale::setDefault(QLocale(locale));
        spin->setDecimals(1);
        spin->setLimits(-50, 50);
        spin->setValue(-12.5);
        const double shown = spin->value();
        // setText() does not ask the validator, so the plain hyphen and digit reach the box as
        // they are in every locale.
        spin->lineEdit()->setText(QStringLiteral("-7"));
        const double typed = spin->value();
        QLocale::setDefault(saved);
        QCOMPARE(shown, -12.5);
        QCOMPARE(typed, -7.0);
    }

    // New limits wait for the next assignment, step or loss of focus. Until then the 9000 stays,
    // above the maximum of 5000, and nothing is reported.
    void settingTheMaximumLeavesTheTextAlone() {
        spin->setValue(9000);
        QSignalSpy changed(spin, &SpinEdit::changed);
        spin->setLimits(0, 5000);
        QCOMPARE(spin->text(), QStringLiteral("9000"));
        QCOMPARE(changed.count(), 0);
    }

    void notificationSwitchesOffChangesOnly() {
        spin->setLimits(0, 99);
        EventLog log(spin);
        spin->setChangeNotification(false);
        spin->setValue(5);
        spin->stepUp();
        typeReplacing(QStringLiteral("9"));
        // The assignment, the step and the typed key all changed the text in silence; only the
        // arrow's own event came through.
        QCOMPARE(log.entries, (QStringList{"up"}));
        QCOMPARE(spin->text(), QStringLiteral("9"));

        spin->setChangeNotification(true);
        spin->setValue(10);
        QCOMPARE(log.entries.last(), QStringLiteral("changed:10"));
    }

    // The base destructor takes the focus out of the line edit, which asks
    // the validator and would bring a typed value into the limits: the box's
    // own state is gone by then, and no handler may hear of it.
    void destroyingAFocusedBoxRunsNothingOfItsOwn() {
        spin->setLimits(0, 59);
        spin->setDecimals(1);
        // A decimal point makes the validator consult the box's settings.
        typeReplacing("75" + dp() + "5");
        // Without the focus in the line edit, the destructor would have none to take away and the
        // test would prove nothing.
        QCOMPARE(QApplication::focusWidget(), spin->lineEdit());
        int changes = 0;
        connect(spin, &SpinEdit::changed, this, [&] { ++changes; });
        // Listens to the line edit as well, so that a rewrite of the 75.5 to fit the maximum of 59
        // is noticed even if changed() stays silent.
        connect(spin->lineEdit(), &QLineEdit::textChanged, this, [&] { ++changes; });
        delete spin;
        spin = nullptr;
        QCOMPARE(changes, 0);
    }

    // A screen reader sees one spin button: the box's name, its value and
    // limits, the increase and decrease actions; the text field, which holds
    // the focus, reads as the same button, and the arrows are no controls of
    // their own.
    void readsAsOneSpinButton() {
        spin->setAccessibleName(QStringLiteral("Total Video Time: minutes"));
        spin->setLimits(0, 59);
        spin->setIncrement(5);
        spin->setValue(12);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(spin);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(spin->lineEdit());
        // Seen from above the box has no children, yet the field names the box as its parent, so a
        // reader that starts at the focused field still finds its way up.
        QCOMPARE(button->childCount(), 0);
        QCOMPARE(field->parent()->object(), spin);
        for (QAccessibleInterface* face : {button, field}) {
            QCOMPARE(face->role(), QAccessible::SpinBox);
            QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Total Video Time: minutes"));
            QCOMPARE(face->text(QAccessible::Value), QStringLiteral("12"));
            QAccessibleValueInterface* value = face->valueInterface();
            QVERIFY(value);
            QCOMPARE(value->currentValue().toDouble(), 12.0);
            QCOMPARE(value->minimumValue().toDouble(), 0.0);
            QCOMPARE(value->maximumValue().toDouble(), 59.0);
            QCOMPARE(value->minimumStepSize().toDouble(), 5.0);
            QCOMPARE(face->textInterface()->text(0, 2), QStringLiteral("12"));
        }
        spin->lineEdit()->setFocus();
        // The focus is in the line edit, but the box must report it as its own.
        QVERIFY(button->state().focused);

        // Acting on it works as the arrows and the keys do: changed() first,
        // then the arrow's own event; a value set from outside is limited.
        EventLog log(spin);
        QVERIFY(button->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::increaseAction()));
        button->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        button->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        button->valueInterface()->setCurrentValue(75);
        // 12 + 5 is 17 and a step back gives 12; the 75 is cut to 59. Setting the value raises
        // changed() alone, without an arrow event.
        QCOMPARE(log.entries,
                 (QStringList{"changed:17", "up", "changed:12", "down", "changed:59"}));

        // An open bound is still a number.
        spin->setUnlimited();
        // maximum() is infinite at this point, so the accessible value must put a finite number in
        // its place.
        QVERIFY(std::isfinite(button->valueInterface()->maximumValue().toDouble()));
        QVERIFY(button->valueInterface()->minimumValue().toDouble() < -1e300);
    }

    void clickIntoTheBoxIsReported() {
        EventLog log(spin);
        // The click lands on the inner line edit, and the box must pass it on as its own
        // clicked(), once and without a change.
        QTest::mouseClick(spin->lineEdit(), Qt::LeftButton);
        QCOMPARE(log.entries, (QStringList{"click"}));
    }
};

QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
