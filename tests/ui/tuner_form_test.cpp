// The fine-tune window driven as a user drives it: opened with the Tweak
// button, its rate stepped with the arrows, sizes typed key by key, the
// C/V button and the main window's inputs changed while it is open.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

const QColor Black(0x00, 0x00, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Lime(0x00, 0xFF, 0x00);
// Unlit LED segments, in both windows.
const QColor DimGreen(0x00, 0x40, 0x00);

const QString BaseTitle =
    QStringLiteral("Usage: (98.90%) = 4,648,244,000 bytes with 51,756,000 free.");

using vantrel::ui::test_driver::ModalActor;
using vantrel::ui::test_driver::Pick;

using vantrel::ui::test_driver::Type;

void ClickArrow(SpinEdit* spin, bool up) {
    auto* button = spin->findChild<QToolButton*>(up ? QStringLiteral("upButton")
                                                    : QStringLiteral("downButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// DVD-5, two hours of video and of audio at 192 kbit/s, the settings'
// defaults for the rest.
void EnterBaseCase() {
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->AudioBitRate, Dolby10);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
}

// Clicks Tweak and runs `body` inside the button's wait, while the window is
// open; closes the window afterwards if the body left it open. Returns
// whether the body ran with the window open, inside the click.
bool WithTunerOpen(const std::function<void()>& body) {
    bool clicking = false;
    bool ranInside = false;
    QTimer::singleShot(0, [&] {
        if (Tuner()->isVisible()) {
            ranInside = clicking;
            body();
        }
        if (Tuner()->isVisible())
            Tuner()->close();
    });
    clicking = true;
    QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
    clicking = false;
    return ranInside && !Tuner()->isVisible();
}

// The state a size box shows: black at rest, yellow or red filling the box.
QColor SizeState(const SpinEdit* box) {
    const QColor base = box->baseColor();
    return base == Tuner()->palette().color(QPalette::Button) ? Black : base;
}

// The state the rate box shows: black at rest on the selection colour, red
// filling the box.
QColor RateState() {
    const QColor base = Tuner()->VideoBitRate->baseColor();
    return base == Tuner()->palette().color(QPalette::Highlight) ? Black : base;
}

// What a user's next key press does: it goes to the active window, and
// there to the widget holding its focus.
void PressKey(Qt::Key key) {
    QWindow* active = QGuiApplication::focusWindow();
    QVERIFY(active);
    QTest::keyClick(active, key);
}

bool NotificationsOn() {
    for (SpinEdit* box :
         {Tuner()->VideoBitRate, Tuner()->VideoBytes, Tuner()->VideoKBytes, Tuner()->VideoMBytes}) {
        if (!box->changeNotification())
            return false;
    }
    return true;
}

// Everything the window shows and stores.
struct Figures {
    QString Title, Rate, Bytes, KBytes, MBytes;
    int Constant, Minimum, Maximum, Gauge;
    QColor RateColour, SizeColour;
    double TunerVideoBytes, TunerUsage;
    bool operator==(const Figures&) const = default;
};

Figures Shown() {
    const TTunerForm* t = Tuner();
    return {t->windowTitle(),
            t->VideoBitRate->text(),
            t->VideoBytes->text(),
            t->VideoKBytes->text(),
            t->VideoMBytes->text(),
            t->ConstantBitRate->value(),
            t->MinimumBitRate->value(),
            t->MaximumBitRate->value(),
            Main()->Results().Gauge1()->progress(),
            RateState(),
            SizeState(t->VideoBytes),
            State().TunerVideoBytes,
            State().TunerUsage};
}

int RightEdge(const QWidget* w) {
    const QRect r = w->frameGeometry();
    return r.x() + r.width();
}

} // namespace

class TunerFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void baseProjectOpensFromTweak();
    void arrowsStepTheRateInEights();
    void typedRateIsLimitedWhenTheBoxIsLeft();
    void typingBytesUpdatesEverythingAtEachKeystroke();
    void emptiedBytesCountNoVideo();
    void kilobytesAndMegabytesDriveTheOtherBoxes();
    void sizeAboveTheCeilingGivesTheMaximum();
    void handlersRunAgainLeaveTheSameFigures();
    void reserveNoteOnlyInTheYellowBand();
    void oneStateWhateverThePath();
    void switchingLayoutsRederivesWordAlignedRate();
    void sizeHandlerInsideTheShowStepMovesTheRate();
    void encodeTypeOnMainWindowWhileOpen();
    void vbrDisplaysAndClosingMoveTheGauge();
    void recalculationWhileOpenRestartsAndPlaces();
    void noFitAndResetCloseTheWindow();
    void withoutVideoTimeOrTargetTheWindowStaysUsable();
    void unitLabelsFocusTheirBoxes();
    void modalWindowsAreNeverBelowTheWindow();
    void rateBoxTakesTheKeyboard();
    void zeroMaximumHoldsTheRateBoxAtZero();
    void sizeStatesAndDisplaysRead();

    void screenshots();
};

void TunerFormTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TunerFormTest::init() {
    Windows().Create();
    Main()->move(40, 30);
    Windows().Show();
}

void TunerFormTest::cleanup() {
    Windows().Destroy();
}

void TunerFormTest::baseProjectOpensFromTweak() {
    // Before the first opening: constant layout, designed height.
    QCOMPARE(Tuner()->size(), QSize(344, 74));
    QVERIFY(Tuner()->MinimumBitRate->isHidden());
    QCOMPARE(Tuner()->CVButton->text(), QStringLiteral("Constant Bitrate"));
    QVERIFY(Tuner()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(Tuner()->minimumSize(), Tuner()->maximumSize());

    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        QCOMPARE(Tuner()->windowTitle(), BaseTitle);
        // The box shows the working rate 4897.6 rounded; the display shows
        // the multiple of 8 below it, the recommended rate.
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4898"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 4896);
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4406400000"));
        QCOMPARE(Tuner()->VideoKBytes->text(), QStringLiteral("4303125"));
        QCOMPARE(Tuner()->VideoMBytes->text(), QStringLiteral("4202"));
        QCOMPARE(RateState(), Black);
        QCOMPARE(SizeState(Tuner()->VideoBytes), Black);
        QCOMPARE(Tuner()->VideoBitRate->maximum(), 9608.0);
        QCOMPARE(State().TunerVideoBytes, 4406400000.0);
        QCOMPARE(State().TunerUsage, 4648244000.0);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4898);
        QVERIFY(NotificationsOn());
        // Over the main window's right side, 163 pixels below its top.
        QCOMPARE(Tuner()->frameGeometry().top(), Main()->frameGeometry().top() + 163);
        QCOMPARE(RightEdge(Tuner()), RightEdge(Main()));
        QCOMPARE(Tuner()->focusWidget(), Tuner()->VideoBitRate->lineEdit());
    }));
    QVERIFY(!Tuner()->isVisible());
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);
}

