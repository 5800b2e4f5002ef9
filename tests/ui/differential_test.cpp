// The main window and the engine's project unit agree: each project of the
// table is entered into the real window through key and mouse events, and
// every input, working figure, text, LED and colour the window ends with is
// compared with the engine's plan of the same description.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <string>

#include "engine/catalogues.h"
#include "engine/project.h"
#include "tests/base_project.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/settings_form.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

// QCOMPARE needs both sides to be of one type, so the engine's std::string texts, read as UTF-8,
// become QStrings before they meet a label's text.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

using vantrel::ui::test_driver::Pick;

using vantrel::ui::test_driver::Type;

void Type(SpinEdit* spin, double value) {
    Type(spin, QString::number(value, 'g', 17));
}

// Answers the capacity calculator when it opens: the digits, decimals
// included, then Enter.
class CalculatorAnswer : public QObject {
public:
    explicit CalculatorAnswer(double capacity) : digits_(QString::number(capacity, 'g', 15)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<CalculatorDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered_)
                return;
            answered_ = true;
            QTest::keyClicks(dialog, digits_);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        timer_.start();
    }

private:
    QString digits_;
    QTimer timer_;
    bool answered_ = false;
};

// Enters a project as a user would, in the order the project unit applies
// its entries. The settings are what the settings window holds at start-up.
void Enter(const TProject& p) {
    // An entry the project does not give is skipped here and below, so its control keeps the value
    // the window started with.
    if (p.Target) {
        if (*p.Target == UserDefinedTarget) {
            // The answer lives until the end of this block, so its timer runs throughout the pick
            // and stops once the capacity is in.
            CalculatorAnswer answer(p.UserCapacity);
            Pick(Main()->DiscType, *p.Target);
        } else {
            Pick(Main()->DiscType, *p.Target);
        }
    }
    // The preset goes in before the typed rate, so that where a project gives both, such as preset
    // 10 with a rate of 400, the typed rate has the last word.
    if (p.AudioPreset)
        Pick(Main()->AudioBitRate, *p.AudioPreset);
    if (p.AudioRate)
        Type(Main()->AudioKBR, *p.AudioRate);
    // The array's order is the order of typing. The subtitle count comes before the stream count
    // because subtitles can raise the number of streams; a stream count the project gives is then
    // typed over the raised one. The pairs refer to the project's own optionals and copy nothing.
    const std::pair<const std::optional<int>&, SpinEdit*> counts[] = {
        {p.VTSCount, Main()->VTSCount},
        {p.MenuCount, Main()->MenuCount},
        {p.MenuTransitionCount, Main()->MenuTransitionCount},
        {p.SubtitleCount, Main()->SubtitleCount},
        {p.SubtitleStreamCount, Main()->SubtitleStreamCount},
    };
    // Tests whether a count was given, not whether it is nonzero: a given 0 is typed like any
    // other number.
    for (const auto& [given, spin] : counts) {
        if (given)
            Type(spin, *given);
    }
    // Just the minutes and seconds of the motion menu are entered, so THms{0, 1, 30} becomes 1 and
    // 30. A case has to keep the hours at zero and carry longer times in the minutes.
    if (p.MotionMenu) {
        Type(Main()->MotionMenuMinutes, p.MotionMenu->Minutes);
        Type(Main()->MotionMenuSeconds, p.MotionMenu->Seconds);
    }
    // All three parts are typed, zeros included, so THms{1, 0, 0} also replaces whatever the
    // minute and second boxes held.
    if (p.VideoTime) {
        Type(Main()->VideoTimeHours, p.VideoTime->Hours);
        Type(Main()->VideoTimeMinutes, p.VideoTime->Minutes);
        Type(Main()->VideoTimeSeconds, p.VideoTime->Seconds);
    }
    if (p.AudioTime) {
        Type(Main()->AudioTimeHours, p.AudioTime->Hours);
        Type(Main()->AudioTimeMinutes, p.AudioTime->Minutes);
        Type(Main()->AudioTimeSeconds, p.AudioTime->Seconds);
    }
    if (p.SlideCount)
        Type(Main()->SlideCount, *p.SlideCount);
    if (p.SlideDuration)
        Type(Main()->SlideDuration, *p.SlideDuration);
    if (p.DVDRomData)
        Type(Main()->DVDRomData, *p.DVDRomData);
    if (p.SafetyFactor)
        Type(Main()->SafetyFactor, *p.SafetyFactor);
    // Leaving the last box brings its value into its limits.
    QTest::mouseMove(Main()->GroupBox1, QPoint(300, 70));
    // The second move ends at a different point, so the pointer also moves within the group box
    // after it has arrived there.
    QTest::mouseMove(Main()->GroupBox1, QPoint(302, 72));
}

