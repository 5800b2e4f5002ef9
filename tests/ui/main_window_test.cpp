// The main window driven the way a user drives it: picks in the lists,
// typing, clicks, mouse presses and focus changes.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "engine/catalogues.h"
#include "engine/version.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/disc_document.h"
#include "ui/disc_window.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

// Drives the main window through real lists, spin boxes and buttons, then compares what it shows
// with literal texts and with the figures in State(). Fresh windows are built before every test
// function and destroyed after it, so no plan carries over from one test to the next. The usual
// path is a pick or typed value, the handlers it sets off, and then checks on the result fields,
// rate displays and gauge. Modal windows block the call that opens them, so a ModalActor or a
// single-shot timer has to be set up before the click or pick. Many expected numbers derive from
// one base case, so a change in the bitrate arithmetic shows up in several tests at once.
const QString ByteAlignedCaption =
    "Vantrel - Version " + QString::fromUtf8(Version.data(), Version.size()) +
    ".            (1 Kilobit = 1000 bits)            Bitrates are Byte-Aligned.";

const QColor Lime(0x00, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Black(0x00, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);

using vantrel::ui::test_driver::Pick;

using vantrel::ui::test_driver::Type;

// Moves the mouse over an empty part of the input frame.
void MoveOverEmptyFrame() {
    // Moving the mouse here takes the focus out of a spin box and gives it to CalculateBtn, which
    // makes the box settle its typed text within its limits. The second point differs from the
    // first, so the pointer really moves over the frame even if it already rested at the first
    // point.
    QTest::mouseMove(Main()->GroupBox1, QPoint(300, 70));
    QTest::mouseMove(Main()->GroupBox1, QPoint(302, 72));
}

using vantrel::ui::test_driver::ModalActor;
using vantrel::ui::test_driver::NeverActivated;

// A step for the capacity calculator: types a number (if any) and presses
// Enter for OK, or Escape for Cancel.
std::function<void(QWidget*)> Answer(const QString& digits, bool ok = true) {
    // The digits and the flag are captured by value because the step runs later, when the dialog
    // opens, and by then the arguments of Answer are gone. A failed QVERIFY leaves only this step:
    // the test is marked failed, but the code that opened the dialog carries on.
    return [digits, ok](QWidget* modal) {
        QVERIFY(qobject_cast<CalculatorDialog*>(modal));
        // An empty string presses the key on an untouched dialog, which is how a test confirms a
        // capacity of zero.
        if (!digits.isEmpty())
            QTest::keyClicks(modal, digits);
        QTest::keyClick(modal, ok ? Qt::Key_Return : Qt::Key_Escape);
    };
}

// The state a box shows: black at rest, or the colour that fills it.
QColor BoxState(QLabel* label) {
    return label->autoFillBackground() ? label->palette().color(QPalette::Window) : Black;
}

// Builds the expected text of a hint, whose lines are separated by CR LF. The tool tip of the same
// field uses a plain line feed, so this helper does not suit tool tips. An empty string in the
// list gives a blank line.
QString Lines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

// The results as they look before the first plan.
void ExpectNoResults() {
    // Shared by the start-up and the reset test, so both states are held to the same look. A
    // failing check returns from this helper alone; the calling test goes on with its next line
    // although it is already marked failed.
    for (QLabel* field :
         {Main()->Results().SEdit1(), Main()->Results().SEdit3(), Main()->Results().SEdit4(),
          Main()->Results().SEdit5(), Main()->Results().StaticText1()}) {
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        QVERIFY2(TResultDisplay::HintOf(field).isEmpty(), qPrintable(field->objectName()));
    }
    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage:"));
    for (LedNumber* led : {Main()->Results().ConstantBitrate(), Main()->Results().AverageBitrate(),
                           Main()->Results().MinimumBitrate(), Main()->Results().MaximumBitrate()})
        QVERIFY2(!led->isEnabled(), qPrintable(led->objectName()));
    QCOMPARE(Main()->Results().Gauge1()->progress(), 0);
    // The gauge keeps its full scale of 9800 and its red colour even with no plan, so an empty
    // gauge is told apart by zero progress and the missing percentage text.
    QCOMPARE(Main()->Results().Gauge1()->maxValue(), 9800);
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), Red);
    QVERIFY(!Main()->Results().Gauge1()->showText());
    QVERIFY(!Main()->TunerBtn->isEnabled());
    QVERIFY(!Main()->DiskSizeCalculatorBtn->isEnabled());
}

// The base case: DVD-5, two hours of video and of audio at 192 kbit/s, the
// settings' defaults for the rest.
// What the user typed for a project and its rate, as the main window shows
// them.
struct TTypedProject {
    QString Audio;
    double Rate, Menus, Margin, VTSs, Multiplex;
    int Bitrate;
    bool operator==(const TTypedProject&) const = default;
};

char* toString(const TTypedProject& p) {
    return QTest::toString(QStringLiteral("%1 / %2 / menus %3 / margin %4 / VTSs %5 / %6 / %7")
                               .arg(p.Audio)
                               .arg(p.Rate)
                               .arg(p.Menus)
                               .arg(p.Margin)
                               .arg(p.VTSs)
                               .arg(p.Multiplex)
                               .arg(p.Bitrate));
}

// The base case: DVD-5, two hours of video and of audio at 192 kbit/s, the
// settings' defaults for the rest.
void EnterBaseCase() {
    // The target comes first because picking it fills in the safety factor and the menu and title
    // set counts. Typing the video hours last also sets the audio time to two hours, since video
    // time is copied to audio time; a test that needs different times has to type the audio time
    // after this.
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->AudioBitRate, Dolby10);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpShowsAnEmptyProject();
    void fadesInWithoutBeingActivated();
    void everyControlSitsWhereDesigned();
    void pictureButtonsShowTheirFilesAtTheirSides();
    void pickingDvd5ShowsCapacityAndDiscDefaults();
    void otherTargetsClearDiscDefaults();
    void videoTimeIsCopiedToAudioTimeOnly();
    void typedMinutesCountAsTypedUntilFocusLeaves();
    void userDefinedCapacityOk();
    void userDefinedCapacityComputedWithDecimals();
    void userDefinedCapacityOkWithZeroAsksAgain();
    void userDefinedCapacityCancel();
    void togglesFlipOnPressAndRestoreOnRelease();
    void resetKeepsDvdRomDataAndUntouchedAudioTime();
    void dvdRomDataCannotGoBelowZero();
    void closingSettingsKeepsTheProjectUnlessADefaultChanged();
    void audioListAndRateStayInStep();
    void slideCountAndDurationStayInStep();

    void baseCaseResults();
    void structureWarningFollowsTheAllowance();
    void zeroVideoTimeShowsFaultState();
    void targetWithoutVideoTimeShowsStorage();
    void resetLooksLikeStartUp();
    void calculatorOpensOverTheTargetList();
    void audioOverfillingCdRDoesNotFit();
    void noTargetOnlyRewritesCaptionAndHints();
    void relativeQualityReferenceFillsGauge();
    void rateColourThresholds();
    void holdingVbrLedsMovesGauge();
    void dvdRomDataCountsInTheFit();
    void subtitlesRaiseStreamCount();
    void tweakButtonOpensAndClosesTuner();
    void exitClosesTunerAndFadesOut();
    void discButtonOpensTheOneDiscWindow();
    void exitAsksTheDiscWindowFirst();
    void aProjectFileOpensInTheDiscWindow();
    void focusedButtonsTakeReturn();
    void teardownWhileTheAudioTextIsEditedRunsNoHandler();
    void teardownWithAFocusedSpinEditInEachWindow_data();
    void teardownWithAFocusedSpinEditInEachWindow();
};

void MainWindowTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    // The expected texts use a comma between thousands and a point for decimals, as in
    // 4,700,000,000 and 4.38. Without a fixed default locale they would depend on the machine that
    // runs the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void MainWindowTest::init() {
    // Shows the windows for every test, so a test that needs to watch the showing itself has to
    // build them again, as fadesInWithoutBeingActivated does.
    Windows().CreateAndShow();
}

void MainWindowTest::cleanup() {
    // The teardown tests have already destroyed the windows when this runs, so Destroy has to
    // accept a call with nothing left to destroy.
    Windows().Destroy();
}

void MainWindowTest::fadesInWithoutBeingActivated() {
    // Builds the windows without showing them, so the event filter and the opacity recorder are
    // both in place before show() starts the fade. Installed any later, they could miss the
    // activation or the first painted steps.
    Windows().Create();
    NeverActivated never;
    Main()->installEventFilter(&never);
    vantrel::ui::test_driver::PaintedOpacities painted(Main());
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main()));
    // Faded in: fully opaque, and every step of the fade was on screen.
    QTRY_COMPARE(Main()->windowOpacity(), 1.0);
    // The count covers the steps between the two ends of the fade. A fade that jumped straight to
    // opaque would still pass the opacity check above but would fail here.
    QCOMPARE(painted.Between(), 15);
}

void MainWindowTest::startUpShowsAnEmptyProject() {
    QCOMPARE(Main()->size(), QSize(674, 356));
    QCOMPARE(Main()->windowTitle(), ByteAlignedCaption);
    QCOMPARE(Main()->windowOpacity(), 1.0);
    QCOMPARE(Main()->DiscType->currentText(), QStringLiteral("--- Select ---"));
    QCOMPARE(Main()->AudioBitRate->currentText(), QStringLiteral("0 Kb/s - No audio"));
    // Covers every spin box by its type instead of by name, so a new box has to start at zero as
    // well or this test fails. The object name in the message tells which one did not.
    for (SpinEdit* spin : Main()->findChildren<SpinEdit*>()) {
        QVERIFY2(spin->value() == 0, qPrintable(spin->objectName()));
    }
    QCOMPARE(Main()->SafetyFactor->text(), QStringLiteral("0.00"));
    ExpectNoResults();
    QVERIFY(!Main()->Results().VBRPanel()->isVisible());
    QVERIFY(!SettingsWindow()->isVisible());
    QVERIFY(!Tuner()->isVisible());
    // The button that holds the focus at start is CalculateBtn, the one that closes the window
    // when clicked. Other tests rely on the focus returning to it when it leaves a spin box.
    QCOMPARE(QApplication::focusWidget(), Main()->CalculateBtn);
    QCOMPARE(Main()->HelpFile(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kestrum.hlp")));
}

// Each row of the layout names one control or label of the window, and it
// sits there: labels without a width from their left edge, right-aligned ones
// up to their right edge, everything else in its full box.
// Every picture a button of the main and settings windows shows is a file
// at the side it shows it, at device pixel ratios 1 and 2: a button resized
// without a file of its new side would show its picture scaled, blurred.
void MainWindowTest::pictureButtonsShowTheirFilesAtTheirSides() {
    QList<QAbstractButton*> seen;
    for (QWidget* window :
         {static_cast<QWidget*>(Main()), static_cast<QWidget*>(SettingsWindow())}) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->icon().isNull())
                continue;
            const QSize shown = button->iconSize();
            const QString name = button->objectName() + '/' + button->parent()->objectName();
            QVERIFY2(shown.width() == shown.height(), qPrintable(name));
            const QList<QSize> files = button->icon().availableSizes();
            QVERIFY2(files.contains(shown), qPrintable(name));
            QVERIFY2(files.contains(2 * shown), qPrintable(name));
            seen.append(button);
        }
    }
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             Main()->ToggleKilobitSize, Main()->ToggleByteWordAlignment, Main()->TunerBtn,
             Main()->DiskSizeCalculatorBtn, Main()->HelpButton})
        QVERIFY2(seen.contains(button), qPrintable(button->objectName()));
    QVERIFY(seen.size() > 5); // and the settings window's number boxes
}

// Walks the layout table and compares each row with the real geometry of the widget of that name.
// Exactly one widget may carry the name: none means a row without a control, and two would leave
// it unclear which one is being measured.
void MainWindowTest::everyControlSitsWhereDesigned() {
    const QRect bevelTopLine(0, 302, 673, 2);
    for (const TControlRow& row : TForm1::Layout()) {
        const QString name = QString::fromLatin1(row.Name.data(), row.Name.size());
        const QList<QWidget*> found = Main()->findChildren<QWidget*>(name);
        QVERIFY2(found.size() == 1, qPrintable(name));
        const QRect at = found.front()->geometry();
        // Only labels whose row has a caption are checked for text. The width has to reach the
        // size hint, or the end of the caption would be cut off on screen.
        if (auto* label = qobject_cast<QLabel*>(found.front()); label && row.Caption[0]) {
            QCOMPARE(label->text(), QString::fromUtf8(row.Caption));
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
        }
        // This line has its own expected rectangle, so it is tested before the general cases; its
        // row in the table is not compared.
        if (name == QLatin1String("Bevel2")) {
            QCOMPARE(at, bevelTopLine);
        } else if (row.Width == 0) {
            QCOMPARE(at.topLeft(), QPoint(row.Left, row.Top));
        } else if (row.Look & TLook::Right) {
            // Only the right edge is fixed, and the width may exceed the row's. A row with Left
            // 400 and Width 100, for example, accepts a label 120 wide at x 380, because both end
            // at 500.
            QVERIFY2(at.x() + at.width() == row.Left + row.Width, qPrintable(name));
            QVERIFY2(at.width() >= row.Width, qPrintable(name));
        } else {
            const int height = row.Height > 0 ? row.Height : LabelHeight;
            QCOMPARE(at, QRect(row.Left, row.Top, row.Width, height));
        }
    }
    // The right-aligned usage label grows to the left with its text.
    EnterBaseCase();
    // The plan turns the caption from "Predicted Usage:" into one with a percentage, which is
    // wider. The right edge has to stay at 545, so the extra width can only come from moving the
    // left edge.
    QCOMPARE(Main()->Results().PULabel()->x() + Main()->Results().PULabel()->width(), 545);
    QVERIFY(Main()->Results().PULabel()->width() >=
            Main()->Results().PULabel()->sizeHint().width());
    // The window's background is the platform's menu colour.
    QCOMPARE(Main()->palette().color(QPalette::Window),
             QApplication::palette("QMenu").color(QPalette::Window));
}

// A disc target does more than set the capacity: it also fills in the safety factor, one menu, one
// title set and the multiplexing overhead. The safety factor is shown in percent but kept as a
// fraction, so 1.00 in the box is 0.01 in the state. The audio choice stays at no audio.
void MainWindowTest::pickingDvd5ShowsCapacityAndDiscDefaults() {
    Pick(Main()->DiscType, Dvd5);
    QCOMPARE(Main()->DiscType->currentText(), QStringLiteral("DVD-5  (4.700 Gb) (SS/SL)"));
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("4,700,000,000 bytes "));
    QCOMPARE(State().Capacity, 4700000000.0);
    QCOMPARE(Main()->SafetyFactor->text(), QStringLiteral("1.00"));
    QCOMPARE(Main()->MenuCount->text(), QStringLiteral("1"));
    QCOMPARE(Main()->VTSCount->text(), QStringLiteral("1"));
    QCOMPARE(State().MultiplexFraction, 0.015);
    QCOMPARE(State().SafetyFraction, 0.01);
    QCOMPARE(Main()->AudioBitRate->currentText(), QStringLiteral("0 Kb/s - No audio"));
    QCOMPARE(Main()->AudioKBR->value(), 0.0);
}