void TunerFormTest::arrowsStepTheRateInEights() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        Type(Tuner()->VideoBitRate, QStringLiteral("5124"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 5120);
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("5132"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 5128);
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4615200000"));
        QCOMPARE(Main()->Results().Gauge1()->progress(), 5132);
        ClickArrow(Tuner()->VideoBitRate, false);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("5124"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 5120);

        // At the maximum the up arrow changes nothing.
        Type(Tuner()->VideoBitRate, QStringLiteral("9608"));
        const Figures atMaximum = Shown();
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Shown(), atMaximum);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("9608"));
        QVERIFY(NotificationsOn());
    }));
}

void TunerFormTest::typedRateIsLimitedWhenTheBoxIsLeft() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        Tuner()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Tuner()));
        // Taken as typed while typing: beyond every band, shown as dashes.
        Type(Tuner()->VideoBitRate, QStringLiteral("12345"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("12345"));
        QCOMPARE(Tuner()->ConstantBitRate->displayText(), QStringLiteral("----"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("11109600000"));
        QCOMPARE(SizeState(Tuner()->VideoBytes), Red);
        QTest::keyClick(Tuner()->VideoBitRate->lineEdit(), Qt::Key_Tab);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("9608"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 9608);
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("8647200000"));

        Type(Tuner()->VideoBitRate, QStringLiteral("1499"));
        QCOMPARE(RateState(), Red);
        Type(Tuner()->VideoBitRate, QStringLiteral("1500"));
        QCOMPARE(RateState(), Black);
    }));
}