// A failed QCOMPARE or QVERIFY2 records the failure and returns from this function alone. The
// caller has to ask QTest::currentTestFailed() before it goes on; the same holds for the other
// Compare functions.
void CompareInputs(const TProjectInputs& shown, const TProjectInputs& planned) {
    QCOMPARE(shown.DiscType, planned.DiscType);
    QCOMPARE(Q(shown.AudioBitRateText), Q(planned.AudioBitRateText));
    QCOMPARE(shown.AudioKBR, planned.AudioKBR);
    // Pairing each name with a member pointer lets one loop read the same field from both sides
    // and name it in the failure message.
    const std::pair<const char*, int TProjectInputs::*> ints[] = {
        {"VTSCount", &TProjectInputs::VTSCount},
        {"MotionMenuMinutes", &TProjectInputs::MotionMenuMinutes},
        {"MotionMenuSeconds", &TProjectInputs::MotionMenuSeconds},
        {"MenuCount", &TProjectInputs::MenuCount},
        {"MenuTransitionCount", &TProjectInputs::MenuTransitionCount},
        {"VideoTimeHours", &TProjectInputs::VideoTimeHours},
        {"VideoTimeMinutes", &TProjectInputs::VideoTimeMinutes},
        {"VideoTimeSeconds", &TProjectInputs::VideoTimeSeconds},
        {"AudioTimeHours", &TProjectInputs::AudioTimeHours},
        {"AudioTimeMinutes", &TProjectInputs::AudioTimeMinutes},
        {"AudioTimeSeconds", &TProjectInputs::AudioTimeSeconds},
        {"SubtitleCount", &TProjectInputs::SubtitleCount},
        {"SubtitleStreamCount", &TProjectInputs::SubtitleStreamCount},
        {"SlideCount", &TProjectInputs::SlideCount},
        {"SlideDuration", &TProjectInputs::SlideDuration},
    };
    for (const auto& [name, field] : ints)
        QVERIFY2(shown.*field == planned.*field,
                 qPrintable(QStringLiteral("%1: window %2, engine %3")
                                .arg(QLatin1String(name))
                                .arg(shown.*field)
                                .arg(planned.*field)));
    QCOMPARE(shown.DVDRomData, planned.DVDRomData);
    QCOMPARE(shown.SafetyFactor, planned.SafetyFactor);
}

// Compares the working figures behind the displayed texts, so a difference too small to change a
// rounded text still shows up. A new double in TCalcState is compared once it has a row in this
// table.
void CompareState(const TCalcState& shown, const TCalcState& planned) {
    const std::pair<const char*, double TCalcState::*> fields[] = {
        {"Capacity", &TCalcState::Capacity},
        {"VTSStorage", &TCalcState::VTSStorage},
        {"StaticMenuStorage", &TCalcState::StaticMenuStorage},
        {"MotionMenuStorage", &TCalcState::MotionMenuStorage},
        {"AudioStorage", &TCalcState::AudioStorage},
        {"AudioSeconds", &TCalcState::AudioSeconds},
        {"VideoSeconds", &TCalcState::VideoSeconds},
        {"AudioBytesPerSecond", &TCalcState::AudioBytesPerSecond},
        {"VideoSpace", &TCalcState::VideoSpace},
        {"PredictedUsage", &TCalcState::PredictedUsage},
        {"VideoBitrate", &TCalcState::VideoBitrate},
        {"SafetyFraction", &TCalcState::SafetyFraction},
        {"SubtitleStorage", &TCalcState::SubtitleStorage},
        {"NonVideoStorage", &TCalcState::NonVideoStorage},
        {"SlideStorage", &TCalcState::SlideStorage},
        {"MaxVideoBitrate", &TCalcState::MaxVideoBitrate},
        {"RecommendedBitrate", &TCalcState::RecommendedBitrate},
        {"SafetyReserve", &TCalcState::SafetyReserve},
        {"BitrateStep", &TCalcState::BitrateStep},
        {"BitsPerKilobit", &TCalcState::BitsPerKilobit},
        {"MultiplexFraction", &TCalcState::MultiplexFraction},
    };
    // The comparison is exact. QCOMPARE would accept doubles that differ by a tiny relative
    // amount, while window and engine are expected to arrive at the same bits. Seventeen digits in
    // the message keep two unequal figures from printing alike.
    for (const auto& [name, field] : fields)
        QVERIFY2(shown.*field == planned.*field,
                 qPrintable(QStringLiteral("%1: window %2, engine %3")
                                .arg(QLatin1String(name))
                                .arg(shown.*field, 0, 'g', 17)
                                .arg(planned.*field, 0, 'g', 17)));
}

