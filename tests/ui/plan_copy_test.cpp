// Ctrl+C on the main window copies the itemised plan as text.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "engine/disc_plans.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

using vantrel::ui::test_driver::Pick;

using vantrel::ui::test_driver::Type;

} // namespace

class PlanCopyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The expected texts group digits with commas and use a decimal point, so the locale is
        // fixed before the windows are created.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Windows().CreateAndShow();
    }
    void cleanupTestCase() { Windows().Destroy(); }

    void ctrlCCopiesTheItemisedPlan() {
        Pick(Main()->DiscType, 1);     // DVD-5
        Pick(Main()->AudioBitRate, 6); // 192 Kb/s - Dolby 1.0
        Type(Main()->VideoTimeHours, QStringLiteral("2"));
        Main()->CalculateBtn->setFocus(Qt::OtherFocusReason);
        QApplication::clipboard()->clear();

        QTest::keyClick(Main()->CalculateBtn, Qt::Key_C, Qt::ControlModifier);

        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("Target   DVD-5  (4.700 Gb) (SS/SL)\n"
                                                  "Outcome  Fitted at 4896 kbit/s\n")),
                 qPrintable(copied));
        QVERIFY2(copied.contains(QStringLiteral("\nVideo                   4,406,400,000")),
                 qPrintable(copied));
        // Under the name and with the figure of the usage box.
        QVERIFY2(copied.contains(QStringLiteral("\nPredicted usage         4,648,244,000")),
                 qPrintable(copied));
        QVERIFY2(copied.contains(QStringLiteral("\nUsage and reserve       4,695,244,000")),
                 qPrintable(copied));
        // The same text the engine gives for the window's figures.
        QCOMPARE(copied, QString::fromStdString(ItemisedPlanText(
                             Main()->Inputs(), Windows().App().Settings(), State(), ".", ",")));
    }

    void aBoxCopiesItsSelectionOtherwiseThePlan() {
        Type(Main()->VideoTimeMinutes, QStringLiteral("30"));
        QLineEdit* edit = Main()->VideoTimeMinutes->lineEdit();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->clear();
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("30"));

        // Without a selection the box has nothing to copy: the plan is copied.
        QTest::keyClick(edit, Qt::Key_End);
        QVERIFY(!edit->hasSelectedText());
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Target   DVD-5")));
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("\nVideo  ")));
        // Two hours from the test before plus the 30 minutes typed here.
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("  2:30:00 at ")));
    }
};

QTEST_MAIN(PlanCopyTest)
#include "plan_copy_test.moc"