// Starts from DVD-5 on purpose, so that there are defaults to clear. The capacity checks out as
// 702 x 1,048,576 = 736,100,352 bytes.
void MainWindowTest::otherTargetsClearDiscDefaults() {
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->DiscType, CdR702Overburn);
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("736,100,352 bytes "));
    QCOMPARE(Main()->SafetyFactor->text(), QStringLiteral("0.00"));
    QCOMPARE(Main()->MenuCount->text(), QStringLiteral("0"));
    QCOMPARE(Main()->VTSCount->text(), QStringLiteral("0"));
    // The overhead of the previous disc target stays.
    QCOMPARE(State().MultiplexFraction, 0.015);
}

// The copy goes one way. One hour and thirty minutes of video gives 5,400 seconds for both;
// changing the audio minutes to 45 gives 3,600 + 2,700 = 6,300 seconds of audio and leaves the
// video alone.
void MainWindowTest::videoTimeIsCopiedToAudioTimeOnly() {
    Pick(Main()->DiscType, Dvd5);
    Type(Main()->VideoTimeHours, QStringLiteral("1"));
    Type(Main()->VideoTimeMinutes, QStringLiteral("30"));
    QCOMPARE(Main()->AudioTimeHours->text(), QStringLiteral("1"));
    QCOMPARE(Main()->AudioTimeMinutes->text(), QStringLiteral("30"));
    QCOMPARE(Main()->AudioTimeSeconds->text(), QStringLiteral("0"));
    QCOMPARE(State().VideoSeconds, 5400.0);
    QCOMPARE(State().AudioSeconds, 5400.0);

    Type(Main()->AudioTimeMinutes, QStringLiteral("45"));
    QCOMPARE(Main()->VideoTimeMinutes->text(), QStringLiteral("30"));
    QCOMPARE(State().VideoSeconds, 5400.0);
    QCOMPARE(State().AudioSeconds, 6300.0);
}

// While the focus stays in the box, 75 minutes is accepted beyond the limit of 59 and counts as 75
// x 60 = 4,500 seconds. Once the focus leaves, the box falls back to 59 and the state follows with
// 3,540 seconds, so both the text and the recalculation have to happen on leaving.
void MainWindowTest::typedMinutesCountAsTypedUntilFocusLeaves() {
    Pick(Main()->DiscType, Dvd5);
    Type(Main()->VideoTimeMinutes, QStringLiteral("75"));
    QCOMPARE(Main()->VideoTimeMinutes->text(), QStringLiteral("75"));
    QCOMPARE(State().VideoSeconds, 4500.0);
    // The audio field takes the value by program, so within its limit.
    QCOMPARE(Main()->AudioTimeMinutes->text(), QStringLiteral("59"));
    QCOMPARE(QApplication::focusWidget(), Main()->VideoTimeMinutes->lineEdit());

    MoveOverEmptyFrame();
    QCOMPARE(QApplication::focusWidget(), Main()->CalculateBtn);
    QCOMPARE(Main()->VideoTimeMinutes->text(), QStringLiteral("59"));
    QCOMPARE(State().VideoSeconds, 3540.0);
}

void MainWindowTest::userDefinedCapacityOk() {
    // The two answers are used in order, one for each opening of the dialog. The actor has to
    // exist before the pick, because the pick does not return until the dialog has closed.
    ModalActor actor({Answer(QStringLiteral("1234567890")), Answer(QStringLiteral("2000"))});
    Pick(Main()->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Main()->DiscType->currentIndex(), UserDefinedTarget);
    QCOMPARE(State().Capacity, 1234567890.0);
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("1,234,567,890 bytes "));
    QVERIFY(Main()->DiskSizeCalculatorBtn->isEnabled());
    // The dialog is as wide as the target list it is placed over.
    QCOMPARE(Main()->Calculator()->width(), Main()->DiscType->width());

    // Leaving the entry with the arrow keys and coming back asks nothing and
    // keeps the capacity of the entry passed on the way.
    Main()->DiscType->setFocus();
    QTest::keyClick(Main()->DiscType, Qt::Key_Up);
    QTest::keyClick(Main()->DiscType, Qt::Key_Down);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Main()->DiscType->currentIndex(), UserDefinedTarget);
    // This is the capacity of the entry just above the user-defined one, left over from the step
    // up. The step down selects the user-defined entry again without replacing the capacity.
    QCOMPARE(State().Capacity, 4294262784.0);

    // Opening and closing the list clears the answer, so picking the entry
    // there asks again.
    Pick(Main()->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 2);
    QCOMPARE(State().Capacity, 2000.0);
}

// The calculator computes with the decimals it shows, and the capacity it
// answers is taken whole, fraction of a byte and all, as a typed one is.
void MainWindowTest::userDefinedCapacityComputedWithDecimals() {
    ModalActor actor({Answer(QStringLiteral("4.7/3*1000000000="))});
    Pick(Main()->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(State().Capacity, 1566666666.66667);
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("1,566,666,667 bytes "));
}

// Confirming an untouched dialog gives zero, which is not accepted as a capacity. The dialog opens
// again within the same pick, so one pick accounts for two openings and only the second answer
// reaches the state.
void MainWindowTest::userDefinedCapacityOkWithZeroAsksAgain() {
    ModalActor actor({Answer(QString()), Answer(QStringLiteral("123456"))});
    Pick(Main()->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 2);
    QCOMPARE(State().Capacity, 123456.0);
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("123,456 bytes "));
}

// The typed 42 is dropped with the cancel. The selection goes to the "--- Select ---" entry and
// not back to DVD-5, so the capacity becomes 0 and the calculator button is disabled.
void MainWindowTest::userDefinedCapacityCancel() {
    Pick(Main()->DiscType, Dvd5);
    ModalActor actor({Answer(QStringLiteral("42"), false)});
    Pick(Main()->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Main()->DiscType->currentText(), QStringLiteral("--- Select ---"));
    QCOMPARE(State().Capacity, 0.0);
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("0 bytes "));
    QCOMPARE(Main()->AudioBitRate->currentText(), QStringLiteral("0 Kb/s - No audio"));
    QVERIFY(!Main()->DiskSizeCalculatorBtn->isEnabled());
}

void MainWindowTest::togglesFlipOnPressAndRestoreOnRelease() {
    EnterBaseCase();
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 4896);

    QTest::mousePress(Main()->ToggleKilobitSize, Qt::LeftButton);
    QCOMPARE(Windows().App().Settings().KilobitSize, 1);
    QVERIFY(Main()->windowTitle().contains(QStringLiteral("(1 Kilobit = 1024 bits)")));
    QCOMPARE(State().BitsPerKilobit, 1024.0);
    QTest::mouseRelease(Main()->ToggleKilobitSize, Qt::LeftButton);
    QCOMPARE(Windows().App().Settings().KilobitSize, 0);
    QCOMPARE(Main()->windowTitle(), ByteAlignedCaption);
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 4896);

    // Any mouse button does it.
    QTest::mousePress(Main()->ToggleByteWordAlignment, Qt::RightButton);
    QVERIFY(Windows().App().Settings().WordAlign);
    QVERIFY(Main()->windowTitle().endsWith(QStringLiteral("Bitrates are Word-Aligned.")));
    QCOMPARE(State().MaxVideoBitrate, 9600.0);
    QTest::mouseRelease(Main()->ToggleByteWordAlignment, Qt::RightButton);
    QVERIFY(!Windows().App().Settings().WordAlign);
    QCOMPARE(State().MaxVideoBitrate, 9608.0);

    // A double click flips four times and so ends where it began.
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(Main()->ToggleByteWordAlignment, Qt::LeftButton);
        QTest::mouseRelease(Main()->ToggleByteWordAlignment, Qt::LeftButton);
    }
    QVERIFY(!Windows().App().Settings().WordAlign);
    QCOMPARE(Main()->windowTitle(), ByteAlignedCaption);
}