// An unset member means the recalculation leaves that side of the LED alone, so there is nothing
// to compare it with.
void CompareLed(LedNumber* led, const TLedUpdate& planned) {
    if (planned.Value)
        QCOMPARE(led->value(), *planned.Value);
    if (planned.Enabled)
        QCOMPARE(led->isEnabled(), *planned.Enabled);
    if (planned.Colour)
        QCOMPARE(led->activeColor(), ToQColor(*planned.Colour));
}

// What the window shows against what the plan's last recalculation gives.
// A text the plan leaves empty is one the recalculation does not touch; the
// window keeps what an earlier one showed there, so it is not compared.
void CompareDisplay(const TProjectPlan& plan) {
    const TResultTexts& t = plan.Calc.Texts;
    QCOMPARE(Main()->windowTitle(), Q(t.Caption.value()));
    QCOMPARE(Main()->Results().SEdit1()->text(), Q(plan.CapacityText.value_or("")));

    const std::pair<QLabel*, const std::optional<std::string>&> texts[] = {
        {Main()->Results().SEdit3(), t.AudioBytesText},
        {Main()->Results().SEdit4(), t.UsageText},
        {Main()->Results().SEdit5(), t.VideoBytesText},
        {Main()->Results().StaticText1(), t.ReserveText},
        {Main()->Results().PULabel(), t.UsageLabel},
    };
    for (const auto& [label, text] : texts) {
        if (text)
            QCOMPARE(label->text(), Q(*text));
    }
    const std::pair<QLabel*, const std::optional<std::string>&> hints[] = {
        {Main()->Results().SEdit1(), t.CapacityHint},
        {Main()->Results().SEdit3(), t.AudioBytesHint},
        {Main()->Results().SEdit5(), t.VideoBytesHint},
    };
    for (const auto& [label, hint] : hints) {
        if (hint)
            QCOMPARE(TResultDisplay::HintOf(label), Q(*hint));
    }
    // The usage box: its hint with the structure's warning, and its state.
    QLabel* usage = Main()->Results().SEdit4();
    if (t.UsageHint && t.UsageWarning)
        QCOMPARE(TResultDisplay::HintOf(usage),
                 Q(UsageHintWithWarning(*t.UsageHint, *t.UsageWarning)));
    if (t.UsageState) {
        const TBoxColours look = StateBoxColours(
            *t.UsageState, usage->parentWidget()->palette().color(QPalette::Window));
        QCOMPARE(usage->autoFillBackground(), *t.UsageState != TColour::Black);
        QCOMPARE(usage->palette().color(QPalette::WindowText), look.Text);
        if (usage->autoFillBackground())
            QCOMPARE(usage->palette().color(QPalette::Window), look.Base);
    }

    CompareLed(Main()->Results().ConstantBitrate(), t.ConstantBitrate);
    CompareLed(Main()->Results().AverageBitrate(), t.AverageBitrate);
    CompareLed(Main()->Results().MinimumBitrate(), t.MinimumBitrate);
    CompareLed(Main()->Results().MaximumBitrate(), t.MaximumBitrate);
    if (t.FineTuneEnabled)
        QCOMPARE(Main()->TunerBtn->isEnabled(), *t.FineTuneEnabled);
    if (t.GaugeShowText)
        QCOMPARE(Main()->Results().Gauge1()->showText(), *t.GaugeShowText);
    if (t.GaugeMaxValue)
        QCOMPARE(Main()->Results().Gauge1()->maxValue(), *t.GaugeMaxValue);
    if (t.GaugeProgress)
        QCOMPARE(Main()->Results().Gauge1()->progress(),
                 std::clamp(*t.GaugeProgress, 0, Main()->Results().Gauge1()->maxValue()));
    if (t.GaugeShowText == true)
        QCOMPARE(Main()->Results().Gauge1()->percentText(),
                 Q(GaugeText(*t.GaugeProgress, *t.GaugeMaxValue)));
    if (t.GaugeColour)
        QCOMPARE(Main()->Results().Gauge1()->foreColor(), ToQColor(*t.GaugeColour));
    if (t.CapacityCalculatorEnabled)
        QCOMPARE(Main()->DiskSizeCalculatorBtn->isEnabled(), *t.CapacityCalculatorEnabled);
    if (t.SubtitleStreamCount)
        QCOMPARE(Main()->SubtitleStreamCount->intValue(), *t.SubtitleStreamCount);
}

using testing::BaseProject;

// One row of the table: the label QTest reports, the outcome the engine must reach, and the change
// that turns a fresh base project into this case.
struct Case {
    const char* name;
    TBudgetOutcome outcome;
    std::function<void(TProject&)> change;
};

