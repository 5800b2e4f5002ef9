// The main window driven the way a user drives it: picks in the lists,
// typing, clicks, mouse presses and focus changes.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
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
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;

namespace {

const QString ByteAlignedCaption =
    "Vantrel - Version " + QString::fromUtf8(Version.data(), Version.size()) +
    ".            (1 Kilobit = 1000 bits)            Bitrates are Byte-Aligned.";

const QColor Lime(0x00, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Black(0x00, 0x00, 0x00);

constexpr int Dvd5 = 1;
constexpr int CdR650 = 12;
constexpr int CdR702Overburn = 15;
constexpr int Dolby10 = 6;   // "192 Kb/s - Dolby 1.0"
constexpr int Dolby51 = 10;  // "448 Kb/s - Dolby 5.1"
constexpr int PcmAudio = 12; // "1536 Kb/s - PCM Audio"

using vantrel::ui::test_driver::Pick;

using vantrel::ui::test_driver::Type;

// Stands for a window manager that never activates the window it watches
// (focus-stealing prevention): the window never hears of an activation.
class NeverActivated : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::WindowActivate;
    }
};

// Moves the mouse over an empty part of the input frame.
void MoveOverEmptyFrame() {
    QTest::mouseMove(Form1->GroupBox1, QPoint(300, 70));
    QTest::mouseMove(Form1->GroupBox1, QPoint(302, 72));
}

using vantrel::ui::test_driver::ModalActor;

// A step for the capacity calculator: types a number (if any) and presses
// Enter for OK, or Escape for Cancel.
std::function<void(QWidget*)> Answer(const QString& digits, bool ok = true) {
    return [digits, ok](QWidget* modal) {
        QVERIFY(qobject_cast<CalculatorDialog*>(modal));
        if (!digits.isEmpty())
            QTest::keyClicks(modal, digits);
        QTest::keyClick(modal, ok ? Qt::Key_Return : Qt::Key_Escape);
    };
}

QColor TextColour(QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

QString Lines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

// The results as they look before the first plan.
void ExpectNoResults() {
    for (QLabel* field :
         {Form1->SEdit1, Form1->SEdit3, Form1->SEdit4, Form1->SEdit5, Form1->StaticText1}) {
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
        QVERIFY2(TForm1::HintOf(field).isEmpty(), qPrintable(field->objectName()));
    }
    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage:"));
    for (LedNumber* led : {Form1->ConstantBitrate, Form1->AverageBitrate, Form1->MinimumBitrate,
                           Form1->MaximumBitrate})
        QVERIFY2(!led->isEnabled(), qPrintable(led->objectName()));
    QCOMPARE(Form1->Gauge1->progress(), 0);
    QCOMPARE(Form1->Gauge1->maxValue(), 9800);
    QCOMPARE(Form1->Gauge1->foreColor(), Red);
    QVERIFY(!Form1->Gauge1->showText());
    QVERIFY(!Form1->TunerBtn->isEnabled());
    QVERIFY(!Form1->DiskSizeCalculatorBtn->isEnabled());
}

// The base case: DVD-5, two hours of video and of audio at 192 kbit/s, the
// settings' defaults for the rest.
void EnterBaseCase() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->AudioBitRate, Dolby10);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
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
    void pickingDvd5ShowsCapacityAndDiscDefaults();
    void otherTargetsClearDiscDefaults();
    void videoTimeIsCopiedToAudioTimeOnly();
    void typedMinutesCountAsTypedUntilFocusLeaves();
    void userDefinedCapacityOk();
    void userDefinedCapacityOkWithZeroAsksAgain();
    void userDefinedCapacityCancel();
    void togglesFlipOnPressAndRestoreOnRelease();
    void resetKeepsDvdRomDataAndUntouchedAudioTime();
    void dvdRomDataCannotGoBelowZero();
    void settingsReapplyTargetDefaults();
    void audioListAndRateStayInStep();
    void slideCountAndDurationStayInStep();

    void baseCaseResults();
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
    void focusedButtonsTakeReturn();
    void teardownWhileTheAudioTextIsEditedRunsNoHandler();
    void teardownWithAFocusedSpinEditInEachWindow_data();
    void teardownWithAFocusedSpinEditInEachWindow();

private:
    std::unique_ptr<QTemporaryDir> settingsDir_;
};

void MainWindowTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void MainWindowTest::init() {
    CreateAppWindows();
    // A settings file of each test's own, so that no test reads another's.
    settingsDir_ = std::make_unique<QTemporaryDir>();
    SettingsForm->SetSettingsFileName(settingsDir_->filePath(QStringLiteral("Kestrum.Dat")));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void MainWindowTest::cleanup() {
    DestroyAppWindows();
}

void MainWindowTest::fadesInWithoutBeingActivated() {
    DestroyAppWindows();
    CreateAppWindows();
    SettingsForm->SetSettingsFileName(settingsDir_->filePath(QStringLiteral("Kestrum.Dat")));
    NeverActivated never;
    Form1->installEventFilter(&never);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTRY_VERIFY(Form1->MainFadedIn());
    QCOMPARE(Form1->windowOpacity(), 1.0);
}

void MainWindowTest::startUpShowsAnEmptyProject() {
    QCOMPARE(Form1->size(), QSize(674, 356));
    QCOMPARE(Form1->windowTitle(), ByteAlignedCaption);
    QVERIFY(Form1->MainFadedIn());
    QCOMPARE(Form1->windowOpacity(), 1.0);
    QCOMPARE(Form1->DiscType->currentText(), QStringLiteral("--- Select ---"));
    QCOMPARE(Form1->AudioBitRate->currentText(), QStringLiteral("0 Kb/s - No audio"));
    for (SpinEdit* spin : Form1->findChildren<SpinEdit*>()) {
        QVERIFY2(spin->value() == 0, qPrintable(spin->objectName()));
    }
    QCOMPARE(Form1->SafetyFactor->text(), QStringLiteral("0.00"));
    ExpectNoResults();
    QVERIFY(!Form1->VBRPanel->isVisible());
    QVERIFY(!SettingsForm->isVisible());
    QVERIFY(!TunerForm->isVisible());
    QCOMPARE(QApplication::focusWidget(), Form1->CalculateBtn);
    QCOMPARE(Form1->HelpFile(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kestrum.hlp")));
}

// Each row of the layout names one control or label of the window, and it
// sits there: labels without a width from their left edge, right-aligned ones
// up to their right edge, everything else in its full box.
void MainWindowTest::everyControlSitsWhereDesigned() {
    const QRect bevelTopLine(0, 302, 673, 2);
    for (const TLayoutRow& row : TForm1::Layout()) {
        const QString name = QString::fromLatin1(row.Name.data(), row.Name.size());
        const QList<QWidget*> found = Form1->findChildren<QWidget*>(name);
        QVERIFY2(found.size() == 1, qPrintable(name));
        const QRect at = found.front()->geometry();
        if (auto* label = qobject_cast<QLabel*>(found.front()); label && row.Caption[0]) {
            QCOMPARE(label->text(), QString::fromUtf8(row.Caption));
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
        }
        if (name == QLatin1String("Bevel2")) {
            QCOMPARE(at, bevelTopLine);
        } else if (row.Width == 0) {
            QCOMPARE(at.topLeft(), QPoint(row.Left, row.Top));
        } else if (row.Look & TLook::Right) {
            QVERIFY2(at.x() + at.width() == row.Left + row.Width, qPrintable(name));
            QVERIFY2(at.width() >= row.Width, qPrintable(name));
        } else {
            const int height = row.Height > 0 ? row.Height : LabelHeight;
            QCOMPARE(at, QRect(row.Left, row.Top, row.Width, height));
        }
    }
    // The right-aligned usage label grows to the left with its text.
    EnterBaseCase();
    QCOMPARE(Form1->PULabel->x() + Form1->PULabel->width(), 545);
    QVERIFY(Form1->PULabel->width() >= Form1->PULabel->sizeHint().width());
    // The window's background is the platform's menu colour.
    QCOMPARE(Form1->palette().color(QPalette::Window),
             QApplication::palette("QMenu").color(QPalette::Window));
}

void MainWindowTest::pickingDvd5ShowsCapacityAndDiscDefaults() {
    Pick(Form1->DiscType, Dvd5);
    QCOMPARE(Form1->DiscType->currentText(), QStringLiteral("DVD-5  (4.700 Gb) (SS/SL)"));
    QCOMPARE(Form1->SEdit1->text(), QStringLiteral("4,700,000,000 bytes "));
    QCOMPARE(CalcState.Capacity, 4700000000.0);
    QCOMPARE(Form1->SafetyFactor->text(), QStringLiteral("1.00"));
    QCOMPARE(Form1->MenuCount->text(), QStringLiteral("1"));
    QCOMPARE(Form1->VTSCount->text(), QStringLiteral("1"));
    QCOMPARE(CalcState.MultiplexFraction, 0.015);
    QCOMPARE(CalcState.SafetyFraction, 0.01);
    QCOMPARE(Form1->AudioBitRate->currentText(), QStringLiteral("0 Kb/s - No audio"));
    QCOMPARE(Form1->AudioKBR->value(), 0.0);
}

void MainWindowTest::otherTargetsClearDiscDefaults() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->DiscType, CdR702Overburn);
    QCOMPARE(Form1->SEdit1->text(), QStringLiteral("736,100,352 bytes "));
    QCOMPARE(Form1->SafetyFactor->text(), QStringLiteral("0.00"));
    QCOMPARE(Form1->MenuCount->text(), QStringLiteral("0"));
    QCOMPARE(Form1->VTSCount->text(), QStringLiteral("0"));
    // The overhead of the previous disc target stays.
    QCOMPARE(CalcState.MultiplexFraction, 0.015);
}

void MainWindowTest::videoTimeIsCopiedToAudioTimeOnly() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeHours, QStringLiteral("1"));
    Type(Form1->VideoTimeMinutes, QStringLiteral("30"));
    QCOMPARE(Form1->AudioTimeHours->text(), QStringLiteral("1"));
    QCOMPARE(Form1->AudioTimeMinutes->text(), QStringLiteral("30"));
    QCOMPARE(Form1->AudioTimeSeconds->text(), QStringLiteral("0"));
    QCOMPARE(CalcState.VideoSeconds, 5400.0);
    QCOMPARE(CalcState.AudioSeconds, 5400.0);

    Type(Form1->AudioTimeMinutes, QStringLiteral("45"));
    QCOMPARE(Form1->VideoTimeMinutes->text(), QStringLiteral("30"));
    QCOMPARE(CalcState.VideoSeconds, 5400.0);
    QCOMPARE(CalcState.AudioSeconds, 6300.0);
}