void TunerFormTest::typingBytesUpdatesEverythingAtEachKeystroke() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        QLineEdit* edit = Tuner()->VideoBytes->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        const struct {
            const char* KBytes;
            const char* MBytes;
            const char* Rate;
        } steps[] = {
            {"0", "0", "0"},          {"0", "0", "0"},
            {"0", "0", "0"},          {"4", "0", "0"},
            {"43", "0", "0"},         {"430", "0", "0"},
            {"4297", "4", "0"},       {"42969", "42", "48"},
            {"429688", "420", "488"}, {"4296875", "4196", "4888"},
        };
        const QString digits = QStringLiteral("4400000000");
        QString previousTitle = Tuner()->windowTitle();
        QString previousRate = Tuner()->VideoBitRate->text();
        for (int i = 0; i < digits.size(); ++i) {
            QTest::keyClick(edit, digits.at(i).toLatin1());
            const QString typed = digits.left(i + 1);
            QCOMPARE(Tuner()->VideoBytes->text(), typed);
            QCOMPARE(edit->cursorPosition(), typed.size());
            QCOMPARE(Tuner()->VideoKBytes->text(), QString::fromLatin1(steps[i].KBytes));
            QCOMPARE(Tuner()->VideoMBytes->text(), QString::fromLatin1(steps[i].MBytes));
            QCOMPARE(Tuner()->VideoBitRate->text(), QString::fromLatin1(steps[i].Rate));
            const bool red = Tuner()->VideoBitRate->text().toInt() < 1500;
            QCOMPARE(RateState(), red ? Red : Black);
            // The title follows every change of the rate.
            if (Tuner()->VideoBitRate->text() != previousRate)
                QVERIFY(Tuner()->windowTitle() != previousTitle);
            previousTitle = Tuner()->windowTitle();
            previousRate = Tuner()->VideoBitRate->text();
            QVERIFY(NotificationsOn());
        }
        QCOMPARE(Tuner()->ConstantBitRate->value(), 4888);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4888);
        // 4,400,000,000 bytes and their multiplex term stay below the video space.
        QCOMPARE(SizeState(Tuner()->VideoBytes), Black);
        QCOMPARE(Tuner()->windowTitle(),
                 QStringLiteral("Usage: (98.74%) = 4,640,936,000 bytes with 59,064,000 free."));
        QCOMPARE(State().TunerUsage, 4640936000.0);
    }));
}

void TunerFormTest::emptiedBytesCountNoVideo() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        QLineEdit* edit = Tuner()->VideoBytes->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(Tuner()->VideoBytes->text(), QString());
        QCOMPARE(Tuner()->VideoKBytes->text(), QStringLiteral("0"));
        QCOMPARE(Tuner()->VideoMBytes->text(), QStringLiteral("0"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        QCOMPARE(RateState(), Red);
        QCOMPARE(Tuner()->ConstantBitRate->value(), 0);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 0);
        // Title sets, menu and audio, with the audio's multiplex term.
        QCOMPARE(Tuner()->windowTitle(),
                 QStringLiteral("Usage: (3.74%) = 175,748,000 bytes with 4,524,252,000 free."));
    }));
}

void TunerFormTest::kilobytesAndMegabytesDriveTheOtherBoxes() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        Type(Tuner()->VideoKBytes, QStringLiteral("4296875"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4400000000"));
        QCOMPARE(Tuner()->VideoMBytes->text(), QStringLiteral("4196"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4888"));

        Type(Tuner()->VideoMBytes, QStringLiteral("4196"));
        QCOMPARE(Tuner()->VideoKBytes->text(), QStringLiteral("4296704"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4399824896"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4888"));

        // Typed decimals count; the bytes box shows whole bytes.
        Type(Tuner()->VideoKBytes, QStringLiteral("4303125.3"));
        QCOMPARE(Tuner()->VideoKBytes->text(), QStringLiteral("4303125.3"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4406400307"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4896"));

        // The arrows of a size box step it by one.
        ClickArrow(Tuner()->VideoMBytes, true);
        QCOMPARE(Tuner()->VideoMBytes->text(), QStringLiteral("4203"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4407164928"));
        QVERIFY(NotificationsOn());
    }));
}

void TunerFormTest::sizeAboveTheCeilingGivesTheMaximum() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        Type(Tuner()->VideoBytes, QStringLiteral("99999999999"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("9608"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 9608);
        QCOMPARE(SizeState(Tuner()->VideoBytes), Red);
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("99999999999"));
    }));
}

void TunerFormTest::handlersRunAgainLeaveTheSameFigures() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        // A click into a box runs its handler with the values it holds. From
        // the bytes the rate is aligned to 4896; after that nothing moves.
        QLineEdit* bytes = Tuner()->VideoBytes->lineEdit();
        QTest::mouseClick(bytes, Qt::LeftButton, {}, QPoint(4, bytes->height() / 2));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4896"));
        const Figures settled = Shown();
        for (SpinEdit* box : {Tuner()->VideoBytes, Tuner()->VideoKBytes, Tuner()->VideoBitRate}) {
            QLineEdit* edit = box->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
            QCOMPARE(Shown(), settled);
        }
        QVERIFY(NotificationsOn());
    }));
}