void MainWindowTest::resetKeepsDvdRomDataAndUntouchedAudioTime() {
    // The 45 audio minutes are typed after the video hours, so the audio time mixes a copied value
    // with one the user entered. The reset then has to treat the two parts differently.
    Pick(Main()->DiscType, Dvd5);
    Type(Main()->DVDRomData, QStringLiteral("500"));
    Type(Main()->VideoTimeHours, QStringLiteral("1"));
    Type(Main()->AudioTimeMinutes, QStringLiteral("45"));
    QCOMPARE(Main()->AudioTimeHours->text(), QStringLiteral("1"));

    QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton);
    QCOMPARE(Main()->DiscType->currentText(), QStringLiteral("--- Select ---"));
    QCOMPARE(Main()->DVDRomData->text(), QStringLiteral("500"));
    // The hours followed the video time back to 0; the minutes had no video
    // minutes to follow and stay.
    QCOMPARE(Main()->AudioTimeHours->text(), QStringLiteral("0"));
    QCOMPARE(Main()->AudioTimeMinutes->text(), QStringLiteral("45"));
    QCOMPARE(Main()->VideoTimeHours->text(), QStringLiteral("0"));
    QCOMPARE(Main()->SafetyFactor->text(), QStringLiteral("0.00"));
    QCOMPARE(Main()->VTSCount->text(), QStringLiteral("0"));
    QCOMPARE(State().MultiplexFraction, 0.0);
    for (QLabel* field : {Main()->Results().SEdit1(), Main()->Results().SEdit3(),
                          Main()->Results().SEdit4(), Main()->Results().SEdit5()})
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));

    // The capacity went with the target: a video time computes nothing.
    QCOMPARE(State().Capacity, 0.0);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
    QVERIFY(Main()->Results().SEdit4()->text().isEmpty());
    QVERIFY(!Main()->Results().ConstantBitrate()->isEnabled());
}

// Negative data would hand the video more bytes than the disc has; the
// field keeps a minimum of 0 and no upper limit.
void MainWindowTest::dvdRomDataCannotGoBelowZero() {
    Pick(Main()->DiscType, Dvd5);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
    // Kept as the reference rate for zero data. After the refused minus sign the box holds 5, so 0
    // is typed again before the rate is compared with it.
    const double rate = State().RecommendedBitrate;

    QTest::keyClick(Main()->DVDRomData->lineEdit(), Qt::Key_Down);
    QCOMPARE(Main()->DVDRomData->text(), QStringLiteral("0"));
    Type(Main()->DVDRomData, QStringLiteral("-5"));
    QCOMPARE(Main()->DVDRomData->text(), QStringLiteral("5")); // the minus sign is refused
    Type(Main()->DVDRomData, QStringLiteral("0"));
    QCOMPARE(State().RecommendedBitrate, rate);

    Type(Main()->DVDRomData, QStringLiteral("3000000000"));
    MoveOverEmptyFrame();
    QCOMPARE(Main()->DVDRomData->text(), QStringLiteral("3000000000"));
    // The field counts units of 1024 x 1024 bytes. The product is about 3.1 x 10^15, below 2^53,
    // so a double holds it exactly and the subtraction loses nothing. What remains is the 1%
    // reserve of 47,000,000 bytes plus 356,000 bytes of other storage.
    QCOMPARE(State().NonVideoStorage - 3000000000.0 * 1024 * 1024, 47356000.0);
}

// Closing the settings window applies a target's default again only where
// the settings changed it; whatever else the user typed stays.
void MainWindowTest::closingSettingsKeepsTheProjectUnlessADefaultChanged() {
    const auto now = [] {
        return TTypedProject{Main()->AudioBitRate->currentText(),
                             Main()->AudioKBR->value(),
                             Main()->MenuCount->value(),
                             Main()->SafetyFactor->value(),
                             Main()->VTSCount->value(),
                             State().MultiplexFraction,
                             Main()->Results().ConstantBitrate()->value()};
    };
    // Opens the settings window, runs `edit` in it and closes it by OK or,
    // with `titleBar`, as its title bar's close button does.
    const auto settings = [](std::function<void()> edit, bool titleBar = false) {
        ModalActor actor({[&](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(SettingsWindow()));
            edit();
            if (titleBar)
                SettingsWindow()->close();
            else
                QTest::mouseClick(SettingsWindow()->OKBtn, Qt::LeftButton);
        }});
        QTest::mouseClick(Main()->Settings, Qt::LeftButton);
        QCOMPARE(actor.Openings(), 1);
    };

    Pick(Main()->DiscType, Dvd5);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
    Type(Main()->AudioKBR, QStringLiteral("448"));
    Type(Main()->MenuCount, QStringLiteral("3"));
    Type(Main()->VTSCount, QStringLiteral("2"));
    Type(Main()->SafetyFactor, QStringLiteral("2"));
    TTypedProject expected{"448 Kb/s - No audio", 448, 3, 2, 2, 0.015, 4592};
    QCOMPARE(now(), expected);
    settings([] {});
    QCOMPARE(now(), expected);
    settings([] {}, /*titleBar=*/true);
    QCOMPARE(now(), expected);
    // Defaults changed back to what they were are no change either.
    settings([] {
        Type(SettingsWindow()->DefaultMenuCount, QStringLiteral("6"));
        Type(SettingsWindow()->DefaultMenuCount, QStringLiteral("1"));
    });
    QCOMPARE(now(), expected);

    settings([] { Type(SettingsWindow()->DefaultMenuCount, QStringLiteral("200")); });
    expected.Menus = 200;
    expected.Bitrate = Main()->Results().ConstantBitrate()->value();
    QVERIFY(expected.Bitrate < 4592);
    QCOMPARE(now(), expected);

    settings([] { Pick(SettingsWindow()->AudioBitRate, Dolby51); });
    expected.Audio = "448 Kb/s - Dolby 5.1";
    QCOMPARE(now(), expected);

    settings([] {
        Type(SettingsWindow()->DefaultSafetyFactor, QStringLiteral("3"));
        Type(SettingsWindow()->MultiplexOverhead, QStringLiteral("2"));
    });
    expected.Margin = 3;
    expected.Multiplex = 0.02;
    expected.Bitrate = Main()->Results().ConstantBitrate()->value();
    QCOMPARE(now(), expected);
    QCOMPARE(State().SafetyFraction, 0.03);

    // A target of the other group takes no margin, menus or overhead from
    // the settings, so their change leaves it as typed.
    Pick(Main()->DiscType, CdR702Overburn);
    Type(Main()->MenuCount, QStringLiteral("2"));
    expected = now();
    settings([] {
        Type(SettingsWindow()->DefaultMenuCount, QStringLiteral("4"));
        Type(SettingsWindow()->DefaultSafetyFactor, QStringLiteral("1"));
        Type(SettingsWindow()->MultiplexOverhead, QStringLiteral("1"));
    });
    QCOMPARE(now(), expected);
}