void MainWindowTest::typedMinutesCountAsTypedUntilFocusLeaves() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeMinutes, QStringLiteral("75"));
    QCOMPARE(Form1->VideoTimeMinutes->text(), QStringLiteral("75"));
    QCOMPARE(CalcState.VideoSeconds, 4500.0);
    // The audio field takes the value by program, so within its limit.
    QCOMPARE(Form1->AudioTimeMinutes->text(), QStringLiteral("59"));
    QCOMPARE(QApplication::focusWidget(), Form1->VideoTimeMinutes->lineEdit());

    MoveOverEmptyFrame();
    QCOMPARE(QApplication::focusWidget(), Form1->CalculateBtn);
    QCOMPARE(Form1->VideoTimeMinutes->text(), QStringLiteral("59"));
    QCOMPARE(CalcState.VideoSeconds, 3540.0);
}

void MainWindowTest::userDefinedCapacityOk() {
    ModalActor actor({Answer(QStringLiteral("1234567890")), Answer(QStringLiteral("2000"))});
    Pick(Form1->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Form1->DiscType->currentIndex(), UserDefinedTarget);
    QCOMPARE(CalcState.Capacity, 1234567890.0);
    QCOMPARE(Form1->SEdit1->text(), QStringLiteral("1,234,567,890 bytes "));
    QVERIFY(Form1->DiskSizeCalculatorBtn->isEnabled());
    // The dialog is as wide as the target list it is placed over.
    QCOMPARE(Form1->CalculatorDialog->width(), Form1->DiscType->width());

    // Leaving the entry with the arrow keys and coming back asks nothing and
    // keeps the capacity of the entry passed on the way.
    Form1->DiscType->setFocus();
    QTest::keyClick(Form1->DiscType, Qt::Key_Up);
    QTest::keyClick(Form1->DiscType, Qt::Key_Down);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Form1->DiscType->currentIndex(), UserDefinedTarget);
    QCOMPARE(CalcState.Capacity, 4294262784.0);

    // Opening and closing the list clears the answer, so picking the entry
    // there asks again.
    Pick(Form1->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 2);
    QCOMPARE(CalcState.Capacity, 2000.0);
}

void MainWindowTest::userDefinedCapacityOkWithZeroAsksAgain() {
    ModalActor actor({Answer(QString()), Answer(QStringLiteral("123456"))});
    Pick(Form1->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 2);
    QCOMPARE(CalcState.Capacity, 123456.0);
    QCOMPARE(Form1->SEdit1->text(), QStringLiteral("123,456 bytes "));
}

void MainWindowTest::userDefinedCapacityCancel() {
    Pick(Form1->DiscType, Dvd5);
    ModalActor actor({Answer(QStringLiteral("42"), false)});
    Pick(Form1->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Form1->DiscType->currentText(), QStringLiteral("--- Select ---"));
    QCOMPARE(CalcState.Capacity, 0.0);
    QCOMPARE(Form1->SEdit1->text(), QStringLiteral("0 bytes "));
    QCOMPARE(Form1->AudioBitRate->currentText(), QStringLiteral("0 Kb/s - No audio"));
    QVERIFY(!Form1->DiskSizeCalculatorBtn->isEnabled());
}

void MainWindowTest::togglesFlipOnPressAndRestoreOnRelease() {
    EnterBaseCase();
    QCOMPARE(Form1->ConstantBitrate->value(), 4896);

    QTest::mousePress(Form1->ToggleKilobitSize, Qt::LeftButton);
    QCOMPARE(SettingsForm->KilobitSize->index(), 1);
    QVERIFY(Form1->windowTitle().contains(QStringLiteral("(1 Kilobit = 1024 bits)")));
    QCOMPARE(CalcState.BitsPerKilobit, 1024.0);
    QTest::mouseRelease(Form1->ToggleKilobitSize, Qt::LeftButton);
    QCOMPARE(SettingsForm->KilobitSize->index(), 0);
    QCOMPARE(Form1->windowTitle(), ByteAlignedCaption);
    QCOMPARE(Form1->ConstantBitrate->value(), 4896);

    // Any mouse button does it.
    QTest::mousePress(Form1->ToggleByteWordAlignment, Qt::RightButton);
    QVERIFY(SettingsForm->WordAlign->isChecked());
    QVERIFY(Form1->windowTitle().endsWith(QStringLiteral("Bitrates are Word-Aligned.")));
    QCOMPARE(CalcState.MaxVideoBitrate, 9600.0);
    QTest::mouseRelease(Form1->ToggleByteWordAlignment, Qt::RightButton);
    QVERIFY(!SettingsForm->WordAlign->isChecked());
    QCOMPARE(CalcState.MaxVideoBitrate, 9608.0);

    // A double click flips four times and so ends where it began.
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(Form1->ToggleByteWordAlignment, Qt::LeftButton);
        QTest::mouseRelease(Form1->ToggleByteWordAlignment, Qt::LeftButton);
    }
    QVERIFY(!SettingsForm->WordAlign->isChecked());
    QCOMPARE(Form1->windowTitle(), ByteAlignedCaption);
}