void TunerFormTest::reserveNoteOnlyInTheYellowBand() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        const QString note = QStringLiteral(" Using Reserve!");
        const struct {
            const char* Rate;
            QColor Colour;
        } rates[] = {{"4896", Black}, {"4904", Yellow}, {"4952", Yellow}, {"4960", Red}};
        for (const auto& r : rates) {
            Type(Tuner()->VideoBitRate, QString::fromLatin1(r.Rate));
            QCOMPARE(SizeState(Tuner()->VideoBytes), r.Colour);
            QCOMPARE(SizeState(Tuner()->VideoMBytes), r.Colour);
            QCOMPARE(Tuner()->windowTitle().endsWith(note), r.Colour == Yellow);
        }
        QCOMPARE(Tuner()->windowTitle(),
                 QStringLiteral("Usage: (100.14%) = 4,706,708,000 bytes with -6,708,000 free."));
        // Typed sizes are coloured with their multiplex term, as a rate's bytes are.
        Type(Tuner()->VideoBytes, QStringLiteral("4485600000"));
        QCOMPARE(SizeState(Tuner()->VideoBytes), Red);
        QVERIFY(!Tuner()->windowTitle().endsWith(note));
        Type(Tuner()->VideoBytes, QStringLiteral("4420000000"));
        QCOMPARE(SizeState(Tuner()->VideoBytes), Yellow);
        QVERIFY(Tuner()->windowTitle().endsWith(note));
    }));
}

// DVD-5, two hours of video with 448 kbit/s audio, three fixed menus and
// 300 MB of data: the reserve lies a few steps above the recommended rate.
// A rate shows one state (colours, title, reserve note) whether it was
// stepped to, typed, or re-derived by the C/V button, and the state agrees
// with the title: yellow while the free bytes are fewer than the reserve,
// red once none are free.
void TunerFormTest::oneStateWhateverThePath() {
    const struct {
        double Multiplex;
        bool WordAlign;
        const char* Rate;
        const char* Percent;
        QColor Colour;
    } cases[] = {
        {1.5, false, "4296", "(98.91%)", Black},   {1.5, false, "4304", "(99.07%)", Yellow},
        {1.5, false, "4352", "(100.00%)", Yellow}, {1.5, false, "4360", "(100.15%)", Red},
        {1.5, false, "4400", "(100.93%)", Red},    {2.5, false, "4304", "(99.98%)", Yellow},
        {2.5, false, "4312", "(100.13%)", Red},    {1.5, true, "4352", "(100.00%)", Yellow},
        {1.5, true, "4400", "(100.93%)", Red},
    };
    for (const auto& c : cases) {
        const QString rate = QString::fromLatin1(c.Rate);
        ChangeSettings([&](TCalcSettings& s) {
            s.MultiplexOverhead = c.Multiplex;
            s.WordAlign = c.WordAlign;
        });
        Pick(Main()->DiscType, Dvd5);
        Type(Main()->AudioKBR, QStringLiteral("448"));
        Type(Main()->VideoTimeHours, QStringLiteral("2"));
        Type(Main()->MenuCount, QStringLiteral("3"));
        Type(Main()->DVDRomData, QStringLiteral("300"));
        QVERIFY(WithTunerOpen([&] {
            const auto state = [] {
                return std::pair(SizeState(Tuner()->VideoBytes), Tuner()->windowTitle());
            };
            Type(Tuner()->VideoBitRate, rate);
            const auto typed = state();
            QVERIFY2(typed.second.contains(QString::fromLatin1(c.Percent)),
                     qPrintable(typed.second));
            QVERIFY2(SizeState(Tuner()->VideoBytes) == c.Colour, qPrintable(typed.second));
            QCOMPARE(typed.second.endsWith(QStringLiteral(" Using Reserve!")), c.Colour == Yellow);
            QCOMPARE(typed.second.contains(QStringLiteral(" -")), c.Colour == Red);

            ClickArrow(Tuner()->VideoBitRate, false);
            ClickArrow(Tuner()->VideoBitRate, true);
            QCOMPARE(Tuner()->VideoBitRate->text(), rate);
            QCOMPARE(state(), typed);
            // The C/V button re-derives the rate from the bytes shown.
            QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
            QCOMPARE(Tuner()->VideoBitRate->text(), rate);
            QCOMPARE(state(), typed);
            QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
            QCOMPARE(state(), typed);
            for (SpinEdit* box : {Tuner()->VideoKBytes, Tuner()->VideoMBytes})
                QCOMPARE(SizeState(box), c.Colour);

            // With word-aligned rates a rate between two steps of 16 moves
            // down to one on the C/V button, and shows that rate's state.
            if (c.WordAlign) {
                Type(Tuner()->VideoBitRate, QString::number(rate.toInt() + 8));
                QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
                QCOMPARE(Tuner()->VideoBitRate->text(), rate);
                QCOMPARE(state(), typed);
                QCOMPARE(Tuner()->VideoBytes->text(),
                         QString::number(rate.toLongLong() * 7200 / 8 * 1000));
            }
        }));
    }
}