// The list and the rate box are two views of one value: a pick sets the box, and a typed rate
// rewrites the number in the list's text while the format name stays. A rate of 400 kbit/s is
// 400,000 / 8 = 50,000 bytes per second.
void MainWindowTest::audioListAndRateStayInStep() {
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->AudioBitRate, Dolby51);
    QCOMPARE(Main()->AudioKBR->value(), 448.0);
    QCOMPARE(Main()->AudioBitRate->currentText(), QStringLiteral("448 Kb/s - Dolby 5.1"));

    // Typed characters never reach the text; the list opens instead.
    Main()->AudioBitRate->setFocus();
    QTest::keyClicks(Main()->AudioBitRate, QStringLiteral("x9"));
    QTest::keyClick(Main()->AudioBitRate, Qt::Key_Backspace);
    QTRY_VERIFY(Main()->AudioBitRate->view()->isVisible());
    // The list is closed again before going on, since an open popup would take the input meant for
    // the rate box.
    Main()->AudioBitRate->hidePopup();
    QCOMPARE(Main()->AudioBitRate->currentText(), QStringLiteral("448 Kb/s - Dolby 5.1"));

    Type(Main()->AudioKBR, QStringLiteral("400"));
    QCOMPARE(Main()->AudioBitRate->currentText(), QStringLiteral("400 Kb/s - Dolby 5.1"));
    QCOMPARE(State().AudioBytesPerSecond, 50000.0);
}

// A count above zero needs a duration, so typing 3 slides raises the duration from 0 to 1, and a
// count of 0 takes it back to 0. Storage is the count times the size of one slide, and that size
// depends on the duration: 104,096 bytes at 1 and 102,896 at 255.
void MainWindowTest::slideCountAndDurationStayInStep() {
    Pick(Main()->DiscType, Dvd5);
    Type(Main()->SlideCount, QStringLiteral("3"));
    QCOMPARE(Main()->SlideDuration->text(), QStringLiteral("1"));
    QCOMPARE(State().SlideStorage, 3 * (100000.0 + 4096));

    Type(Main()->SlideDuration, QStringLiteral("255"));
    QCOMPARE(State().SlideStorage, 3 * (100000.0 + 2896));

    // The up arrow of the count runs the count's change first.
    QToolButton* up = nullptr;
    // The arrow buttons are found by the direction they show. The QVERIFY after the loop stops the
    // test before a null button could be clicked.
    for (QToolButton* b : Main()->SlideCount->findChildren<QToolButton*>()) {
        if (b->arrowType() == Qt::UpArrow)
            up = b;
    }
    QVERIFY(up);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(Main()->SlideCount->text(), QStringLiteral("4"));
    QCOMPARE(State().SlideStorage, 4 * (100000.0 + 2896));

    Type(Main()->SlideCount, QStringLiteral("0"));
    QCOMPARE(Main()->SlideDuration->text(), QStringLiteral("0"));
    QCOMPARE(State().SlideStorage, 0.0);
}

// ---------------------------------------------------------------------------
// Result display

void MainWindowTest::baseCaseResults() {
    EnterBaseCase();
    QCOMPARE(Main()->windowTitle(), ByteAlignedCaption);
    QCOMPARE(TResultDisplay::HintOf(Main()->Results().SEdit1()),
             Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    QCOMPARE(Main()->Results().SEdit1()->toolTip(),
             QStringLiteral("4,589,844 Kbytes \n4,482 Mbytes\n4.38 Gbytes\n(4.7 Gb)"));
    QCOMPARE(Main()->Results().SEdit3()->text(), QStringLiteral("172,800,000 bytes "));
    QCOMPARE(TResultDisplay::HintOf(Main()->Results().SEdit3()),
             Lines({"168,750 Kbytes ", "165 Mbytes"}));
    QCOMPARE(Main()->Results().StaticText1()->text(), QStringLiteral("47,000,000 bytes "));

    for (LedNumber* led :
         {Main()->Results().ConstantBitrate(), Main()->Results().AverageBitrate()}) {
        QVERIFY(led->isEnabled());
        QCOMPARE(led->displayText(), QStringLiteral("4896"));
        QCOMPARE(led->activeColor(), Lime);
    }
    QVERIFY(Main()->Results().MinimumBitrate()->isEnabled());
    QCOMPARE(Main()->Results().MinimumBitrate()->displayText(), QStringLiteral("2936"));
    QCOMPARE(Main()->Results().MinimumBitrate()->activeColor(), Lime);
    QVERIFY(Main()->Results().MaximumBitrate()->isEnabled());
    QCOMPARE(Main()->Results().MaximumBitrate()->displayText(), QStringLiteral("8568"));

    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage (98.90%):"));
    QCOMPARE(Main()->Results().SEdit4()->text(), QStringLiteral("4,648,244,000 bytes "));
    // The authored disc needs more than the multiplexing allowance.
    QCOMPARE(BoxState(Main()->Results().SEdit4()), Yellow);
    QCOMPARE(TResultDisplay::HintOf(Main()->Results().SEdit4()),
             Lines({"4,539,301 Kbytes ", "4,433 Mbytes", "4.33 Gbytes", "(4.64 Gb)", "",
                    "Includes an allowance of 65 Mbytes for Multiplexing Overhead.", "",
                    "At 4896 kbit/s the DVD-Video structure needs about 94.39 MB (2.06 %); the "
                    "allowance is 68.69 MB (1.50 %): raise Multiplex Overhead to 2.07 % or the "
                    "safety margin"}));
    QCOMPARE(Main()->Results().SEdit5()->text(), QStringLiteral("4,406,400,000 bytes "));
    QCOMPARE(TResultDisplay::HintOf(Main()->Results().SEdit5()),
             Lines({"4,303,125 Kbytes ", "4,202 Mbytes", "4.1 Gbytes", "(4.4 Gb)"}));

    QCOMPARE(Main()->Results().Gauge1()->maxValue(), 9800);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);
    QVERIFY(Main()->Results().Gauge1()->showText());
    QCOMPARE(Main()->Results().Gauge1()->percentText(), QStringLiteral("49%"));
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), QColor(0xC0, 0xDC, 0xC0));
    QVERIFY(Main()->TunerBtn->isEnabled());
    QVERIFY(!Main()->DiskSizeCalculatorBtn->isEnabled());
}