void MainWindowTest::resetKeepsDvdRomDataAndUntouchedAudioTime() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->DVDRomData, QStringLiteral("500"));
    Type(Form1->VideoTimeHours, QStringLiteral("1"));
    Type(Form1->AudioTimeMinutes, QStringLiteral("45"));
    QCOMPARE(Form1->AudioTimeHours->text(), QStringLiteral("1"));

    QTest::mouseClick(Form1->ResetBtn, Qt::LeftButton);
    QCOMPARE(Form1->DiscType->currentText(), QStringLiteral("--- Select ---"));
    QCOMPARE(Form1->DVDRomData->text(), QStringLiteral("500"));
    // The hours followed the video time back to 0; the minutes had no video
    // minutes to follow and stay.
    QCOMPARE(Form1->AudioTimeHours->text(), QStringLiteral("0"));
    QCOMPARE(Form1->AudioTimeMinutes->text(), QStringLiteral("45"));
    QCOMPARE(Form1->VideoTimeHours->text(), QStringLiteral("0"));
    QCOMPARE(Form1->SafetyFactor->text(), QStringLiteral("0.00"));
    QCOMPARE(Form1->VTSCount->text(), QStringLiteral("0"));
    QCOMPARE(CalcState.MultiplexFraction, 0.0);
    for (QLabel* field : {Form1->SEdit1, Form1->SEdit3, Form1->SEdit4, Form1->SEdit5})
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));

    // The capacity went with the target: a video time computes nothing.
    QCOMPARE(CalcState.Capacity, 0.0);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    QVERIFY(Form1->SEdit4->text().isEmpty());
    QVERIFY(!Form1->ConstantBitrate->isEnabled());
}

// Negative data would hand the video more bytes than the disc has; the
// field keeps a minimum of 0 and no upper limit.
void MainWindowTest::dvdRomDataCannotGoBelowZero() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    const double rate = CalcState.RecommendedBitrate;

    QTest::keyClick(Form1->DVDRomData->lineEdit(), Qt::Key_Down);
    QCOMPARE(Form1->DVDRomData->text(), QStringLiteral("0"));
    Type(Form1->DVDRomData, QStringLiteral("-5"));
    QCOMPARE(Form1->DVDRomData->text(), QStringLiteral("5")); // the minus sign is refused
    Type(Form1->DVDRomData, QStringLiteral("0"));
    QCOMPARE(CalcState.RecommendedBitrate, rate);

    Type(Form1->DVDRomData, QStringLiteral("3000000000"));
    MoveOverEmptyFrame();
    QCOMPARE(Form1->DVDRomData->text(), QStringLiteral("3000000000"));
    QCOMPARE(CalcState.NonVideoStorage - 3000000000.0 * 1024 * 1024, 47356000.0);
}

void MainWindowTest::settingsReapplyTargetDefaults() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->SafetyFactor, QStringLiteral("3"));
    Type(Form1->MenuCount, QStringLiteral("5"));
    Type(Form1->VTSCount, QStringLiteral("4"));
    QCOMPARE(CalcState.SafetyFraction, 0.03);

    ModalActor actor({[](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(SettingsForm));
        QTest::mouseClick(SettingsForm->OKBtn, Qt::LeftButton);
    }});
    QTest::mouseClick(Form1->Settings, Qt::LeftButton);
    QCOMPARE(actor.Openings(), 1);
    QVERIFY(!SettingsForm->isVisible());
    QCOMPARE(Form1->SafetyFactor->text(), QStringLiteral("1.00"));
    QCOMPARE(Form1->MenuCount->text(), QStringLiteral("1"));
    QCOMPARE(Form1->VTSCount->text(), QStringLiteral("1"));
    QCOMPARE(CalcState.SafetyFraction, 0.01);

    // Another target group starts from nothing.
    Pick(Form1->DiscType, CdR702Overburn);
    Type(Form1->MenuCount, QStringLiteral("5"));
    ModalActor again({[](QWidget*) { SettingsForm->close(); }});
    QTest::mouseClick(Form1->Settings, Qt::LeftButton);
    QCOMPARE(again.Openings(), 1);
    QCOMPARE(Form1->MenuCount->text(), QStringLiteral("0"));
}