void TunerFormTest::switchingLayoutsRederivesWordAlignedRate() {
    ChangeSettings([](TCalcSettings& s) { s.WordAlign = true; });
    EnterBaseCase();
    QCOMPARE(State().BitrateStep, 16.0);
    QVERIFY(WithTunerOpen([] {
        Type(Tuner()->VideoBytes, QStringLiteral("4500000000"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4992"));
        // The arrows still move by 8, and the sizes follow the rate.
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("5000"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4500000000"));

        QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
        QCOMPARE(Main()->EncodeType->index(), 1);
        QCOMPARE(Tuner()->CVButton->text(), QStringLiteral("Average Bitrate"));
        QCOMPARE(Tuner()->width(), 458);
        QVERIFY(Tuner()->MinimumBitRate->isVisible());
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4992"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 4992);
        QVERIFY(NotificationsOn());

        QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
        QCOMPARE(Main()->EncodeType->index(), 0);
        QCOMPARE(Tuner()->width(), 344);
        QVERIFY(Tuner()->MinimumBitRate->isHidden());
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4992"));
        QCOMPARE(RightEdge(Tuner()), RightEdge(Main()));
    }));
}

void TunerFormTest::sizeHandlerInsideTheShowStepMovesTheRate() {
    ChangeSettings([](TCalcSettings& s) { s.WordAlign = true; });
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        Type(Tuner()->VideoBitRate, QStringLiteral("5000"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4500000000"));
        // As after a recalculation that shortened the video but kept the
        // working rate: the show step leaves the rate box as it is and
        // rewrites the bytes, whose handler runs inside it and aligns the
        // rate to 16.
        State().VideoSeconds = 7100;
        State().VideoBitrate = 5000;
        Tuner()->FormShow(Main());
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("4437500000"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4992"));
        // Display, gauge and title follow the box as it ends up.
        QCOMPARE(Tuner()->ConstantBitRate->value(), 4992);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4992);
        QCOMPARE(Tuner()->windowTitle(), QStringLiteral("Usage: (99.42%) = 4,672,604,000 bytes "
                                                        "with 27,396,000 free. Using Reserve!"));
        QCOMPARE(State().TunerVideoBytes, 4437500000.0);
        QVERIFY(NotificationsOn());
    }));
}

void TunerFormTest::encodeTypeOnMainWindowWhileOpen() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        QRadioButton* vbr = Main()->EncodeType->button(1);
        QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
        QCOMPARE(Main()->EncodeType->index(), 1);
        // The window takes the variable layout at once, still at the right edge.
        QCOMPARE(Tuner()->width(), 458);
        QCOMPARE(Tuner()->CVButton->text(), QStringLiteral("Average Bitrate"));
        QCOMPARE(Tuner()->ConstantBitRate->x(), 118);
        QCOMPARE(Tuner()->Label4->x(), 438);
        QCOMPARE(RightEdge(Tuner()), RightEdge(Main()));
        QVERIFY(Tuner()->updatesEnabled());
        // Re-derived from the bytes: the working rate's 4898 becomes 4896.
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4896"));
        QCOMPARE(Tuner()->MinimumBitRate->value(), 2936);
        QCOMPARE(Tuner()->MinimumBitRate->activeColor(), Lime);
        QCOMPARE(Tuner()->MaximumBitRate->value(), 8568);
        // The main window's panel waits until the window closes.
        QVERIFY(!Main()->Results().VBRPanel()->isVisible());
    }));
    QVERIFY(Main()->Results().VBRPanel()->isVisible());

    // Back to constant from the main window, with the window closed.
    QRadioButton* cbr = Main()->EncodeType->button(0);
    QTest::mouseClick(cbr, Qt::LeftButton, {}, QPoint(6, cbr->height() / 2));
    QVERIFY(!Main()->Results().VBRPanel()->isVisible());
    QCOMPARE(Tuner()->width(), 344);
    QCOMPARE(Tuner()->ConstantBitRate->x(), 4);
    QCOMPARE(Tuner()->VideoBitRate->x(), 86);
    QCOMPARE(Tuner()->Label1->x(), 122);
    QCOMPARE(Tuner()->VideoBytes->x(), 198);
    QCOMPARE(Tuner()->Label2->x(), 324);
}