// While the multiplexing allowance is short of what the authored disc's
// structure needs, the usage box is in the reserve's yellow, its hint and
// what a screen reader hears carry the warning, and Ctrl+C copies it; the
// Multiplex Overhead it names, typed into the settings window, ends it.
void MainWindowTest::structureWarningFollowsTheAllowance() {
    QLabel* usage = Main()->Results().SEdit4();
    const auto spoken = [usage] {
        return QAccessible::queryAccessibleInterface(usage)->text(QAccessible::Name);
    };
    const auto copied = [] {
        Main()->CalculateBtn->setFocus(Qt::OtherFocusReason);
        QApplication::clipboard()->clear();
        QTest::keyClick(Main()->CalculateBtn, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    };
    EnterBaseCase();
    const QString figures = usage->text();
    const QString percent = Main()->Results().PULabel()->text();
    const QRegularExpression raise(QStringLiteral("raise Multiplex Overhead to ([0-9.]+) %"));
    const QRegularExpressionMatch inHint = raise.match(TResultDisplay::HintOf(usage));
    QVERIFY2(inHint.hasMatch(), qPrintable(TResultDisplay::HintOf(usage)));
    const QString warning = TResultDisplay::HintOf(usage).section(QStringLiteral("\r\n"), -1);
    QVERIFY(warning.startsWith(QStringLiteral("At 4896 kbit/s the DVD-Video structure needs")));
    QCOMPARE(BoxState(usage), Yellow);
    QCOMPARE(usage->palette().color(QPalette::WindowText), Black);
    QCOMPARE(spoken(), QStringLiteral("Predicted Usage: 4,648,244,000 bytes. ") + warning);
    QVERIFY2(copied().contains(inHint.captured(0)), qPrintable(inHint.captured(0)));
    // The warning changes no figure.
    QCOMPARE(figures, QStringLiteral("4,648,244,000 bytes "));
    QCOMPARE(percent, QStringLiteral("Predicted Usage (98.90%):"));

    ModalActor actor({[&](QWidget*) {
        Type(SettingsWindow()->MultiplexOverhead, inHint.captured(1));
        QTest::mouseClick(SettingsWindow()->OKBtn, Qt::LeftButton);
    }});
    QTest::mouseClick(Main()->Settings, Qt::LeftButton);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(State().MultiplexFraction, inHint.captured(1).toDouble() / 100);
    QCOMPARE(BoxState(usage), Black);
    QCOMPARE(usage->palette().color(QPalette::WindowText), Black);
    QVERIFY2(!TResultDisplay::HintOf(usage).contains(QStringLiteral("structure")),
             qPrintable(TResultDisplay::HintOf(usage)));
    QCOMPARE(spoken(), QStringLiteral("Predicted Usage: ") + usage->text().trimmed());
    QVERIFY(!copied().contains(QStringLiteral("raise Multiplex Overhead")));
}

void MainWindowTest::zeroVideoTimeShowsFaultState() {
    EnterBaseCase();
    Type(Main()->VideoTimeHours, QStringLiteral("0"));
    Type(Main()->AudioTimeHours, QStringLiteral("2"));
    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage:"));
    QCOMPARE(Main()->Results().SEdit4()->text(), QStringLiteral("173,156,000 bytes "));
    QCOMPARE(BoxState(Main()->Results().SEdit4()), Black);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 0);
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), Red);
    // The rate displays keep what they showed.
    QVERIFY(Main()->Results().ConstantBitrate()->isEnabled());
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 4896);
    QVERIFY(Main()->TunerBtn->isEnabled());
    QCOMPARE(Main()->Results().SEdit5()->text(), QStringLiteral("4,406,400,000 bytes "));
    QVERIFY(TResultDisplay::HintOf(Main()->Results().SEdit5()).isEmpty());
    // Figures computed before the rate are current.
    QCOMPARE(Main()->Results().SEdit3()->text(), QStringLiteral("172,800,000 bytes "));
    QCOMPARE(Main()->Results().StaticText1()->text(), QStringLiteral("47,000,000 bytes "));
    QCOMPARE(TResultDisplay::HintOf(Main()->Results().SEdit1()),
             Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
}

// A user-defined capacity picked before any video time: the reserve shows
// at once, and the audio bytes of a project with no time yet.
void MainWindowTest::targetWithoutVideoTimeShowsStorage() {
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->AudioBitRate, Dolby10);
    // With a rate but no time the audio size is a real result of zero and is shown as such; the
    // field is not left blank as it is at start-up. The reserve needs the capacity alone: 1% of
    // 4,700,000,000 is 47,000,000, and 2% doubles it.
    QCOMPARE(Main()->Results().SEdit3()->text(), QStringLiteral("0 bytes "));
    QCOMPARE(Main()->Results().StaticText1()->text(), QStringLiteral("47,000,000 bytes "));
    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage:"));
    Type(Main()->SafetyFactor, QStringLiteral("2"));
    QCOMPARE(Main()->Results().StaticText1()->text(), QStringLiteral("94,000,000 bytes "));
    Type(Main()->AudioTimeHours, QStringLiteral("2"));
    QCOMPARE(Main()->Results().SEdit3()->text(), QStringLiteral("172,800,000 bytes "));
    QVERIFY(!Main()->Results().ConstantBitrate()->isEnabled());
}

// After a plan, Reset brings every result back to its start-up look.
void MainWindowTest::resetLooksLikeStartUp() {
    EnterBaseCase();
    QRadioButton* vbr = Main()->EncodeType->button(1);
    // A radio button reacts to clicks on its indicator and text, not on its whole rectangle. A
    // point 6 pixels from the left edge lands on the indicator, where the default click in the
    // middle could miss on a wide button.
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    QVERIFY(Main()->Results().MinimumBitrate()->isEnabled());
    QVERIFY(Main()->TunerBtn->isEnabled());
    QVERIFY(Main()->Results().Gauge1()->showText());

    QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton);
    ExpectNoResults();
    QCOMPARE(Main()->windowTitle(), ByteAlignedCaption);
    // The VBR panel is the encoding's, which the reset leaves alone.
    QVERIFY(Main()->Results().VBRPanel()->isVisible());
}

// The calculator opens over the target list wherever the window has moved.
void MainWindowTest::calculatorOpensOverTheTargetList() {
    // Moves the window off its first position, so a dialog placed from coordinates remembered at
    // creation would open in the wrong spot and be noticed.
    const QPoint moved = Main()->pos() + QPoint(57, 31);
    Main()->move(moved);
    QTRY_COMPARE(Main()->pos(), moved);
    QPoint openedAt;
    int openedWidth = 0;
    ModalActor actor({[&](QWidget* modal) {
        // Position and width are recorded while the dialog is open and compared after the pick
        // returns. The step still has to answer the dialog, or the pick would not come back.
        openedAt = modal->pos();
        openedWidth = modal->width();
        Answer(QStringLiteral("1000"))(modal);
    }});
    Pick(Main()->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(openedAt, Main()->DiscType->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(openedWidth, Main()->DiscType->width());
}

void MainWindowTest::audioOverfillingCdRDoesNotFit() {
    EnterBaseCase();
    Pick(Main()->DiscType, CdR650);
    Pick(Main()->AudioBitRate, PcmAudio);
    QCOMPARE(State().Capacity, 681574400.0);
    for (LedNumber* led : {Main()->Results().ConstantBitrate(), Main()->Results().AverageBitrate(),
                           Main()->Results().MinimumBitrate(), Main()->Results().MaximumBitrate()})
        QVERIFY2(!led->isEnabled(), qPrintable(led->objectName()));
    QVERIFY(!Main()->TunerBtn->isEnabled());
    QVERIFY(!Main()->Results().Gauge1()->showText());
    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage (202.88%):"));
    QCOMPARE(Main()->Results().SEdit4()->text(), QStringLiteral("1,382,756,000 bytes "));
    QCOMPARE(BoxState(Main()->Results().SEdit4()), Red);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 0);
}

// Going back to the empty entry zeroes the capacity and clears the hints, but the numbers of the
// last plan stay on screen and enabled. The reset button is what clears them.
void MainWindowTest::noTargetOnlyRewritesCaptionAndHints() {
    EnterBaseCase();
    Pick(Main()->DiscType, 0);
    QCOMPARE(Main()->Results().SEdit1()->text(), QStringLiteral("0 bytes "));
    QCOMPARE(Main()->windowTitle(), ByteAlignedCaption);
    for (QLabel* field : {Main()->Results().SEdit1(), Main()->Results().SEdit3(),
                          Main()->Results().SEdit4(), Main()->Results().SEdit5()})
        QVERIFY2(TResultDisplay::HintOf(field).isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(Main()->Results().SEdit4()->text(), QStringLiteral("4,648,244,000 bytes "));
    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage (98.90%):"));
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 4896);
    QVERIFY(Main()->Results().ConstantBitrate()->isEnabled());
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);
}