void MainWindowTest::audioListAndRateStayInStep() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->AudioBitRate, Dolby51);
    QCOMPARE(Form1->AudioKBR->value(), 448.0);
    QCOMPARE(Form1->AudioBitRate->currentText(), QStringLiteral("448 Kb/s - Dolby 5.1"));

    // Typed characters never reach the text; the list opens instead.
    Form1->AudioBitRate->setFocus();
    QTest::keyClicks(Form1->AudioBitRate, QStringLiteral("x9"));
    QTest::keyClick(Form1->AudioBitRate, Qt::Key_Backspace);
    QTRY_VERIFY(Form1->AudioBitRate->view()->isVisible());
    Form1->AudioBitRate->hidePopup();
    QCOMPARE(Form1->AudioBitRate->currentText(), QStringLiteral("448 Kb/s - Dolby 5.1"));

    Type(Form1->AudioKBR, QStringLiteral("400"));
    QCOMPARE(Form1->AudioBitRate->currentText(), QStringLiteral("400 Kb/s - Dolby 5.1"));
    QCOMPARE(CalcState.AudioBytesPerSecond, 50000.0);
}

void MainWindowTest::slideCountAndDurationStayInStep() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->SlideCount, QStringLiteral("3"));
    QCOMPARE(Form1->SlideDuration->text(), QStringLiteral("1"));
    QCOMPARE(CalcState.SlideStorage, 3 * (100000.0 + 4096));

    Type(Form1->SlideDuration, QStringLiteral("255"));
    QCOMPARE(CalcState.SlideStorage, 3 * (100000.0 + 2896));

    // The up arrow of the count runs the count's change first.
    QToolButton* up = nullptr;
    for (QToolButton* b : Form1->SlideCount->findChildren<QToolButton*>()) {
        if (b->arrowType() == Qt::UpArrow)
            up = b;
    }
    QVERIFY(up);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(Form1->SlideCount->text(), QStringLiteral("4"));
    QCOMPARE(CalcState.SlideStorage, 4 * (100000.0 + 2896));

    Type(Form1->SlideCount, QStringLiteral("0"));
    QCOMPARE(Form1->SlideDuration->text(), QStringLiteral("0"));
    QCOMPARE(CalcState.SlideStorage, 0.0);
}

// ---------------------------------------------------------------------------
// Result display

void MainWindowTest::baseCaseResults() {
    EnterBaseCase();
    QCOMPARE(Form1->windowTitle(), ByteAlignedCaption);
    QCOMPARE(TForm1::HintOf(Form1->SEdit1),
             Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    QCOMPARE(Form1->SEdit1->toolTip(),
             QStringLiteral("4,589,844 Kbytes \n4,482 Mbytes\n4.38 Gbytes\n(4.7 Gb)"));
    QCOMPARE(Form1->SEdit3->text(), QStringLiteral("172,800,000 bytes "));
    QCOMPARE(TForm1::HintOf(Form1->SEdit3), Lines({"168,750 Kbytes ", "165 Mbytes"}));
    QCOMPARE(Form1->StaticText1->text(), QStringLiteral("47,000,000 bytes "));

    for (LedNumber* led : {Form1->ConstantBitrate, Form1->AverageBitrate}) {
        QVERIFY(led->isEnabled());
        QCOMPARE(led->displayText(), QStringLiteral("4896"));
        QCOMPARE(led->activeColor(), Lime);
    }
    QVERIFY(Form1->MinimumBitrate->isEnabled());
    QCOMPARE(Form1->MinimumBitrate->displayText(), QStringLiteral("2936"));
    QCOMPARE(Form1->MinimumBitrate->activeColor(), Lime);
    QVERIFY(Form1->MaximumBitrate->isEnabled());
    QCOMPARE(Form1->MaximumBitrate->displayText(), QStringLiteral("8568"));

    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage (98.90%):"));
    QCOMPARE(Form1->SEdit4->text(), QStringLiteral("4,648,244,000 bytes "));
    QCOMPARE(TextColour(Form1->SEdit4), Black);
    QCOMPARE(TForm1::HintOf(Form1->SEdit4),
             Lines({"4,539,301 Kbytes ", "4,433 Mbytes", "4.33 Gbytes", "(4.64 Gb)", "",
                    "Includes an allowance of 65 Mbytes for Multiplexing Overhead."}));
    QCOMPARE(Form1->SEdit5->text(), QStringLiteral("4,406,400,000 bytes "));
    QCOMPARE(TForm1::HintOf(Form1->SEdit5),
             Lines({"4,303,125 Kbytes ", "4,202 Mbytes", "4.1 Gbytes", "(4.4 Gb)"}));

    QCOMPARE(Form1->Gauge1->maxValue(), 9800);
    QCOMPARE(Form1->Gauge1->progress(), 4896);
    QVERIFY(Form1->Gauge1->showText());
    QCOMPARE(Form1->Gauge1->percentText(), QStringLiteral("49%"));
    QCOMPARE(Form1->Gauge1->foreColor(), QColor(0xC0, 0xDC, 0xC0));
    QVERIFY(Form1->TunerBtn->isEnabled());
    QVERIFY(!Form1->DiskSizeCalculatorBtn->isEnabled());
}

void MainWindowTest::zeroVideoTimeShowsFaultState() {
    EnterBaseCase();
    Type(Form1->VideoTimeHours, QStringLiteral("0"));
    Type(Form1->AudioTimeHours, QStringLiteral("2"));
    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage:"));
    QCOMPARE(Form1->SEdit4->text(), QStringLiteral("173,156,000 bytes "));
    QCOMPARE(TextColour(Form1->SEdit4), Black);
    QCOMPARE(Form1->Gauge1->progress(), 0);
    QCOMPARE(Form1->Gauge1->foreColor(), Red);
    // The rate displays keep what they showed.
    QVERIFY(Form1->ConstantBitrate->isEnabled());
    QCOMPARE(Form1->ConstantBitrate->value(), 4896);
    QVERIFY(Form1->TunerBtn->isEnabled());
    QCOMPARE(Form1->SEdit5->text(), QStringLiteral("4,406,400,000 bytes "));
    QVERIFY(TForm1::HintOf(Form1->SEdit5).isEmpty());
    // Figures computed before the rate are current.
    QCOMPARE(Form1->SEdit3->text(), QStringLiteral("172,800,000 bytes "));
    QCOMPARE(Form1->StaticText1->text(), QStringLiteral("47,000,000 bytes "));
    QCOMPARE(TForm1::HintOf(Form1->SEdit1),
             Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
}

// A user-defined capacity picked before any video time: the reserve shows
// at once, and the audio bytes of a project with no time yet.
void MainWindowTest::targetWithoutVideoTimeShowsStorage() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->AudioBitRate, Dolby10);
    QCOMPARE(Form1->SEdit3->text(), QStringLiteral("0 bytes "));
    QCOMPARE(Form1->StaticText1->text(), QStringLiteral("47,000,000 bytes "));
    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage:"));
    Type(Form1->SafetyFactor, QStringLiteral("2"));
    QCOMPARE(Form1->StaticText1->text(), QStringLiteral("94,000,000 bytes "));
    Type(Form1->AudioTimeHours, QStringLiteral("2"));
    QCOMPARE(Form1->SEdit3->text(), QStringLiteral("172,800,000 bytes "));
    QVERIFY(!Form1->ConstantBitrate->isEnabled());
}