void TunerFormTest::vbrDisplaysAndClosingMoveTheGauge() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4904"));
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4904);
        const int minimum = Tuner()->MinimumBitRate->value();
        const int maximum = Tuner()->MaximumBitRate->value();
        QVERIFY(minimum > 0 && maximum > 4904);
        QTest::mousePress(Tuner()->MinimumBitRate, Qt::LeftButton);
        QCOMPARE(Main()->Results().Gauge1()->progress(), minimum);
        QTest::mouseRelease(Tuner()->MinimumBitRate, Qt::LeftButton);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4904);
        QTest::mousePress(Tuner()->MaximumBitRate, Qt::LeftButton);
        QCOMPARE(Main()->Results().Gauge1()->progress(), maximum);
        QTest::mouseRelease(Tuner()->MaximumBitRate, Qt::LeftButton);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4904);
        Tuner()->close();
    }));
    QCOMPARE(Main()->Results().Gauge1()->progress(), 4896);
    // Closed, the window keeps its figures until it is shown again.
    QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4904"));
}

void TunerFormTest::recalculationWhileOpenRestartsAndPlaces() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        ClickArrow(Tuner()->VideoBitRate, true);
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Main()->Results().Gauge1()->progress(), 4914);
        Tuner()->move(Tuner()->x() - 200, Tuner()->y() + 50);

        Type(Main()->DVDRomData, QStringLiteral("10"));
        // Restarted from the new working rate; the gauge ends on the
        // recommended rate, not on the window's.
        QCOMPARE(Tuner()->VideoBitRate->text(), QString::number(std::round(State().VideoBitrate)));
        QCOMPARE(Main()->Results().Gauge1()->progress(),
                 static_cast<int>(State().RecommendedBitrate));
        QVERIFY(Main()->Results().Gauge1()->progress() < 4896);
        QCOMPARE(Tuner()->frameGeometry().top(), Main()->frameGeometry().top() + 163);
        QCOMPARE(RightEdge(Tuner()), RightEdge(Main()));
        QVERIFY(Tuner()->windowTitle().startsWith(QStringLiteral("Usage: (")));
        QVERIFY(NotificationsOn());
        // The gauge follows the window again at its next step.
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Main()->Results().Gauge1()->progress(), Tuner()->VideoBitRate->text().toInt());
    }));
}

void TunerFormTest::noFitAndResetCloseTheWindow() {
    EnterBaseCase();
    bool closedByNoFit = false;
    QVERIFY(WithTunerOpen([&] {
        Type(Main()->DVDRomData, QStringLiteral("5000"));
        closedByNoFit = !Tuner()->isVisible();
    }));
    QVERIFY(closedByNoFit);
    QVERIFY(!Main()->TunerBtn->isEnabled());

    Type(Main()->DVDRomData, QStringLiteral("0"));
    QVERIFY(Main()->TunerBtn->isEnabled());
    bool closedByReset = false;
    QVERIFY(WithTunerOpen([&] {
        QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton);
        closedByReset = !Tuner()->isVisible();
    }));
    QVERIFY(closedByReset);
    QCOMPARE(Main()->Results().Gauge1()->progress(), 0);
}

void TunerFormTest::withoutVideoTimeOrTargetTheWindowStaysUsable() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        // No video time: the window stays open with what it showed.
        const Figures before = Shown();
        Type(Main()->VideoTimeHours, QStringLiteral("0"));
        QCOMPARE(State().VideoSeconds, 0.0);
        QVERIFY(Tuner()->isVisible());
        QCOMPARE(Tuner()->windowTitle(), before.Title);
        QCOMPARE(Tuner()->VideoBitRate->text(), before.Rate);

        // A typed size has no rate to give: 0, in red.
        Type(Tuner()->VideoBytes, QStringLiteral("4400000000"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        QCOMPARE(RateState(), Red);
        QVERIFY(Tuner()->windowTitle().startsWith(QStringLiteral("Usage: (")));
        QVERIFY(NotificationsOn());
        // Every rate gives 0 bytes.
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("8"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("0"));
        QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        QVERIFY(NotificationsOn());

        // No target: the percentage has no base and reads 0.
        Pick(Main()->DiscType, 0);
        QCOMPARE(State().Capacity, 0.0);
        QVERIFY(Tuner()->isVisible());
        ClickArrow(Tuner()->VideoBitRate, true);
        QVERIFY2(Tuner()->windowTitle().startsWith(QStringLiteral("Usage: (0.00%) = ")),
                 qPrintable(Tuner()->windowTitle()));
        QVERIFY(NotificationsOn());

        // The next fitted recalculation brings back ordinary figures.
        Pick(Main()->DiscType, Dvd5);
        Type(Main()->VideoTimeHours, QStringLiteral("2"));
        Pick(Main()->AudioBitRate, Dolby10);
        QCOMPARE(Tuner()->windowTitle(), BaseTitle);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4898"));
    }));
}