const Case Cases[] = {
    {"base project", TBudgetOutcome::Fitted, [](TProject&) {}},
    {"1024-bit kilobits, byte-aligned", TBudgetOutcome::Fitted,
     [](TProject& p) { p.Settings.KilobitSize = 1; }},
    {"1000-bit kilobits, word-aligned", TBudgetOutcome::Fitted,
     [](TProject& p) { p.Settings.WordAlign = true; }},
    {"1024-bit kilobits, word-aligned, gauge against a quality index", TBudgetOutcome::Fitted,
     [](TProject& p) {
         p.Settings.KilobitSize = 1;
         p.Settings.WordAlign = true;
         p.Settings.QualityReference = 1;
         p.Settings.QualityIndex = 4000;
     }},
    {"a multiplexing allowance the authored disc's structure fits in", TBudgetOutcome::Fitted,
     [](TProject& p) { p.Settings.MultiplexOverhead = 2.5; }},
    {"no video time", TBudgetOutcome::TimeFault,
     [](TProject& p) {
         p.VideoTime.reset();
         p.AudioTime = THms{2, 0, 0};
     }},
    {"CD-R with PCM audio", TBudgetOutcome::NoFit,
     [](TProject& p) {
         p.Target = testing::CdR650;
         p.AudioRate.reset();
         p.AudioPreset = 12;
     }},
    {"no target", TBudgetOutcome::NoTarget,
     [](TProject& p) {
         p.Target.reset();
         p.SubtitleCount = 10;
     }},
    {"slides with their duration", TBudgetOutcome::Fitted,
     [](TProject& p) {
         p.SlideCount = 40;
         p.SlideDuration = 255;
     }},
    {"a slide count alone", TBudgetOutcome::Fitted, [](TProject& p) { p.SlideCount = 12; }},
    {"subtitles raise the stream count", TBudgetOutcome::Fitted,
     [](TProject& p) { p.SubtitleCount = 800; }},
    {"user-defined capacity below the quality threshold", TBudgetOutcome::Fitted,
     [](TProject& p) {
         p.Target = UserDefinedTarget;
         p.UserCapacity = 673200000;
         p.AudioRate.reset();
         p.VideoTime = THms{1, 0, 0};
     }},
    {"user-defined capacity with a fraction of a byte", TBudgetOutcome::Fitted,
     [](TProject& p) {
         p.Target = UserDefinedTarget;
         p.UserCapacity = 1566666666.66667; // as the calculator shows 4.7 / 3 * 10^9
         p.VideoTime = THms{0, 45, 0};
     }},
    {"a size target with every allowance", TBudgetOutcome::Fitted,
     [](TProject& p) {
         p.Target = 24; // "4,000 MB"
         p.AudioPreset = 10;
         p.AudioRate = 400;
         p.VTSCount = 3;
         p.MenuCount = 4;
         p.MenuTransitionCount = 2;
         p.MotionMenu = THms{0, 1, 30};
         p.SubtitleCount = 20;
         p.SubtitleStreamCount = 2;
         p.VideoTime = THms{1, 35, 20};
         p.AudioTime = THms{1, 20, 0};
         p.DVDRomData = 120;
         p.SafetyFactor = 2.5;
     }},
};

} // namespace

class DifferentialTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowAndEngineAgree_data();
    void windowAndEngineAgree();
};

void DifferentialTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    // Set before any window is built. Type writes numbers with a decimal point whatever the
    // locale, and an English locale reads "2.5" that way on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void DifferentialTest::windowAndEngineAgree_data() {
    QTest::addColumn<int>("row");
    // Rows carry an index into Cases, because a column of Case itself would need the type
    // registered with Qt's meta-type system.
    for (std::size_t i = 0; i < std::size(Cases); ++i)
        QTest::newRow(Cases[i].name) << static_cast<int>(i);
}

void DifferentialTest::windowAndEngineAgree() {
    QFETCH(int, row);
    const Case& c = Cases[row];
    TProject project = BaseProject();
    c.change(project);
    const TProjectPlan plan = PlanProject(project);
    QCOMPARE(plan.Calc.Result.Outcome, c.outcome);

    Windows().Create();
    ChangeSettings([&](TCalcSettings& s) {
        s.KilobitSize = project.Settings.KilobitSize;
        s.WordAlign = project.Settings.WordAlign;
        s.QualityReference = project.Settings.QualityReference;
        s.QualityIndex = project.Settings.QualityIndex;
        s.MultiplexOverhead = project.Settings.MultiplexOverhead;
    });
    Windows().Show();

    Enter(project);
    if (!QTest::currentTestFailed()) {
        CompareInputs(Main()->Inputs(), plan.Inputs);
        if (!QTest::currentTestFailed())
            CompareState(State(), plan.State);
        if (!QTest::currentTestFailed())
            CompareDisplay(plan);
    }
    Windows().Destroy();
}

QTEST_MAIN(DifferentialTest)
#include "differential_test.moc"