// After a plan, Reset brings every result back to its start-up look.
void MainWindowTest::resetLooksLikeStartUp() {
    EnterBaseCase();
    QRadioButton* vbr = Form1->EncodeType->button(1);
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    QVERIFY(Form1->MinimumBitrate->isEnabled());
    QVERIFY(Form1->TunerBtn->isEnabled());
    QVERIFY(Form1->Gauge1->showText());

    QTest::mouseClick(Form1->ResetBtn, Qt::LeftButton);
    ExpectNoResults();
    QCOMPARE(Form1->windowTitle(), ByteAlignedCaption);
    // The VBR panel is the encoding's, which the reset leaves alone.
    QVERIFY(Form1->VBRPanel->isVisible());
}

// The calculator opens over the target list wherever the window has moved.
void MainWindowTest::calculatorOpensOverTheTargetList() {
    const QPoint moved = Form1->pos() + QPoint(57, 31);
    Form1->move(moved);
    QTRY_COMPARE(Form1->pos(), moved);
    QPoint openedAt;
    int openedWidth = 0;
    ModalActor actor({[&](QWidget* modal) {
        openedAt = modal->pos();
        openedWidth = modal->width();
        Answer(QStringLiteral("1000"))(modal);
    }});
    Pick(Form1->DiscType, UserDefinedTarget);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(openedAt, Form1->DiscType->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(openedWidth, Form1->DiscType->width());
}

void MainWindowTest::audioOverfillingCdRDoesNotFit() {
    EnterBaseCase();
    Pick(Form1->DiscType, CdR650);
    Pick(Form1->AudioBitRate, PcmAudio);
    QCOMPARE(CalcState.Capacity, 681574400.0);
    for (LedNumber* led : {Form1->ConstantBitrate, Form1->AverageBitrate, Form1->MinimumBitrate,
                           Form1->MaximumBitrate})
        QVERIFY2(!led->isEnabled(), qPrintable(led->objectName()));
    QVERIFY(!Form1->TunerBtn->isEnabled());
    QVERIFY(!Form1->Gauge1->showText());
    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage (202.88%):"));
    QCOMPARE(Form1->SEdit4->text(), QStringLiteral("1,382,756,000 bytes "));
    QCOMPARE(TextColour(Form1->SEdit4), Red);
    QCOMPARE(Form1->Gauge1->progress(), 0);
}

void MainWindowTest::noTargetOnlyRewritesCaptionAndHints() {
    EnterBaseCase();
    Pick(Form1->DiscType, 0);
    QCOMPARE(Form1->SEdit1->text(), QStringLiteral("0 bytes "));
    QCOMPARE(Form1->windowTitle(), ByteAlignedCaption);
    for (QLabel* field : {Form1->SEdit1, Form1->SEdit3, Form1->SEdit4, Form1->SEdit5})
        QVERIFY2(TForm1::HintOf(field).isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(Form1->SEdit4->text(), QStringLiteral("4,648,244,000 bytes "));
    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage (98.90%):"));
    QCOMPARE(Form1->ConstantBitrate->value(), 4896);
    QVERIFY(Form1->ConstantBitrate->isEnabled());
    QCOMPARE(Form1->Gauge1->progress(), 4896);
}

void MainWindowTest::relativeQualityReferenceFillsGauge() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->AudioBitRate, Dolby10);
    Type(Form1->VideoTimeHours, QStringLiteral("1"));
    Type(Form1->VideoTimeMinutes, QStringLiteral("20"));
    const int rate = Form1->ConstantBitrate->value();
    QVERIFY2(rate > 6800 && rate <= 7938, qPrintable(QString::number(rate)));

    ModalActor actor({[](QWidget*) {
        QRadioButton* relative = SettingsForm->QualityReference->button(1);
        QTest::mouseClick(relative, Qt::LeftButton, {}, QPoint(6, relative->height() / 2));
        QCOMPARE(SettingsForm->QualityReference->index(), 1);
        QTest::mouseClick(SettingsForm->OKBtn, Qt::LeftButton);
    }});
    QTest::mouseClick(Form1->Settings, Qt::LeftButton);
    QCOMPARE(actor.Openings(), 1);
    QCOMPARE(Form1->Gauge1->maxValue(), 6800);
    QCOMPARE(Form1->Gauge1->progress(), 6800);
    QCOMPARE(Form1->Gauge1->percentText(), QStringLiteral("100%"));
    QCOMPARE(Form1->Gauge1->foreColor(), Lime);
}