void TunerFormTest::unitLabelsFocusTheirBoxes() {
    QCOMPARE(Tuner()->Label1->text(), QStringLiteral("={"));
    const struct {
        QLabel* Label;
        SpinEdit* Box;
        const char* Text;
    } units[] = {{Tuner()->Label2, Tuner()->VideoBytes, "&B"},
                 {Tuner()->Label3, Tuner()->VideoKBytes, "&KB"},
                 {Tuner()->Label4, Tuner()->VideoMBytes, "&MB"}};
    for (const auto& u : units) {
        QCOMPARE(u.Label->text(), QString::fromLatin1(u.Text));
        QCOMPARE(u.Label->buddy(), static_cast<QWidget*>(u.Box));
    }
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        Tuner()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Tuner()));
        QTest::keyClick(Tuner(), Qt::Key_K, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Tuner()->VideoKBytes->lineEdit());
        QTest::keyClick(Tuner(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Tuner()->VideoMBytes->lineEdit());
        // Tab runs on to the C/V button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Tuner()->CVButton));
        // Return on the focused button clicks it, as Space does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Main()->EncodeType->index(), 1);
        QCOMPARE(Tuner()->CVButton->text(), QStringLiteral("Average Bitrate"));
    }));
}

// Opening the window and moving the mouse over an empty part of the main
// window give the rate box the focus; a key pressed next must reach it, so
// its window has to be the active one. A recalculation while the user types
// in the main window leaves the keys there.
void TunerFormTest::rateBoxTakesTheKeyboard() {
    EnterBaseCase();
    QVERIFY(WithTunerOpen([] {
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Tuner()));
        PressKey(Qt::Key_Up);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("4906"));

        // The user goes back to the main window and types a two-digit figure:
        // both digits land there, although the first recalculates.
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        QLineEdit* data = Main()->DVDRomData->lineEdit();
        QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(4, data->height() / 2));
        QCOMPARE(QApplication::focusWidget(), data);
        QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_1);
        PressKey(Qt::Key_0);
        QCOMPARE(Main()->DVDRomData->text(), QStringLiteral("10"));
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Main()));
        const QString restarted = Tuner()->VideoBitRate->text();

        // The mouse over an empty part of the main window.
        QTest::mouseMove(Main()->GroupBox1, QPoint(300, 70));
        QTest::mouseMove(Main()->GroupBox1, QPoint(302, 72));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Tuner()));
        PressKey(Qt::Key_Down);
        QCOMPARE(Tuner()->VideoBitRate->text(), QString::number(restarted.toInt() - 8));
        QCOMPARE(Main()->DVDRomData->text(), QStringLiteral("10"));
    }));
}

// Without room for video (no video time, then an audio rate as high as the
// whole stream, then Tweak) the rate box's maximum is 0, and the box stays
// at 0 whatever the arrows or the keys say.
void TunerFormTest::zeroMaximumHoldsTheRateBoxAtZero() {
    EnterBaseCase();
    Type(Main()->VideoTimeHours, QStringLiteral("0"));
    Type(Main()->AudioKBR, QStringLiteral("9800"));
    QCOMPARE(State().MaxVideoBitrate, 0.0);
    QVERIFY(WithTunerOpen([] {
        QCOMPARE(Tuner()->VideoBitRate->maximum(), 0.0);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        ClickArrow(Tuner()->VideoBitRate, true);
        ClickArrow(Tuner()->VideoBitRate, true);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        Tuner()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Tuner()));
        QTest::keyClick(Tuner()->VideoBitRate->lineEdit(), Qt::Key_Up);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        // No minus below a minimum of 0; a typed 500 goes back on leaving.
        Type(Tuner()->VideoBitRate, QStringLiteral("-500"));
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("500"));
        QTest::keyClick(Tuner()->VideoBitRate->lineEdit(), Qt::Key_Tab);
        QCOMPARE(Tuner()->VideoBitRate->text(), QStringLiteral("0"));
        QCOMPARE(Tuner()->ConstantBitRate->value(), 0);
        QVERIFY(NotificationsOn());
        // The size boxes keep having no limits.
        Type(Tuner()->VideoBytes, QStringLiteral("-5"));
        QCOMPARE(Tuner()->VideoBytes->text(), QStringLiteral("-5"));
    }));
}