void MainWindowTest::relativeQualityReferenceFillsGauge() {
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->AudioBitRate, Dolby10);
    Type(Main()->VideoTimeHours, QStringLiteral("1"));
    Type(Main()->VideoTimeMinutes, QStringLiteral("20"));
    const int rate = Main()->Results().ConstantBitrate()->value();
    // The rate has to lie above 6800 or the gauge could not fill up in the checks below. The exact
    // value does not matter to this test, so only a range is checked.
    QVERIFY2(rate > 6800 && rate <= 7938, qPrintable(QString::number(rate)));

    ModalActor actor({[](QWidget*) {
        QRadioButton* relative = SettingsWindow()->QualityReference->button(1);
        QTest::mouseClick(relative, Qt::LeftButton, {}, QPoint(6, relative->height() / 2));
        QCOMPARE(SettingsWindow()->QualityReference->index(), 1);
        QTest::mouseClick(SettingsWindow()->OKBtn, Qt::LeftButton);
    }});
    QTest::mouseClick(Main()->Settings, Qt::LeftButton);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Main()->Results().Gauge1()->maxValue(), 6800);
    // The gauge stops at its maximum although the rate is higher, so progress and percentage do
    // not run past 100%.
    QCOMPARE(Main()->Results().Gauge1()->progress(), 6800);
    QCOMPARE(Main()->Results().Gauge1()->percentText(), QStringLiteral("100%"));
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), Lime);
}

void MainWindowTest::rateColourThresholds() {
    // One hour of video alone on a user-defined capacity of exactly
    // rate x 450,000 bytes fits at exactly that rate.
    ModalActor actor({Answer(QStringLiteral("676800000")), Answer(QStringLiteral("673200000"))});
    // One kbit/s for an hour is 125 x 3,600 = 450,000 bytes, so 676,800,000 bytes give 1504 and
    // 673,200,000 give 1496. These are neighbouring multiples of 8 on either side of the point
    // where the display turns from green to red.
    Pick(Main()->DiscType, UserDefinedTarget);
    Type(Main()->VideoTimeHours, QStringLiteral("1"));
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 1504);
    QCOMPARE(Main()->Results().ConstantBitrate()->activeColor(), Lime);
    QCOMPARE(Main()->Results().AverageBitrate()->activeColor(), Lime);
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), QColor(0x80, 0x00, 0x00));
    QVERIFY(Main()->DiskSizeCalculatorBtn->isEnabled());

    // The button asks for a new capacity without changing the target, and the plan is recalculated
    // at once. It takes the second answer from the same actor.
    QTest::mouseClick(Main()->DiskSizeCalculatorBtn, Qt::LeftButton);
    QCOMPARE(actor.Openings(), 2);
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 1496);
    QCOMPARE(Main()->Results().ConstantBitrate()->activeColor(), Red);
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), Red);
}

// The minimum and maximum displays act while the mouse is held on them: the gauge moves to their
// value on the press and returns to the average of 4896 on the release.
void MainWindowTest::holdingVbrLedsMovesGauge() {
    EnterBaseCase();
    QRadioButton* vbr = Main()->EncodeType->button(1);
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    QVERIFY(Main()->Results().VBRPanel()->isVisible());

    QTest::mousePress(Main()->Results().MaximumBitrate(), Qt::LeftButton);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 8568);
    QTest::mouseRelease(Main()->Results().MaximumBitrate(), Qt::LeftButton);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);

    QTest::mousePress(Main()->Results().MinimumBitrate(), Qt::LeftButton);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 2936);
    QTest::mouseRelease(Main()->Results().MinimumBitrate(), Qt::LeftButton);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);
    // Only the position moved.
    QCOMPARE(Main()->Results().Gauge1()->maxValue(), 9800);
    QCOMPARE(Main()->Results().Gauge1()->foreColor(), QColor(0xC0, 0xDC, 0xC0));

    QRadioButton* cbr = Main()->EncodeType->button(0);
    QTest::mouseClick(cbr, Qt::LeftButton, {}, QPoint(6, cbr->height() / 2));
    QVERIFY(!Main()->Results().VBRPanel()->isVisible());
}

void MainWindowTest::dvdRomDataCountsInTheFit() {
    EnterBaseCase();
    Type(Main()->DVDRomData, QStringLiteral("500"));
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 4320);
    QCOMPARE(Main()->Results().PULabel()->text(), QStringLiteral("Predicted Usage (98.86%):"));
    // Within the capacity, short of the structure's need at the lower rate.
    QCOMPARE(BoxState(Main()->Results().SEdit4()), Yellow);
    QVERIFY(State().PredictedUsage <= State().Capacity);
}

// Entering subtitles raises the stream count from 0 to 1, and the limit for the video drops from
// 9608 to 9544, which is 64 less. Ten subtitles take 50,000 bytes, or 5,000 each.
void MainWindowTest::subtitlesRaiseStreamCount() {
    EnterBaseCase();
    Type(Main()->SubtitleCount, QStringLiteral("10"));
    QCOMPARE(Main()->SubtitleStreamCount->text(), QStringLiteral("1"));
    QCOMPARE(State().MaxVideoBitrate, 9544.0);
    QCOMPARE(State().SubtitleStorage, 50000.0);
    // The rate stays because the base plan has slack. Capacity less the 1% reserve is
    // 4,653,000,000 bytes, 4,756,000 more than the predicted usage, and the subtitles fit in that.
    QCOMPARE(Main()->Results().ConstantBitrate()->value(), 4896);
}

void MainWindowTest::tweakButtonOpensAndClosesTuner() {
    EnterBaseCase();
    bool sawOpen = false;
    // Has to be scheduled before the click below: that click does not return while the fine-tune
    // window is open, so the timer fires from inside its wait. The visibility is only stored here
    // and checked later, since a failed QVERIFY in the lambda would skip the click that ends the
    // wait.
    QTimer::singleShot(50, this, [&] {
        sawOpen = Tuner()->isVisible();
        // A second click on the button, inside its own wait, closes it.
        QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
    });
    QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
    QVERIFY(sawOpen);
    QVERIFY(!Tuner()->isVisible());
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);
}

// Found by the random user: destroying the windows moves the focus out of
// the audio list's edit, which commits its text; the handler recalculated
// with the settings window already gone.
void MainWindowTest::teardownWhileTheAudioTextIsEditedRunsNoHandler() {
    QLineEdit* edit = Main()->AudioBitRate->lineEdit();
    QVERIFY(edit);
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // An entry's own text, which the list takes when the edit loses focus.
    const int other = Main()->AudioBitRate->currentIndex() == 6 ? 5 : 6;
    edit->setText(Main()->AudioBitRate->itemText(other));
    QVERIFY(edit->hasFocus());
    // No pointer taken from a window may be used after this, so the check that follows asks
    // Windows() and not the edit.
    Windows().Destroy();
    QVERIFY(!Windows().Exists());
}

void MainWindowTest::teardownWithAFocusedSpinEditInEachWindow_data() {
    // The number is the index into the two arrays of the test, which list the windows and their
    // boxes in the same order as these rows.
    QTest::addColumn<int>("window");
    QTest::newRow("main window") << 0;
    QTest::newRow("settings window") << 1;
    QTest::newRow("fine-tune window") << 2;
}