void MainWindowTest::rateColourThresholds() {
    // One hour of video alone on a user-defined capacity of exactly
    // rate x 450,000 bytes fits at exactly that rate.
    ModalActor actor({Answer(QStringLiteral("676800000")), Answer(QStringLiteral("673200000"))});
    Pick(Form1->DiscType, UserDefinedTarget);
    Type(Form1->VideoTimeHours, QStringLiteral("1"));
    QCOMPARE(Form1->ConstantBitrate->value(), 1504);
    QCOMPARE(Form1->ConstantBitrate->activeColor(), Lime);
    QCOMPARE(Form1->AverageBitrate->activeColor(), Lime);
    QCOMPARE(Form1->Gauge1->foreColor(), QColor(0x80, 0x00, 0x00));
    QVERIFY(Form1->DiskSizeCalculatorBtn->isEnabled());

    QTest::mouseClick(Form1->DiskSizeCalculatorBtn, Qt::LeftButton);
    QCOMPARE(actor.Openings(), 2);
    QCOMPARE(Form1->ConstantBitrate->value(), 1496);
    QCOMPARE(Form1->ConstantBitrate->activeColor(), Red);
    QCOMPARE(Form1->Gauge1->foreColor(), Red);
}

void MainWindowTest::holdingVbrLedsMovesGauge() {
    EnterBaseCase();
    QRadioButton* vbr = Form1->EncodeType->button(1);
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    QVERIFY(Form1->VBRPanel->isVisible());

    QTest::mousePress(Form1->MaximumBitrate, Qt::LeftButton);
    QCOMPARE(Form1->Gauge1->progress(), 8568);
    QTest::mouseRelease(Form1->MaximumBitrate, Qt::LeftButton);
    QCOMPARE(Form1->Gauge1->progress(), 4896);

    QTest::mousePress(Form1->MinimumBitrate, Qt::LeftButton);
    QCOMPARE(Form1->Gauge1->progress(), 2936);
    QTest::mouseRelease(Form1->MinimumBitrate, Qt::LeftButton);
    QCOMPARE(Form1->Gauge1->progress(), 4896);
    // Only the position moved.
    QCOMPARE(Form1->Gauge1->maxValue(), 9800);
    QCOMPARE(Form1->Gauge1->foreColor(), QColor(0xC0, 0xDC, 0xC0));

    QRadioButton* cbr = Form1->EncodeType->button(0);
    QTest::mouseClick(cbr, Qt::LeftButton, {}, QPoint(6, cbr->height() / 2));
    QVERIFY(!Form1->VBRPanel->isVisible());
}

void MainWindowTest::dvdRomDataCountsInTheFit() {
    EnterBaseCase();
    Type(Form1->DVDRomData, QStringLiteral("500"));
    QCOMPARE(Form1->ConstantBitrate->value(), 4320);
    QCOMPARE(Form1->PULabel->text(), QStringLiteral("Predicted Usage (98.86%):"));
    QCOMPARE(TextColour(Form1->SEdit4), Black);
    QVERIFY(CalcState.PredictedUsage <= CalcState.Capacity);
}