// Each state of the rate and the sizes keeps its colour, and the text reads
// on it, selected or not; the displays' unlit segments are as dim as the
// main window's.
void TunerFormTest::sizeStatesAndDisplaysRead() {
    for (LedNumber* led : {Tuner()->ConstantBitRate, Tuner()->MinimumBitRate,
                           Tuner()->MaximumBitRate, Main()->Results().ConstantBitrate()}) {
        QCOMPARE(led->inactiveColor(), DimGreen);
    }
    const auto reads = [](SpinEdit* box, const char* rate) {
        const QPalette pal = box->lineEdit()->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (auto [text, base] : {std::pair(QPalette::Text, QPalette::Base),
                                      std::pair(QPalette::HighlightedText, QPalette::Highlight)}) {
                const double ratio = ContrastRatio(pal.color(group, text), pal.color(group, base));
                QVERIFY2(ratio >= MinimumContrast, qPrintable(QStringLiteral("%1 at %2 (%3): %4:1")
                                                                  .arg(box->objectName())
                                                                  .arg(QString::fromLatin1(rate))
                                                                  .arg(int(text))
                                                                  .arg(ratio)));
            }
        }
    };
    EnterBaseCase();
    QVERIFY(WithTunerOpen([&] {
        const struct {
            const char* Rate;
            QColor RateState, SizeState;
        } rates[] = {{"4896", Black, Black},
                     {"4904", Black, Yellow},
                     {"4960", Black, Red},
                     {"1496", Red, Black}};
        for (const auto& r : rates) {
            Type(Tuner()->VideoBitRate, QString::fromLatin1(r.Rate));
            QCOMPARE(RateState(), r.RateState);
            reads(Tuner()->VideoBitRate, r.Rate);
            for (SpinEdit* box :
                 {Tuner()->VideoBytes, Tuner()->VideoKBytes, Tuner()->VideoMBytes}) {
                QCOMPARE(SizeState(box), r.SizeState);
                reads(box, r.Rate);
            }
        }
    }));
}

// Writes pictures of both layouts beside the main window when VANTREL_SHOTS
// names a folder; run under a real X server for them to look as on a desktop.
// Above every other window, but while a modal window is open (the settings,
// the capacity calculator) it leaves the top layer, so the modal window's
// buttons are never hidden under it.
void TunerFormTest::modalWindowsAreNeverBelowTheWindow() {
    const auto onTop = [] {
        return Tuner()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    EnterBaseCase();
    QVERIFY(WithTunerOpen([&] {
        QVERIFY(onTop());
        std::vector<bool> onTopWhileModal;
        const auto note = [&](QWidget* modal) {
            onTopWhileModal.push_back(onTop());
            modal->close();
        };
        ModalActor actor({note, note});
        QTest::mouseClick(Main()->Settings, Qt::LeftButton);
        Pick(Main()->DiscType, UserDefinedTarget);
        QCOMPARE(actor.Openings(), 2);
        QCOMPARE(onTopWhileModal, std::vector<bool>({false, false}));
        QVERIFY(onTop());
    }));
}

void TunerFormTest::screenshots() {
    const QString dir = qEnvironmentVariable("VANTREL_SHOTS");
    if (dir.isEmpty())
        QSKIP("VANTREL_SHOTS not set");
    QDir().mkpath(dir);
    EnterBaseCase();
    const auto shoot = [&](const QString& name) {
        QTest::qWait(200);
        const QRect area = Main()->frameGeometry().united(Tuner()->frameGeometry());
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap desk = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        QVERIFY(desk.save(QDir(dir).filePath(name + QStringLiteral("_desktop.png"))));
        const QPixmap own = Tuner()->grab();
        QVERIFY(own.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
        // Enlarged, to read the segments and the narrow rate box.
        QVERIFY(
            own.scaled(own.size() * 3).save(QDir(dir).filePath(name + QStringLiteral("_x3.png"))));
    };
    QVERIFY(WithTunerOpen([&] {
        shoot(QStringLiteral("tuner_constant"));
        QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
        Type(Tuner()->VideoBytes, QStringLiteral("4420000000"));
        shoot(QStringLiteral("tuner_variable"));
        // Inside the reserve and beyond it.
        QTest::mouseClick(Tuner()->CVButton, Qt::LeftButton);
        Type(Tuner()->VideoBitRate, QStringLiteral("4944"));
        shoot(QStringLiteral("tuner_reserve"));
        Type(Tuner()->VideoBitRate, QStringLiteral("4968"));
        shoot(QStringLiteral("tuner_beyond_reserve"));
    }));
}

QTEST_MAIN(TunerFormTest)
#include "tuner_form_test.moc"