// The window system reports activations late: a window that has just
// closed (the settings window after OK, the main window at Exit) can still
// be the active one, with the keyboard in one of its boxes and the text
// there edited. Tearing it down then moves the focus out of the box, which
// asks the box's validator about the text; the sanitizer build catches a
// box that answers with its state already gone.
void MainWindowTest::teardownWithAFocusedSpinEditInEachWindow() {
    QFETCH(int, window);
    QWidget* const windows[] = {Main(), SettingsWindow(), Tuner()};
    // Boxes that take a decimal point, which the validator checks against
    // the box's settings.
    SpinEdit* const boxes[] = {Main()->SafetyFactor, SettingsWindow()->DefaultSafetyFactor,
                               Tuner()->VideoKBytes};
    QWidget* w = windows[window];
    SpinEdit* box = boxes[window];
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Hiding comes before setActiveWindow, which makes the closed window the active one again. The
    // focus and the typing below therefore go to a window that is no longer visible.
    w->hide();
    // The activation reported after the closing.
    QApplication::setActiveWindow(w);
    box->setFocus(Qt::OtherFocusReason);
    // Selects the existing text so the typed 99.5 replaces it. The two comparisons that follow
    // make sure the box is still being edited when the windows go, since otherwise the teardown
    // would have nothing to trigger.
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("99.5"));
    QCOMPARE(QApplication::focusWidget(), box->lineEdit());
    QCOMPARE(box->text(), QStringLiteral("99.5"));
    Windows().Destroy();
    QVERIFY(!Windows().Exists());
}

void MainWindowTest::exitClosesTunerAndFadesOut() {
    EnterBaseCase();
    // Run as the program runs: the event loop ends when the main window
    // closes, here from inside the fine-tune window's wait.
    bool tunerWasOpen = false;
    // Both timers fire only once exec() runs. The first opens the fine-tune window and stays
    // inside its click while that window waits; the second fires during this wait and clicks
    // CalculateBtn, which closes the main window.
    QTimer::singleShot(0, this, [] { QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton); });
    QTimer::singleShot(50, this, [&] {
        tunerWasOpen = Tuner()->isVisible();
        QTest::mouseClick(Main()->CalculateBtn, Qt::LeftButton);
    });
    // A guard against hanging: if closing the main window does not end the event loop, it ends
    // after ten seconds with code 1, and the comparison with 0 fails.
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(tunerWasOpen);
    QVERIFY(!Tuner()->isVisible());
    QVERIFY(!Main()->isVisible());
    QCOMPARE(Main()->windowOpacity(), 0.0);
}

// The Disc button builds the disc window at its first click and brings the
// same window to the front at every later one, minimised or behind.
void MainWindowTest::discButtonOpensTheOneDiscWindow() {
    TAppWindows& app = Windows().App();
    QVERIFY(!app.BuiltDisc());
    QTest::mouseClick(Main()->DiscBtn, Qt::LeftButton);
    DiscWindow* disc = app.BuiltDisc();
    QVERIFY(disc && disc->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(disc));

    Main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Main()));
    QTest::mouseClick(Main()->DiscBtn, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(disc));
    disc->setWindowState(Qt::WindowMinimized);
    QTest::mouseClick(Main()->DiscBtn, Qt::LeftButton);
    QVERIFY(!(disc->windowState() & Qt::WindowMinimized));
    QCOMPARE(app.BuiltDisc(), disc);
    int discs = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        discs += qobject_cast<DiscWindow*>(w) != nullptr;
    QCOMPARE(discs, 1);
}

// Exit ends the program with the disc window; while the disc window keeps
// its unsaved project (its question answered Cancel), both stay open.
void MainWindowTest::exitAsksTheDiscWindowFirst() {
    QTest::mouseClick(Main()->DiscBtn, Qt::LeftButton);
    DiscWindow* disc = Windows().App().BuiltDisc();
    disc->Document().Edit(QStringLiteral("Rename"),
                          [](vantrel::TDiscProject& p) { p.SafetyFactor = 3; });
    QVERIFY(disc->Document().IsModified());
    const auto answer = [](QMessageBox::StandardButton button) {
        return [button](QWidget* modal) {
            auto* question = qobject_cast<QMessageBox*>(modal);
            QVERIFY(question);
            question->button(button)->click();
        };
    };
    {
        ModalActor cancel({answer(QMessageBox::Cancel)});
        QTest::mouseClick(Main()->CalculateBtn, Qt::LeftButton);
        QCOMPARE(cancel.Openings(), 1);
    }
    QVERIFY(disc->isVisible());
    QVERIFY(Main()->isVisible());
    QCOMPARE(Main()->windowOpacity(), 1.0);

    ModalActor discard({answer(QMessageBox::Discard)});
    QTimer::singleShot(0, this, [] { QTest::mouseClick(Main()->CalculateBtn, Qt::LeftButton); });
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(discard.Openings(), 1);
    QVERIFY(!disc->isVisible());
    QVERIFY(!Main()->isVisible());
}

// A project file opens in the disc window, shown over the main window; one
// that cannot be opened is named in a message and no disc window shows.
void MainWindowTest::aProjectFileOpensInTheDiscWindow() {
    const QTemporaryDir dir;
    const auto file = [&](const char* name, const char* text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0)
            return QString();
        return path;
    };
    const QString good = file("film.json", R"({"Format": 1, "target": "DVD-5",
        "titlesets": [{"titles": [{"name": "Film", "seconds": 5400}]}]})");
    const QString bad = file("bad.json", R"({"Format": 1, "target": "DVD-5", "titlesets": []})");
    QVERIFY(!good.isEmpty() && !bad.isEmpty());
    TAppWindows& app = Windows().App();

    for (const QString& path : {bad, dir.filePath(QStringLiteral("missing.json"))}) {
        QVERIFY(!app.OpenDiscProject(path));
        DiscWindow* disc = app.BuiltDisc();
        QVERIFY(!disc->isVisible());
        QTRY_VERIFY(disc->Note() && disc->Note()->isVisible());
        QVERIFY2(disc->Note()->text().contains(QFileInfo(path).fileName()),
                 qPrintable(disc->Note()->text()));
        QVERIFY(Main()->isVisible());
        disc->Note()->close();
    }

    QVERIFY(app.OpenDiscProject(good));
    DiscWindow* disc = app.BuiltDisc();
    QVERIFY(QTest::qWaitForWindowActive(disc));
    QCOMPARE(disc->Document().FilePath(), good);
    QCOMPARE(disc->Document().Project().TitleSets.at(0).Titles.at(0).Name, std::string("Film"));
}

// A focused button takes Return (and the keypad's Enter) as it takes Space;
// in a box Return does nothing, as the window has no default button.
void MainWindowTest::focusedButtonsTakeReturn() {
    EnterBaseCase();
    const auto focus = [](QWidget* target) {
        // The offscreen platform hands no activation back from a closed
        // modal window, as a desktop does.
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
    };

    ModalActor settings({[](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(SettingsWindow()));
        modal->close();
    }});
    focus(Main()->MenuCount->lineEdit());
    QTest::keyClick(Main()->MenuCount->lineEdit(), Qt::Key_Return);
    // Return in the menu count box must not open the settings. The actor is already in place at
    // this point, so a wrongly opened window would be counted and closed and would not block the
    // test.
    QCOMPARE(settings.Openings(), 0);
    focus(Main()->Settings);
    QTest::keyClick(Main()->Settings, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(settings.Openings(), 1);

    focus(Main()->TunerBtn);
    bool tunerOpened = false;
    // Queued before the key press, because the press does not return until the fine-tune window
    // closes. The timer runs inside that wait, notes that the window is open and closes it.
    QTimer::singleShot(0, this, [&] {
        tunerOpened = Tuner()->isVisible();
        Tuner()->close();
    });
    QTest::keyClick(Main()->TunerBtn, Qt::Key_Return);
    QVERIFY(tunerOpened);

    focus(Main()->ResetBtn);
    QTest::keyClick(Main()->ResetBtn, Qt::Key_Return);
    QCOMPARE(Main()->DiscType->currentIndex(), 0);
    QCOMPARE(Main()->VideoTimeHours->value(), 0.0);

    // This button closes the main window, so it has to be the last one tried.
    focus(Main()->CalculateBtn);
    QTest::keyClick(Main()->CalculateBtn, Qt::Key_Return);
    QVERIFY(!Main()->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