void MainWindowTest::subtitlesRaiseStreamCount() {
    EnterBaseCase();
    Type(Form1->SubtitleCount, QStringLiteral("10"));
    QCOMPARE(Form1->SubtitleStreamCount->text(), QStringLiteral("1"));
    QCOMPARE(CalcState.MaxVideoBitrate, 9544.0);
    QCOMPARE(CalcState.SubtitleStorage, 50000.0);
    QCOMPARE(Form1->ConstantBitrate->value(), 4896);
}

void MainWindowTest::tweakButtonOpensAndClosesTuner() {
    EnterBaseCase();
    bool sawOpen = false;
    QTimer::singleShot(50, this, [&] {
        sawOpen = TunerForm->isVisible();
        // A second click on the button, inside its own wait, closes it.
        QTest::mouseClick(Form1->TunerBtn, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->TunerBtn, Qt::LeftButton);
    QVERIFY(sawOpen);
    QVERIFY(!TunerForm->isVisible());
    QCOMPARE(Form1->Gauge1->progress(), 4896);
}

// Found by the random user: destroying the windows moves the focus out of
// the audio list's edit, which commits its text; the handler recalculated
// with the settings window already gone.
void MainWindowTest::teardownWhileTheAudioTextIsEditedRunsNoHandler() {
    QLineEdit* edit = Form1->AudioBitRate->lineEdit();
    QVERIFY(edit);
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // An entry's own text, which the list takes when the edit loses focus.
    const int other = Form1->AudioBitRate->currentIndex() == 6 ? 5 : 6;
    edit->setText(Form1->AudioBitRate->itemText(other));
    QVERIFY(edit->hasFocus());
    DestroyAppWindows();
    QVERIFY(!Form1 && !SettingsForm && !TunerForm);
}

void MainWindowTest::teardownWithAFocusedSpinEditInEachWindow_data() {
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
    QWidget* const windows[] = {Form1, SettingsForm, TunerForm};
    // Boxes that take a decimal point, which the validator checks against
    // the box's settings.
    SpinEdit* const boxes[] = {Form1->SafetyFactor, SettingsForm->DefaultSafetyFactor,
                               TunerForm->VideoKBytes};
    QWidget* w = windows[window];
    SpinEdit* box = boxes[window];
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->hide();
    // The activation reported after the closing.
    QApplication::setActiveWindow(w);
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), QStringLiteral("99.5"));
    QCOMPARE(QApplication::focusWidget(), box->lineEdit());
    QCOMPARE(box->text(), QStringLiteral("99.5"));
    DestroyAppWindows();
    QVERIFY(!Form1 && !SettingsForm && !TunerForm);
}

void MainWindowTest::exitClosesTunerAndFadesOut() {
    EnterBaseCase();
    // Run as the program runs: the event loop ends when the main window
    // closes, here from inside the fine-tune window's wait.
    bool tunerWasOpen = false;
    QTimer::singleShot(0, this, [] { QTest::mouseClick(Form1->TunerBtn, Qt::LeftButton); });
    QTimer::singleShot(50, this, [&] {
        tunerWasOpen = TunerForm->isVisible();
        QTest::mouseClick(Form1->CalculateBtn, Qt::LeftButton);
    });
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(tunerWasOpen);
    QVERIFY(!TunerForm->isVisible());
    QVERIFY(!Form1->isVisible());
    QCOMPARE(Form1->windowOpacity(), 0.0);
}

// A focused button takes Return (and the keypad's Enter) as it takes Space;
// in a box Return does nothing, as the window has no default button.
void MainWindowTest::focusedButtonsTakeReturn() {
    EnterBaseCase();
    const auto focus = [](QWidget* target) {
        // The offscreen platform hands no activation back from a closed
        // modal window, as a desktop does.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
    };

    ModalActor settings({[](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(SettingsForm));
        modal->close();
    }});
    focus(Form1->MenuCount->lineEdit());
    QTest::keyClick(Form1->MenuCount->lineEdit(), Qt::Key_Return);
    QCOMPARE(settings.Openings(), 0);
    focus(Form1->Settings);
    QTest::keyClick(Form1->Settings, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(settings.Openings(), 1);

    focus(Form1->TunerBtn);
    bool tunerOpened = false;
    QTimer::singleShot(0, this, [&] {
        tunerOpened = TunerForm->isVisible();
        TunerForm->close();
    });
    QTest::keyClick(Form1->TunerBtn, Qt::Key_Return);
    QVERIFY(tunerOpened);

    focus(Form1->ResetBtn);
    QTest::keyClick(Form1->ResetBtn, Qt::Key_Return);
    QCOMPARE(Form1->DiscType->currentIndex(), 0);
    QCOMPARE(Form1->VideoTimeHours->value(), 0.0);

    focus(Form1->CalculateBtn);
    QTest::keyClick(Form1->CalculateBtn, Qt::Key_Return);
    QVERIFY(!Form1->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
