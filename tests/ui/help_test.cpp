// Help driven through real keys and clicks: F1, What's-this mode, the help
// menu and button, the right-click "What's this?" menu and the calculator's
// Help button, with a recording engine; then the real engine with the help
// file the build ships.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/constants.h"
#include "engine/quality_scale.h"
#include "engine/result_texts.h"
#include "settings/settings_table.h"
#include "settings/settings_values.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/disc_model.h"
#include "ui/disc_window.h"
#include "ui/help/context_hash.h"
#include "ui/help/file_help_engine.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_file.h"
#include "ui/help/help_router.h"
#include "ui/help/help_setup.h"
#include "ui/help/whats_this.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

using Request = std::pair<unsigned, HelpData>;
using Requests = std::vector<Request>;

// The place is packed into the single data value a help request carries. In the expected lists it
// stands before the Popup() it belongs to, since the pop-up opens at the position set last.
Request Pos(QPoint p) {
    return {HELP_SETPOPUP_POS, PackPopupPos(p)};
}
// The cast widens the topic number to the data type of a request, so that the pair compares equal
// to what Taken() returns.
Request Popup(int context) {
    return {HELP_CONTEXTPOPUP, static_cast<HelpData>(context)};
}

// VANTREL_HELP_FILE is a macro that must expand to a quoted string literal, because QStringLiteral
// pastes it into a constant at compile time.
QString ShippedHelpFile() {
    return QStringLiteral(VANTREL_HELP_FILE);
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contextHashMatchesHandWorkedValues();
    void nameTableStoredForm();
    void nameTableRejectsMalformedData();
    void contextRulesWalkOutward();
    void routerDropsCommandZeroAndForcesHlp();

    void f1OpensTheFocusedControlsTopic();
    void shiftF1ThenClickPoorPopsUp710();
    void whatsThisClickIsConsumed();
    void helpButtonAndMenuItemToggleMode();
    void escapeEndsMode();
    void rightClickInSettingsWindowShows400();
    void rightClickOnControlWithEntry();
    void mainWindowBackgroundOffersNothing();
    void helpMenuCommands();
    void f1WithHelpMenuOpenHelpsOnItem();
    void calculatorHelpButton();
    void titleBarHelpPopsUpNextClick();
    void tableColumnsHaveTopicsOfTheirOwn();
    void discWindowHasTopicsForItsPartsAndColumns();

    void shippedFileHasEveryTopic();
    void helpSaysWhichSettingsAreNotKept();
    void bandTopicsStateTheProgramsBands();
    void helpFiguresAreTheProgramsOwn();
    void recordingModeMarksStandAtTheirRates();
    void realEngineShowsTopicsAndPopups();
    void topicsWindowStandsBesideItsOwner();
    void realEngineReportsMissingFileAndTopic();
    void f1InHelpWindowKeepsTheTopicsOwner();
    void helpWithNoActiveWindowBelongsToMainWindow();
    void exitClosesEveryHelpWindowAndEndsTheProgram();

    void helpFileIsFoundBesideOrInTheDataFolder();
    void screenshots();

private:
    // Keeps command and data in order of arrival and leaves out file and owner; tests that care
    // about those two read recorder_->Requests() themselves.
    Requests Taken() const;
    // Called between the steps of one test, so that each comparison sees the requests of its own
    // step alone.
    void ClearRequests() const { recorder_->Clear(); }
    FileHelpEngine* UseRealEngine();

    // Not owned: the installed help holds the engine. It is null after UseRealEngine(), and
    // Taken() and ClearRequests() must not be called then.
    RecordingHelpEngine* recorder_ = nullptr;
    THelpParts parts_;
    // Lives as long as the test object, not for one test, so the help file copied into it is still
    // there when a later test asks for it.
    QTemporaryDir helpDir_;
};

void HelpTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
}

// The help goes in before the windows are shown, because showing the main window is what names the
// help file. Whatever the start-up may have recorded is dropped at the end, so tests count from
// zero.
void HelpTest::init() {
    Windows().Create();
    auto recorder = std::make_unique<RecordingHelpEngine>();
    // Taken before the move, which leaves the unique_ptr empty.
    recorder_ = recorder.get();
    parts_ = InstallHelp(Main(), std::move(recorder));
    Windows().Show();
    ClearRequests();
}

// Runs after a failed test too, so it first closes pop-ups a test left open, the active one each
// time, until none remains.
void HelpTest::cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Asked while the windows still exist. A test has to leave What's-this mode itself; the two
    // checks after Destroy() then show that neither the router nor the help cursor outlives the
    // windows.
    QVERIFY(!parts_.WhatsThis1 || !parts_.WhatsThis1->ModeOn());
    Windows().Destroy();
    QVERIFY(!ApplicationHelpRouter());
    QVERIFY(!QApplication::overrideCursor());
}

// Starts the windows afresh with the engine that shows help, reading the
// shipped file under the name the program asks for.
FileHelpEngine* HelpTest::UseRealEngine() {
    // Replaces the windows init() made, and with them the recording engine's set-up. The result is
    // null if a window does not show, the copy fails or the main window does not become active, so
    // callers check it before use.
    Windows().Create();
    auto engine = std::make_unique<FileHelpEngine>();
    FileHelpEngine* real = engine.get();
    recorder_ = nullptr;
    parts_ = InstallHelp(Main(), std::move(engine));
    Main()->show();
    if (!QTest::qWaitForWindowExposed(Main()))
        return nullptr;
    // QFile::copy() does not overwrite, and the folder is shared by all tests of a run, so a copy
    // made by an earlier test is used again.
    const QString file = QDir(helpDir_.path()).filePath(QStringLiteral("Kestrum.hlp"));
    if (!QFile::exists(file) && !QFile::copy(ShippedHelpFile(), file))
        return nullptr;
    // Has to follow show(): the show handler sets the path beside the executable and would replace
    // this one.
    parts_.HelpRouter->setHelpfile(file);
    Main()->activateWindow();
    return QTest::qWaitForWindowActive(Main()) ? real : nullptr;
}

// Another program's window takes the focus: none of ours is active.
class OtherProgram : public QWindow {
public:
    // A plain QWindow rather than a QWidget. QApplication::activeWindow() knows widgets only, so
    // it turns null once this window has the focus, and that is what the wait looks for. False
    // means the focus never came.
    bool Activate() {
        resize(120, 80);
        show();
        requestActivate();
        return QTest::qWaitFor([] { return !QApplication::activeWindow(); });
    }
};

// Needs the recorder, so it works only while the recording engine is installed.
Requests HelpTest::Taken() const {
    Requests r;
    for (const auto& e : recorder_->Requests())
        r.emplace_back(e.Command, e.Data);
    return r;
}

// Each step multiplies by 43 and adds the character's code. With A=17 and B=18, "AB" is 17*43+18 =
// 749. With _=13, 0=10 and .=12, "_0." is (13*43+10)*43+12 = 24479. Letters of either case share a
// code.
void HelpTest::contextHashMatchesHandWorkedValues() {
    // Worked by hand: "Form1" is F=22 o=31 r=34 m=29 1=1, so
    // (((22*43+31)*43+34)*43+29)*43+1 = 77742453. Longer names wrap at 32
    // bits and read as signed numbers.
    const std::vector<std::pair<const char*, std::int32_t>> cases = {
        {"", 1},
        {"A", 17},
        {"a", 17},
        {"AB", 749},
        {"_0.", 24479},
        {"Form1", 77742453},
        {"FORM1", 77742453},
        {"IDH_CONTENTS", 1748044782},
        {"SettingsForm", -525009973},
        {"Form1.DiscType", -1251053882},
        {"TunerForm.VideoBitRate", -1366638968},
    };
    for (const auto& [name, hash] : cases)
        QCOMPARE(ContextHash(name), hash);
}

void HelpTest::nameTableStoredForm() {
    const QByteArray data = THelpContextMap::Build(VantrelContextNames());
    QCOMPARE(data.size(), 844);
    QCOMPARE(static_cast<unsigned char>(data[0]), 840 & 0xFF);
    QCOMPARE(static_cast<unsigned char>(data[1]), 840 >> 8);
    QCOMPARE(data[2], '\0');
    QCOMPARE(data[3], '\0');

    // 1, 2 and every multiple of 10 up to 840, each once but for the topic
    // of the fine-tune window's three size boxes; then the disc window's,
    // from the main window's Disc button at 870 to its usage at 1030.
    std::multiset<int> numbers;
    for (const TContextName& n : VantrelContextNames())
        numbers.insert(n.Context);
    std::multiset<int> expected = {1, 2, 670, 670};
    for (int c = 10; c <= 840; c += 10)
        expected.insert(c);
    for (int c = 870; c <= 1030; c += 10)
        expected.insert(c);
    QVERIFY(numbers == expected);

    THelpContextMap map;
    QVERIFY(map.setFileData(data));
    QCOMPARE(map.EntryCount(), 105);
    QCOMPARE(map.Lookup(std::string_view("Form1.DiscType")), 10);
    QCOMPARE(map.Lookup(QStringLiteral("form1.disctype")), 10); // the hash ignores case
    QCOMPARE(map.Lookup(QStringLiteral("CalculatorDialog")), 690);
    QCOMPARE(map.Lookup(QStringLiteral("Form1.Label17")), 710);
    QCOMPARE(map.Lookup(QStringLiteral("Form1")), 0);
    QCOMPARE(map.Lookup(QStringLiteral("Form1.GroupBox1")), 0);
    QCOMPARE(map.Lookup(QStringLiteral("SettingsForm.Label3")), 0);
}

void HelpTest::nameTableRejectsMalformedData() {
    // Given in the wrong order: B hashes to 18 and A to 17. The table is accepted all the same, so
    // Build() sorts its entries by hash.
    const QByteArray good = THelpContextMap::Build({{"B", 2}, {"A", 1}});
    THelpContextMap map;
    QVERIFY(map.setFileData(good));
    QCOMPARE(map.Lookup(QStringLiteral("B")), 2);

    // The good table holds 16 bytes of entries. A length of 8 claims a single entry and no longer
    // fits the size of the data.
    QByteArray shortCount = good;
    shortCount[0] = 8;
    // Swaps the two 8-byte entries whole, the first at offset 4 and the second at 12. Every entry
    // stays valid and only the order of the hashes is wrong, which a lookup relying on sorted
    // entries could not bear.
    QByteArray unsorted = good;
    for (int i = 0; i < 8; ++i)
        std::swap(unsorted[4 + i], unsorted[12 + i]);
    // The third table is shorter than the length field itself; its size is passed because the text
    // contains a zero byte. A refused table leaves the map empty, and the first round shows that
    // this also drops the good table loaded before.
    for (const QByteArray& bad : {shortCount, unsorted, QByteArray("\x01\x00", 2)}) {
        QVERIFY(!map.setFileData(bad));
        QCOMPARE(map.Lookup(QStringLiteral("A")), 0);
        QCOMPARE(map.EntryCount(), 0);
    }
}

// Follows the order in which a context is looked for: the control's own number, its table entry, a
// linked input, then the parents out to the window. The first number that is not 0 wins.
void HelpTest::contextRulesWalkOutward() {
    const THelpContextMap* map = parts_.HelpContextMap1;
    auto* poor = Main()->findChild<QLabel*>(QStringLiteral("Label17"));
    auto* label3 = SettingsWindow()->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(poor && label3);
    // Own context, the table entry of an inner part's control, the window.
    QCOMPARE(ControlHelpContext(poor, map), 710);
    // The inner line edit has no entry, so the answer comes from the spin box around it. A click
    // on the text field of any such input lands on this inner part, not on the box.
    QCOMPARE(ControlHelpContext(Main()->VideoTimeHours->lineEdit(), map), 160);
    QCOMPARE(ControlHelpContext(label3, map), 400);
    QCOMPARE(ControlHelpContext(SettingsWindow()->FirstVTSAllowance, map), 440);
    // The fine-tune window's size boxes, their unit labels included.
    for (SpinEdit* box : {Tuner()->VideoBytes, Tuner()->VideoKBytes, Tuner()->VideoMBytes})
        QCOMPARE(ControlHelpContext(box->lineEdit(), map), 670);
    // A unit label of the same row, which must give the topic of the boxes and not that of the
    // window.
    QCOMPARE(ControlHelpContext(Tuner()->Label4, map), 670);
    QCOMPARE(ControlHelpContext(Tuner()->CVButton, map), 680);
    QCOMPARE(ControlHelpContext(Main()->GroupBox1, map), 0);
    QCOMPARE(ControlHelpContext(Main(), map), 0);
    // A label linked to an input takes the input's context.
    auto* label1 = Main()->findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(label1->buddy(), static_cast<QWidget*>(Main()->DiscType));
    QCOMPARE(ControlHelpContext(label1, map), 10);
    // Without the link the same label gives 0, which proves that the 10 came through the buddy.
    // The link is put back because the check with 55 needs it.
    label1->setBuddy(nullptr);
    QCOMPARE(ControlHelpContext(label1, map), 0);
    label1->setBuddy(Main()->DiscType);
    // Its own context comes before the table's.
    SetHelpContext(Main()->DiscType, 55);
    // 55 stands in no table entry, so it can have come only from the number set on the control,
    // reached here through the label's link.
    QCOMPARE(ControlHelpContext(label1, map), 55);
    // The key joins the form's name and the control's name with a dot; a window's key is its name
    // alone. These are the names the table hashes.
    QCOMPARE(HelpContextKey(Main()->DiscType), QStringLiteral("Form1.DiscType"));
    QCOMPARE(HelpContextKey(SettingsWindow()), QStringLiteral("SettingsForm"));

    // About has the topic 430 as a menu item, while choosing it opens topic 860. F1 on the item
    // and a click on it therefore give different requests.
    QCOMPARE(MenuItemHelpContext(Main()->About1, Main()->HelpMenu, map), 430);
    QCOMPARE(MenuItemHelpContext(Main()->HelpContents, Main()->HelpMenu, map), 1);
}

void HelpTest::routerDropsCommandZeroAndForcesHlp() {
    THelpRouter* router = parts_.HelpRouter;
    // The show handler named the help file beside the executable.
    QCOMPARE(router->Helpfile(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kestrum.hlp")));
    // Command 0 counts as handled, so the call returns true, but nothing reaches the engine.
    QVERIFY(router->Help(0, 7));
    QVERIFY(recorder_->Requests().empty());

    // The router keeps the path it was given and changes the extension on the way to the engine,
    // whatever the extension was.
    router->setHelpfile(QStringLiteral("/opt/v/Kestrum.chm"));
    QVERIFY(ApplicationHelpCommand(HELP_CONTEXT, 42));
    QCOMPARE(recorder_->Requests().size(), std::size_t(1));
    const auto& r = recorder_->Requests().front();
    QCOMPARE(r.HelpFile, QStringLiteral("/opt/v/Kestrum.hlp"));
    QCOMPARE(r.Command, HELP_CONTEXT);
    QCOMPARE(r.Data, HelpData(42));
    QCOMPARE(r.Owner.data(), static_cast<QWidget*>(Main()));

    // The dot in "dir.x" belongs to the folder, so the name has no extension and one is added. In
    // the next case the capital HLP is replaced by lower case, which matters on file systems that
    // tell the two apart.
    QCOMPARE(ForceHlpExtension(QStringLiteral("dir.x/Help")), QStringLiteral("dir.x/Help.hlp"));
    QCOMPARE(ForceHlpExtension(QStringLiteral("a/K.HLP")), QStringLiteral("a/K.hlp"));
    // Coordinates may be negative on a screen left of or above the main one, so the sign has to
    // survive the packing.
    QCOMPARE(UnpackPopupPos(PackPopupPos(QPoint(-5, 1200))), QPoint(-5, 1200));
}

// F1 explains the control that has the focus, as What's-this mode does for a
// click on it; where no control has a topic, it opens the help topics.
void HelpTest::f1OpensTheFocusedControlsTopic() {
    SettingsWindow()->show();
    Tuner()->show();
    const struct {
        QWidget* Focused;
        int Context;
    } cases[] = {
        {Main()->DiscType, 10},
        {Main()->VideoTimeMinutes->lineEdit(), 170},
        {Main()->ResetBtn, 360},
        {SettingsWindow()->DefaultsBtn, 600},
        {SettingsWindow()->FirstVTSAllowance->lineEdit(), 440},
        {SettingsWindow()->MultiplexOverhead->lineEdit(), 570},
        {Tuner()->VideoBitRate->lineEdit(), 630},
        {Tuner()->VideoKBytes->lineEdit(), 670},
    };
    for (const auto& c : cases) {
        ClearRequests();
        QTest::keyClick(c.Focused, Qt::Key_F1);
        const QPoint centre = c.Focused->mapToGlobal(c.Focused->rect().center());
        QCOMPARE(Taken(), (Requests{Pos(centre), Popup(c.Context)}));
    }
    SettingsWindow()->hide();
    Tuner()->close();

    ClearRequests();
    QLineEdit stray;
    stray.show();
    QTest::keyClick(&stray, Qt::Key_F1);
    QCOMPARE(Taken(), (Requests{{HELP_TAB, 0}}));
}

// The mode shows in four places at once: the state, the menu item's check mark, the pressed button
// and the cursor. All four must change together, both when the mode starts and when a click ends
// it.
void HelpTest::shiftF1ThenClickPoorPopsUp710() {
    QTest::keyClick(Main()->CalculateBtn, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsModeOn);
    QVERIFY(Main()->HelpWhatIsThis->isChecked());
    QVERIFY(Main()->HelpButton->isShownPressed());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    // Starting the mode asks for nothing yet; requests come with the click.
    QVERIFY(Taken().empty());

    auto* poor = Main()->findChild<QLabel*>(QStringLiteral("Label17"));
    // In the label's own coordinates. The request carries the same point in screen coordinates,
    // hence mapToGlobal() in the comparison.
    const QPoint at(20, 6);
    QTest::mouseClick(poor, Qt::LeftButton, {}, at);
    QCOMPARE(Taken(), (Requests{Pos(poor->mapToGlobal(at)), Popup(710)}));
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(!Main()->HelpWhatIsThis->isChecked());
    QVERIFY(!Main()->HelpButton->isShownPressed());
    QVERIFY(!QApplication::overrideCursor());
}

void HelpTest::whatsThisClickIsConsumed() {
    QSignalSpy resetClicks(Main()->ResetBtn, &QPushButton::clicked);
    QTest::keyClick(Main(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton, {}, QPoint(30, 12));
    // The click chose a topic and must not press the button as well, or asking about Reset would
    // reset the inputs.
    QCOMPARE(resetClicks.count(), 0);
    QCOMPARE(Taken(), (Requests{Pos(Main()->ResetBtn->mapToGlobal(QPoint(30, 12))), Popup(360)}));
    // The next click is an ordinary one again.
    QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton, {}, QPoint(30, 12));
    QCOMPARE(resetClicks.count(), 1);

    // A disabled control answers as well, and the empty frame gives 0.
    ClearRequests();
    QTest::keyClick(Main(), Qt::Key_F1, Qt::ShiftModifier);
    // Makes sure that the case is the intended one. A disabled widget discards mouse clicks, so
    // the help has to take the click before the widget handles it.
    QVERIFY(!Main()->Results().ConstantBitrate()->isEnabled());
    QTest::mouseClick(Main()->Results().ConstantBitrate(), Qt::LeftButton, {}, QPoint(40, 17));
    // One click ends the mode, so it is started again for the second spot.
    QTest::keyClick(Main(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(Main()->GroupBox1, Qt::LeftButton, {}, QPoint(300, 70));
    // A spot with no topic still sends both requests, the second with 0, and the engine then says
    // that there is no help. A right click on such a spot behaves differently and offers no menu.
    QCOMPARE(
        Taken(),
        (Requests{Pos(Main()->Results().ConstantBitrate()->mapToGlobal(QPoint(40, 17))), Popup(290),
                  Pos(Main()->GroupBox1->mapToGlobal(QPoint(300, 70))), Popup(0)}));
}

// A click on the button while the mode is on ends it and is not taken as a question about the
// button itself, which is why no request may be left at the end.
void HelpTest::helpButtonAndMenuItemToggleMode() {
    ArrowButton* button = Main()->HelpButton;
    // On the face of the button, away from the strip at its right edge that opens the menu.
    const QPoint face(12, 12);
    QTest::mouseClick(button, Qt::LeftButton, {}, face);
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QVERIFY(button->isShownPressed());
    QVERIFY(Main()->HelpWhatIsThis->isChecked());
    QTest::mouseClick(button, Qt::LeftButton, {}, face);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(!button->isShownPressed());
    QVERIFY(!Main()->HelpWhatIsThis->isChecked());

    Main()->HelpWhatIsThis->trigger();
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QVERIFY(button->isShownPressed());
    Main()->HelpWhatIsThis->trigger();
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(Taken().empty());
}

void HelpTest::escapeEndsMode() {
    QTest::mouseClick(Main()->HelpButton, Qt::LeftButton, {}, QPoint(12, 12));
    QVERIFY(parts_.WhatsThis1->ModeOn());
    // Sent to a button rather than the window: the key must end the mode wherever the focus is.
    QTest::keyClick(Main()->CalculateBtn, Qt::Key_Escape);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    // Shift+F1 while on is a key press too.
    QTest::keyClick(Main(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(Main(), Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(Taken().empty());
}

void HelpTest::rightClickInSettingsWindowShows400() {
    // Built after the help was installed, as in the program.
    QVERIFY(!Windows().App().BuiltSettingsWindow());
    SettingsWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(SettingsWindow()));
    auto* label3 = SettingsWindow()->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(label3);
    // The label sits in a frame in the window, and neither label nor frame has a topic, so the
    // walk passes two levels before it finds the window's 400.
    QVERIFY(label3->parentWidget() == SettingsWindow()->GroupBox1);
    const QPoint at(30, 10);
    QTest::mouseClick(label3, Qt::RightButton, {}, at);
    QMenu* menu = parts_.WhatsThis1->ContextMenu();
    QVERIFY(menu && menu->isVisible());
    // While the menu is open the click is remembered and nothing has been asked for yet.
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsRightClickPending);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().front()->text(), QStringLiteral("What's this?"));
    QVERIFY(Taken().empty());
    // Clicks the middle of the item as a user would, which both chooses it and closes the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().front()).center());
    // The position is that of the right click on the label, not that of the later click on the
    // menu item.
    QCOMPARE(Taken(), (Requests{Pos(label3->mapToGlobal(at)), Popup(400)}));
    QVERIFY(!menu->isVisible());
    SettingsWindow()->hide();
}

void HelpTest::rightClickOnControlWithEntry() {
    // Inside an input: the walk reaches the input's entry.
    QLineEdit* edit = Main()->SafetyFactor->lineEdit();
    const QPoint at(5, 5);
    QTest::mouseClick(edit, Qt::RightButton, {}, at);
    QMenu* menu = parts_.WhatsThis1->ContextMenu();
    QVERIFY(menu && menu->isVisible());
    // trigger() runs the action without closing the menu, so the test closes it itself. The mouse
    // path is covered by rightClickInSettingsWindowShows400().
    menu->actions().front()->trigger();
    menu->close();
    QCOMPARE(Taken(), (Requests{Pos(edit->mapToGlobal(at)), Popup(140)}));
}

// Both the frame and the bare window resolve to 0, and then no menu opens at all, not even an
// empty one.
void HelpTest::mainWindowBackgroundOffersNothing() {
    QTest::mouseClick(Main()->GroupBox1, Qt::RightButton, {}, QPoint(300, 70));
    QTest::mouseClick(Main(), Qt::RightButton, {}, QPoint(420, 335));
    QMenu* menu = parts_.WhatsThis1->ContextMenu();
    // The menu may be null here, as no right click in this test has called for one.
    QVERIFY(!menu || !menu->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(Taken().empty());
}

void HelpTest::helpMenuCommands() {
    ArrowButton* button = Main()->HelpButton;
    // Five pixels from the right edge, halfway down: the part of the button that drops the menu
    // instead of toggling the mode.
    const QPoint strip(button->width() - 5, button->height() / 2);
    // The press on the strip does not return until the menu has closed. The click on the item is
    // therefore queued first and runs in the menu's own event loop; queued after the press it
    // would come too late.
    const auto choose = [&](QAction* item) {
        QTimer::singleShot(0, [item] {
            QMenu* menu = Main()->HelpMenu;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        QTest::mousePress(button, Qt::LeftButton, {}, strip);
        QTest::mouseRelease(button, Qt::LeftButton, {}, strip);
    };
    QCOMPARE(Main()->HelpMenu->actions().size(), 4);
    choose(Main()->About1);
    // No position goes ahead of About, unlike a pop-up asked for by clicking a control.
    QCOMPARE(Taken(), (Requests{Popup(860)}));
    ClearRequests();
    choose(Main()->HelpContents);
    QCOMPARE(Taken(), (Requests{{HELP_FINDER, 0}}));
    ClearRequests();
    // Chosen twice, so that the item is seen to switch the mode both on and off from the menu.
    choose(Main()->HelpWhatIsThis);
    QVERIFY(parts_.WhatsThis1->ModeOn());
    choose(Main()->HelpWhatIsThis);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(Taken().empty());
}

void HelpTest::f1WithHelpMenuOpenHelpsOnItem() {
    ArrowButton* button = Main()->HelpButton;
    const QPoint strip(button->width() - 5, button->height() / 2);
    const QPoint mouse = Main()->mapToGlobal(QPoint(480, 200));
    // The pop-up is placed at the mouse pointer, so the pointer is put on a known spot away from
    // the menu.
    QCursor::setPos(mouse);
    // Recorded in the timer and checked later, because a failed QVERIFY inside the lambda would
    // leave the lambda only and not the test.
    bool menuWasOpen = false;
    QTimer::singleShot(0, [&] {
        QMenu* menu = Main()->HelpMenu;
        menuWasOpen = menu->isVisible();
        // Makes About the highlighted item, the one F1 asks about, without moving the mouse.
        menu->setActiveAction(Main()->About1);
        QTest::keyClick(menu, Qt::Key_F1);
    });
    QTest::mousePress(button, Qt::LeftButton, {}, strip);
    QTest::mouseRelease(button, Qt::LeftButton, {}, strip);
    QVERIFY(menuWasOpen);
    // F1 closes the menu as well as asking; otherwise the pop-up would have to compete with an
    // open menu.
    QVERIFY(!Main()->HelpMenu->isVisible());
    QCOMPARE(Taken(), (Requests{Pos(QCursor::pos()), Popup(430)}));
    QCOMPARE(QCursor::pos(), mouse);
}

void HelpTest::calculatorHelpButton() {
    CalculatorDialog* dialog = Main()->Calculator();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* help = dialog->findChild<QPushButton*>(QStringLiteral("helpButton"));
    QVERIFY(help && help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    // The same number the table gives for "CalculatorDialog", sent without a position.
    QCOMPARE(Taken(), (Requests{Popup(690)}));
    dialog->hide();
}

void HelpTest::titleBarHelpPopsUpNextClick() {
    // What the title bar's "?" starts where the window system offers one.
    QWhatsThis::enterWhatsThisMode();
    // Qt's own What's-this mode is noticed and kept as a separate state, apart from the wsModeOn
    // that Shift+F1 starts.
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsTitleBarPending);
    auto* sp = Main()->findChild<QLabel*>(QStringLiteral("Label26A"));
    QTest::mouseClick(sp, Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(Taken(), (Requests{Pos(sp->mapToGlobal(QPoint(10, 5))), Popup(800)}));
    // Both modes have to end with the click. If Qt's stayed on, the next click would be taken for
    // a question too.
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsOff);
}

// A table's column has a topic of its own: the column a click hits, in its
// cells, below them or in its header, and the current cell's for F1. A
// column without one falls back to the table's topic.
void HelpTest::tableColumnsHaveTopicsOfTheirOwn() {
    THelpContextMap map;
    QVERIFY(map.setFileData(THelpContextMap::Build(
        {{"Sheet.Table", 7}, {"Sheet.Table.Rate", 42}, {"Sheet.Table.Size", 43}})));
    parts_.WhatsThis1->setHelpContextMap(&map);
    QWidget sheet;
    sheet.setObjectName(QStringLiteral("Sheet"));
    auto* table = new QTreeView(&sheet);
    table->setObjectName(QStringLiteral("Table"));
    (new QVBoxLayout(&sheet))->addWidget(table);
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Size")});
    table->setModel(&model);
    table->setProperty(
        ColumnHelpKeysProperty,
        QStringList{QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Size")});
    sheet.resize(400, 300);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // Moved, so that the column's place is not its number.
    table->header()->moveSection(2, 0);

    const auto cell = [&](int row, int column) {
        return table->viewport()->mapToGlobal(table->visualRect(model.index(row, column)).center());
    };
    const QPoint belowRate(table->visualRect(model.index(0, 1)).center().x(),
                           table->viewport()->height() - 5);
    const QPoint headerSize(table->header()->sectionViewportPosition(2) + 5, 5);
    const struct {
        const char* where;
        const QWidget* control;
        QPoint at;
        int context;
    } clicks[] = {
        {"a cell of Rate", table->viewport(), cell(1, 1), 42},
        {"a cell of Size", table->viewport(), cell(2, 2), 43},
        {"a cell of Name", table->viewport(), cell(0, 0), 7},
        {"below the rows", table->viewport(), table->viewport()->mapToGlobal(belowRate), 42},
        {"the header of Size", table->header()->viewport(),
         table->header()->viewport()->mapToGlobal(headerSize), 43},
    };
    for (const auto& c : clicks)
        QVERIFY2(ControlHelpContext(c.control, &map, c.at) == c.context, c.where);
    QCOMPARE(ControlHelpContext(table, &map), 7); // no current cell

    // What's-this mode on a cell, and F1 on the current one.
    QTest::keyClick(table, Qt::Key_F1, Qt::ShiftModifier);
    const QPoint local = table->visualRect(model.index(2, 2)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, local);
    QCOMPARE(Taken(), (Requests{Pos(cell(2, 2)), Popup(43)}));
    ClearRequests();
    table->setCurrentIndex(model.index(1, 1));
    QTest::keyClick(table, Qt::Key_F1);
    QCOMPARE(Taken(), (Requests{Pos(cell(1, 1)), Popup(42)}));
    parts_.WhatsThis1->setHelpContextMap(parts_.HelpContextMap1);
}

// The disc window, built after the help as in the program: F1 on a cell
// gives its column's topic, on an input of the panel the panel's, on the
// verdict the usage's, and the Disc button its own; What's-this on a column
// header its column's.
void HelpTest::discWindowHasTopicsForItsPartsAndColumns() {
    QTest::mouseClick(Main()->DiscBtn, Qt::LeftButton);
    DiscWindow* disc = Windows().App().BuiltDisc();
    QVERIFY(disc && QTest::qWaitForWindowActive(disc));
    QTreeView* titles = disc->Titles();
    const auto* model = static_cast<const DiscModel*>(titles->model());
    disc->Document().Edit(QStringLiteral("Title"), [](vantrel::TDiscProject& p) {
        p.TitleSets[0].Titles.resize(1);
        p.TitleSets[0].Titles[0].Seconds = 600;
    });
    titles->setCurrentIndex(model->IndexOf({0, 0}, DiscModel::Rate));
    const struct {
        QWidget* Focused;
        int Context;
    } cases[] = {
        {titles, 980},
        {disc->findChild<QWidget*>(QStringLiteral("DiscSafety")), 890},
        {disc->findChild<QWidget*>(QStringLiteral("DiscVerdict")), 1030},
    };
    for (const auto& c : cases) {
        QVERIFY(c.Focused);
        c.Focused->setFocus(Qt::TabFocusReason);
        ClearRequests();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        const QRect cell = titles->visualRect(titles->currentIndex());
        const QPoint at = c.Focused == titles ? titles->viewport()->mapToGlobal(cell.center())
                                              : c.Focused->mapToGlobal(c.Focused->rect().center());
        QCOMPARE(Taken(), (Requests{Pos(at), Popup(c.Context)}));
    }
    ClearRequests();
    QTest::keyClick(disc, Qt::Key_F1, Qt::ShiftModifier);
    QHeaderView* header = titles->header();
    titles->scrollTo(model->IndexOf({0, 0}, DiscModel::Quality));
    const QPoint quality(header->sectionViewportPosition(DiscModel::Quality) + 4, 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, quality);
    QCOMPARE(Taken(), (Requests{Pos(header->viewport()->mapToGlobal(quality)), Popup(1010)}));
    QCOMPARE(ControlHelpContext(Main()->DiscBtn, parts_.HelpContextMap1), 870);
    QCOMPARE(ControlHelpContext(disc, parts_.HelpContextMap1), 880);
}

// Checks the shipped text against the program's table, so that a new table entry without a topic
// fails here and not in front of a user.
void HelpTest::shippedFileHasEveryTopic() {
    const THelpFile file = THelpFile::Load(ShippedHelpFile());
    QVERIFY2(file.Loaded, qPrintable(file.Error));
    QVERIFY(file.Duplicates.empty());
    // 860 has no table entry, as it is asked for by the About command directly, so it must be
    // listed by hand. The others are wanted even if the table should lose them.
    std::set<int> wanted = {400, 690, 860};
    for (int c = 700; c <= 840; c += 10)
        wanted.insert(c);
    for (const TContextName& n : VantrelContextNames())
        wanted.insert(n.Context);
    for (int c : wanted) {
        const THelpTopic* t = file.Find(c);
        QVERIFY2(t, qPrintable(QStringLiteral("topic %1 missing").arg(c)));
        // More than 60 characters tells a real topic from a bare heading or a stub.
        QVERIFY2(t->Markdown.size() > 60, qPrintable(QStringLiteral("topic %1 is empty").arg(c)));
    }
    // About names the program and its version.
    QVERIFY(file.Find(860)->Markdown.contains(QStringLiteral("1.1.0")));
    // Every link leads to a topic.
    static const QRegularExpression link(QStringLiteral("\\]\\((#[^)]*)\\)"));
    // The pattern picks out targets that begin with "#", the form of a link to a topic.
    // LinkContext() turns "#710" into 710.
    for (const THelpTopic& t : file.Topics)
        for (const auto& m : link.globalMatch(t.Markdown))
            QVERIFY2(file.Find(LinkContext(m.captured(1))),
                     qPrintable(
                         QStringLiteral("topic %1 links to %2").arg(t.Context).arg(m.captured(1))));
}

namespace {

// A topic's text with every run of blanks and line ends made one blank.
QString TopicText(const THelpFile& file, int context) {
    const THelpTopic* t = file.Find(context);
    // A missing topic gives an empty text, so the search for a figure fails with a message that
    // names the topic.
    return t ? t->Markdown.simplified() : QString();
}

// The title must match exactly. The pointer leads into file.Topics, so the file has to outlive it;
// null means that no topic has that title.
const THelpTopic* TopicTitled(const THelpFile& file, std::string_view title) {
    for (const THelpTopic& t : file.Topics)
        if (t.Title == QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())))
            return &t;
    return nullptr;
}

// The numbers a text states, thousands separators left out; the targets of
// its links are no figures.
std::set<qint64> NumbersIn(QString text) {
    // Removed first, or a link such as "[Poor](#710)" would count as the figure 710.
    static const QRegularExpression target(QStringLiteral("\\]\\(#\\d+\\)"));
    // Commas are taken along with the digits and dropped afterwards: "1,500" gives 1500, and
    // "1500," at the end of a clause gives 1500 too.
    static const QRegularExpression number(QStringLiteral("\\d[\\d,]*"));
    text.remove(target);
    std::set<qint64> found;
    for (const auto& m : number.globalMatch(text))
        found.insert(m.captured().remove(QLatin1Char(',')).toLongLong());
    return found;
}

// The band topics (700 to 770) a text links to.
std::set<int> BandLinks(const QString& text) {
    // Matches 700, 710 and so on up to 770. Links to 780 and above are left out, as they do not
    // lead to bands.
    static const QRegularExpression link(QStringLiteral("\\]\\(#(7[0-7]0)\\)"));
    std::set<int> found;
    for (const auto& m : link.globalMatch(text))
        found.insert(m.captured(1).toInt());
    return found;
}

// The words as the help text writes them, so a change here must go with a change in the topics.
QString ColourName(vantrel::TColour c) {
    using vantrel::TColour;
    switch (c) {
    case TColour::Red:
        return QStringLiteral("red");
    case TColour::Maroon:
        return QStringLiteral("maroon");
    case TColour::Purple:
        return QStringLiteral("purple");
    case TColour::Teal:
        return QStringLiteral("teal");
    case TColour::MoneyGreen:
        return QStringLiteral("money green");
    case TColour::Green:
        return QStringLiteral("green");
    case TColour::Lime:
        return QStringLiteral("lime");
    case TColour::Aqua:
        return QStringLiteral("aqua");
    default:
        // A colour without a case here yields "?", which the search in the topic's text then fails
        // to find. A new gauge colour therefore needs a case above.
        return QStringLiteral("?");
    }
}

// Both ends belong to the range, so neighbouring ranges never share a rate.
struct TBandRange {
    qint64 Low;
    qint64 High;
    QString Name;
};

// The scale's names with their whole ranges, from the bottom up.
std::vector<TBandRange> ScaleBands() {
    std::vector<TBandRange> bands;
    // The scale stores the top of each band only; a band starts one above the top before it. Tops
    // of 10 and 20 would give 0 to 10 and 11 to 20. This needs the tops in rising order.
    qint64 low = 0;
    for (const auto& b : vantrel::QualityScaleNames) {
        bands.push_back({low, b.Top, QString::fromUtf8(b.Name.data(), b.Name.size())});
        low = b.Top + 1;
    }
    return bands;
}

// The band topics whose ranges meet a range of rates.
std::set<int> BandTopicsMeeting(const THelpFile& file, qint64 low, qint64 high) {
    // Two ranges meet when each starts no later than the other ends. With low equal to high this
    // finds the one band that holds the rate. Every band that meets must have a topic, since the
    // result of TopicTitled() is used unchecked; the caller's first loop makes sure of that.
    std::set<int> topics;
    for (const TBandRange& b : ScaleBands())
        if (b.Low <= high && low <= b.High)
            topics.insert(TopicTitled(file, b.Name.toStdString())->Context);
    return topics;
}

} // namespace

// Where the help says the settings are saved, it names those that are not:
// a setting without keys in the settings file holds for the run only.
void HelpTest::helpSaysWhichSettingsAreNotKept() {
    const THelpFile file = THelpFile::Load(ShippedHelpFile());
    QVERIFY(file.Loaded);
    int unkept = 0;
    for (const vantrel::settings::TSetting& setting : vantrel::settings::SettingsTable) {
        if (!std::all_of(setting.Keys.begin(), setting.Keys.end(),
                         [](std::string_view key) { return key.empty(); }))
            continue;
        ++unkept;
        const QString name = QStringLiteral("SettingsForm.") + QString::fromUtf8(setting.Name);
        const auto entry =
            std::find_if(VantrelContextNames().begin(), VantrelContextNames().end(),
                         [&](const TContextName& n) { return n.Name == name.toStdString(); });
        QVERIFY2(entry != VantrelContextNames().end(), qPrintable(name));
        const THelpTopic* own = file.Find(entry->Context);
        QVERIFY2(own, qPrintable(name));
        QVERIFY2(
            own->Markdown.simplified().contains(QStringLiteral("not kept in the settings file")),
            qPrintable(own->Markdown));
        // The settings window, its OK button and Exit, which say what is saved.
        for (int saying : {400, 610, 420}) {
            const QString text = TopicText(file, saying);
            QVERIFY2(text.contains(QStringLiteral("all but ") + own->Title),
                     qPrintable(QStringLiteral("topic %1: %2").arg(saying).arg(text)));
        }
    }
    QVERIFY(unkept > 0);
}

// Works in both directions: each figure of the program must stand in the topic, and the topic may
// state no figure beyond those.
void HelpTest::bandTopicsStateTheProgramsBands() {
    const THelpFile file = THelpFile::Load(ShippedHelpFile());
    QVERIFY(file.Loaded);
    for (const TBandRange& band : ScaleBands()) {
        const THelpTopic* topic = TopicTitled(file, band.Name.toStdString());
        QVERIFY2(topic, qPrintable(band.Name));
        const QString text = topic->Markdown.simplified();
        // Shown with every failure below, so the topic's wording can be compared without opening
        // the help file.
        const QString why = QStringLiteral("topic %1: %2").arg(topic->Context).arg(text);
        QVERIFY2(text.contains(QStringLiteral("from %1 to %2 kbit/s").arg(band.Low).arg(band.High)),
                 qPrintable(why));
        // Its colours on the gauge, with their own ranges where it spans more.
        std::set<qint64> figures = {band.Low, band.High};
        std::vector<std::pair<QString, std::pair<qint64, qint64>>> colours;
        // The lower end of the current colour, moved on just as in ScaleBands().
        qint64 low = 0;
        for (const auto& c : vantrel::QualityColourBands) {
            // Keeps a colour that overlaps the band and cuts its range to the band. For example, a
            // colour from 20 to 39 in a band from 30 to 49 is listed as 30 to 39.
            if (low <= band.High && band.Low <= c.Top)
                colours.push_back({ColourName(c.Colour),
                                   {std::max(low, band.Low), std::min<qint64>(c.Top, band.High)}});
            low = c.Top + 1;
        }
        QVERIFY(!colours.empty());
        // A band of one colour names it in brackets without repeating the range. The closing
        // bracket is not part of the search, so more words may follow.
        if (colours.size() == 1) {
            QVERIFY2(text.contains(QStringLiteral("(%1 on the gauge").arg(colours[0].first)),
                     qPrintable(why));
        } else {
            for (const auto& [name, range] : colours) {
                QVERIFY2(text.contains(QStringLiteral("%1 from %2 to %3")
                                           .arg(name)
                                           .arg(range.first)
                                           .arg(range.second)),
                         qPrintable(why));
                // The points where the colour changes inside the band become allowed figures for
                // the check that follows.
                figures.insert(range.first);
                figures.insert(range.second);
            }
        }
        // No other figure.
        for (qint64 n : NumbersIn(text))
            QVERIFY2(figures.count(n), qPrintable(why));
    }

    // The recording modes: the rate the row marks and the band it falls in.
    for (const auto& mode : vantrel::RecordingModes) {
        const THelpTopic* topic = TopicTitled(file, mode.Name);
        QVERIFY2(topic, mode.Name.data());
        const QString text = topic->Markdown.simplified();
        const QString why = QStringLiteral("topic %1: %2").arg(topic->Context).arg(text);
        QVERIFY2(text.contains(QStringLiteral("about %1 kbit/s").arg(mode.Rate)), qPrintable(why));
        // The rate is the only number allowed, so the text cannot also quote the limits of the
        // band; it links to the band's topic instead, which the next check verifies.
        QVERIFY2(NumbersIn(text) == std::set<qint64>{mode.Rate}, qPrintable(why));
        QCOMPARE(BandLinks(text), BandTopicsMeeting(file, mode.Rate, mode.Rate));
    }
    const auto [low, high] = vantrel::TargetRateRange;
    const QString range = TopicText(file, 790);
    QVERIFY2(range.contains(QStringLiteral("from about %1 to %2 kbit/s").arg(low).arg(high)),
             qPrintable(range));
    // The extra brackets keep the macro from splitting its arguments at the comma inside the
    // braces. The comparisons with Requests{...} need them for the same reason.
    QVERIFY2((NumbersIn(range) == std::set<qint64>{low, high}), qPrintable(range));
    // The target range may cross several bands, and the topic must link to each of them and to no
    // other.
    QCOMPARE(BandLinks(range), BandTopicsMeeting(file, low, high));
}

// Builds the expected phrases from the program's own limits, defaults and constants and looks for
// them in the topics, so changing a value in the code without changing the help text fails here.
void HelpTest::helpFiguresAreTheProgramsOwn() {
    const THelpFile file = THelpFile::Load(ShippedHelpFile());
    QVERIFY(file.Loaded);
    const auto range = [](const SpinEdit* box) {
        return QStringLiteral("%1 to %2").arg(box->minimum()).arg(box->maximum());
    };
    const auto limits = [](const vantrel::settings::TSpinLimits& l) {
        return QStringLiteral("%1 to %2").arg(l.Minimum).arg(l.Maximum);
    };
    // Fixed to English, so that the thousands separators match the help text whatever the language
    // of the system.
    const QLocale english(QLocale::English);
    const vantrel::TCalcSettings defaults;
    const auto byDefault = [&](double value) {
        return QStringLiteral("Default %1").arg(english.toString(static_cast<qint64>(value)));
    };
    // What a slide adds for each second it is shown, and for one that waits.
    const auto slideBytes = [&](int duration) {
        vantrel::TProjectInputs in;
        in.SlideCount = 1;
        in.SlideDuration = duration;
        vantrel::TCalcState state;
        vantrel::UpdateSlideStorage(in, defaults, state, false);
        return QStringLiteral("%1 bytes")
            .arg(static_cast<qint64>(state.SlideStorage - defaults.SlideAllowance));
    };
    const QString low = QString::number(vantrel::LowRateKbps);
    const QString full = QString::number(vantrel::TotalMuxRateKbps);
    // Pairs of topic number and phrase. A topic may come up several times, and each phrase is
    // looked for on its own. Line breaks in the help file do not matter, as TopicText() makes each
    // of them one blank.
    const std::vector<std::pair<int, QString>> figures = {
        // The main window's inputs.
        {40, range(Main()->AudioKBR) +
                 QStringLiteral(" in steps of %1").arg(Main()->AudioKBR->increment())},
        {50, range(Main()->VTSCount)},
        {60, range(Main()->MotionMenuMinutes)},
        {70, range(Main()->MotionMenuSeconds)},
        {80, range(Main()->MenuCount)},
        {90, range(Main()->MenuTransitionCount)},
        {100, range(Main()->SubtitleCount)},
        {110, range(Main()->SubtitleStreamCount)},
        {120, range(Main()->SlideCount)},
        {130, range(Main()->SlideDuration)},
        {130, slideBytes(1).replace(QStringLiteral(" bytes"), QStringLiteral(" bytes to every"))},
        {130, QStringLiteral("fixed ") + slideBytes(255)},
        {140, range(Main()->SafetyFactor)},
        {160, range(Main()->VideoTimeHours)},
        {160, QStringLiteral("more than %1 hours").arg(Main()->VideoTimeHours->maximum())},
        {170, range(Main()->VideoTimeMinutes)},
        {180, range(Main()->VideoTimeSeconds)},
        {190, range(Main()->AudioTimeHours)},
        {200, range(Main()->AudioTimeMinutes)},
        {210, range(Main()->AudioTimeSeconds)},
        // The rates a DVD player reads, and the low-rate warning.
        {40, full + QStringLiteral(" kbit/s")},
        {110, full + QStringLiteral(" kbit/s")},
        {110, QString::number(static_cast<double>(vantrel::SubtitleStreamKbps)) +
                  QStringLiteral(" kbit/s")},
        {290, QStringLiteral("red below ") + low + QStringLiteral(" kbit/s")},
        {310, QStringLiteral("red below ") + low + QStringLiteral(" kbit/s")},
        {630, QStringLiteral("red below ") + low + QStringLiteral(" kbit/s")},
        {650, QStringLiteral("Red below ") + low + QStringLiteral(" kbit/s")},
        {340, full + QStringLiteral(" kbit/s")},
        {580, full + QStringLiteral(" kbit/s")},
        {630, QStringLiteral("by %1 kbit/s").arg(Tuner()->VideoBitRate->increment())},
        // The settings window's defaults and limits.
        {440, byDefault(defaults.FirstVTSAllowance)},
        {450, byDefault(defaults.SecondVTSAllowance)},
        {460, byDefault(defaults.MotionMenuAllowance)},
        {470, byDefault(defaults.StaticMenuAllowance)},
        {480, byDefault(defaults.MenuTransitionStorage)},
        {490, byDefault(defaults.SlideAllowance)},
        {500, byDefault(defaults.SubtitleAllowance)},
        {540, limits(vantrel::settings::AudioKBRLimits) +
                  QStringLiteral(" kbit/s in steps of %1")
                      .arg(vantrel::settings::AudioKBRLimits.Increment)},
        {550, limits(vantrel::settings::DefaultMenuCountLimits)},
        {550, byDefault(defaults.DefaultMenuCount) + QLatin1Char('.')},
        {560, limits(vantrel::settings::DefaultSafetyFactorLimits) + QStringLiteral(" percent")},
        {560, QStringLiteral("Default %1%").arg(defaults.DefaultSafetyFactor)},
        {570, limits(vantrel::settings::MultiplexOverheadLimits) + QStringLiteral(" percent")},
        {570, QStringLiteral("the default is %1%").arg(defaults.MultiplexOverhead)},
        {590, limits(vantrel::settings::QualityIndexLimits) + QStringLiteral(" kbit/s")},
        {590, QStringLiteral("Default %1").arg(defaults.QualityIndex)},
    };
    for (const auto& [context, figure] : figures) {
        const QString text = TopicText(file, context);
        QVERIFY2(
            text.contains(figure),
            qPrintable(QStringLiteral("topic %1 lacks \"%2\": %3").arg(context).arg(figure, text)));
    }
}

// Where a character of a one-line label stands, as a rate of the gauge's
// full scale.
double RateUnderCharacter(const QLabel* label, qsizetype index) {
    // The index must lie within the text, and the text must be a single line set to the left or
    // the right; an alignment other than right is measured from the left edge.
    const QString text = label->text();
    const QFontMetricsF fm(label->font());
    const QRect inside = label->contentsRect();
    // QRect::right() is the last column inside, hence the 1 to reach the edge. The text's width is
    // taken off it to find where a right-aligned text begins.
    const double left = (label->alignment() & Qt::AlignRight)
                            ? inside.right() + 1 - fm.horizontalAdvance(text)
                            : inside.left();
    // The width of the characters before it, plus half of its own.
    const double centre =
        left + fm.horizontalAdvance(text.left(index)) + fm.horizontalAdvance(text.at(index)) / 2;
    const Gauge* gauge = Main()->Results().Gauge1();
    // Label and gauge may have different parents, so both are mapped to the main window before the
    // difference is taken.
    const double x =
        label->mapTo(Main(), QPointF(centre, 0)).x() - gauge->mapTo(Main(), QPointF(0, 0)).x();
    // The gauge's full width stands for TotalMuxRateKbps, so a mark a quarter of the way along
    // gives a quarter of that rate.
    return x / gauge->width() * vantrel::TotalMuxRateKbps;
}

void HelpTest::recordingModeMarksStandAtTheirRates() {
    // The row below the gauge points at each mode with its last character.
    const std::pair<const char*, const char*> marks[] = {
        {"SLP/EP+", "Label30"}, {"EP", "EP_Label"}, {"LP", "LP_Label"},
        {"SP+", "SPP_Label"},   {"SP", "Label26A"}, {"HQ", "HQ_Label"},
    };
    // The loop walks both lists by one index, so they must be equally long and in the same order;
    // the names are compared at each step to hold the order.
    QCOMPARE(std::size(marks), std::size(vantrel::RecordingModes));
    // A character's width either side, where the fonts of the system differ.
    constexpr double Tolerance = 150;
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        const auto& mode = vantrel::RecordingModes[i];
        QCOMPARE(QString::fromLatin1(marks[i].first),
                 QString::fromUtf8(mode.Name.data(), mode.Name.size()));
        const auto* label = Main()->findChild<QLabel*>(QString::fromLatin1(marks[i].second));
        QVERIFY(label);
        const double at = RateUnderCharacter(label, label->text().size() - 1);
        QVERIFY2(std::abs(at - mode.Rate) <= Tolerance, marks[i].second);
    }
    // The target range runs from the "|" of "|<" to the "|" of ">|".
    const auto* from = Main()->findChild<QLabel*>(QStringLiteral("Label26A"));
    const auto* to = Main()->findChild<QLabel*>(QStringLiteral("Label26"));
    // Label26A serves twice: its last character marks SP, and its first bar marks the low end of
    // the target range.
    const double low = RateUnderCharacter(from, from->text().indexOf(QLatin1Char('|')));
    const double high = RateUnderCharacter(to, to->text().lastIndexOf(QLatin1Char('|')));
    QVERIFY(std::abs(low - vantrel::TargetRateRange.Low) <= Tolerance);
    QVERIFY(std::abs(high - vantrel::TargetRateRange.High) <= Tolerance);
}

void HelpTest::realEngineShowsTopicsAndPopups() {
    // A separate engine, called without the router, so the path and the owner are exactly those
    // passed in.
    FileHelpEngine engine;
    const QString path = ShippedHelpFile();
    engine.Request(path, HELP_FINDER, 0, Main());
    HelpTopicsDialog* dialog = engine.TopicsDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(Main()));
    QCOMPARE(dialog->CurrentContext(), 1);
    QVERIFY(dialog->Contents()->topLevelItemCount() > 1);

    // A link in a topic opens the topic it names; Back returns.
    engine.Request(path, HELP_CONTEXT, 700, Main());
    QCOMPARE(dialog->CurrentContext(), 700);
    QVERIFY(dialog->Browser()->toPlainText().contains(QStringLiteral("Below Min. for DVD")));
    // Sends the browser's signal itself, as a click would need the place of the link in the
    // laid-out text.
    emit dialog->Browser()->anchorClicked(QUrl(QStringLiteral("#710")));
    QCOMPARE(dialog->CurrentContext(), 710);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BackButton")),
                      Qt::LeftButton);
    QCOMPARE(dialog->CurrentContext(), 700);

    const QPoint at = Main()->mapToGlobal(QPoint(120, 250));
    // The position is kept by the engine until the pop-up request that follows, so the order of
    // these two calls matters.
    engine.Request(path, HELP_SETPOPUP_POS, PackPopupPos(at), Main());
    engine.Request(path, HELP_CONTEXTPOPUP, 710, Main());
    HelpPopup* popup = engine.Popup();
    QVERIFY(popup && popup->isVisible());
    // Just below and right of the point (the window system may add its frame).
    QVERIFY((popup->pos() - at).manhattanLength() <= 8);
    QVERIFY(popup->Browser()->toPlainText().startsWith(QStringLiteral("Poor")));
    QTest::keyClick(popup, Qt::Key_Escape);
    // Waits instead of checking at once, because the pop-up may be gone only after further events
    // have run.
    QTRY_VERIFY(!engine.Popup());
    dialog->close();
}

// The topics window opens beside the main window, as clear of it as the
// screen allows, and as a window of its own, which the window manager does
// not keep above the main window. Asked from a modal window, it is that
// window's dialog, kept above it.
void HelpTest::topicsWindowStandsBesideItsOwner() {
    FileHelpEngine engine;
    const QString path = ShippedHelpFile();
    // In the corner of the screen, which leaves the most room to the right for the topics window.
    Main()->move(0, 0);
    engine.Request(path, HELP_FINDER, 0, Main());
    HelpTopicsDialog* dialog = engine.TopicsDialog();
    QVERIFY(dialog && dialog->isVisible());
    // A window type of Qt::Window in spite of the parent, where a dialog would be kept above its
    // owner.
    QCOMPARE(dialog->windowType(), Qt::Window);
    const QRect screen = Main()->screen()->availableGeometry();
    const QRect help = dialog->frameGeometry();
    QVERIFY(screen.contains(help));
    // Flush with the right edge of the usable screen and level with the top of the main window,
    // yet wholly on the screen.
    QCOMPARE(help.right(), screen.right());
    QCOMPARE(help.top(), Main()->frameGeometry().top());
    dialog->close();

    SettingsWindow()->show();
    engine.Request(path, HELP_FINDER, 0, SettingsWindow());
    QCOMPARE(engine.TopicsDialog()->windowType(), Qt::Dialog);
    engine.TopicsDialog()->close();
    SettingsWindow()->hide();
}

// A pop-up request reports its trouble inside the pop-up, while a request for the topics opens a
// message box and no topics window. Three texts are told apart: a file that cannot be opened, a
// number without a topic, and 0.
void HelpTest::realEngineReportsMissingFileAndTopic() {
    FileHelpEngine engine;
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-dir-x/Kestrum.hlp"));
    engine.Request(missing, HELP_CONTEXTPOPUP, 710, Main());
    QVERIFY(engine.Popup());
    QVERIFY(engine.Popup()->Browser()->toPlainText().contains(QStringLiteral("Cannot open")));
    engine.Popup()->close();

    engine.Request(missing, HELP_FINDER, 0, Main());
    QVERIFY(!engine.TopicsDialog());
    // Found below the main window, which shows that the message belongs to the owner passed in.
    auto* box = Main()->findChild<QMessageBox*>(QStringLiteral("HelpMessage"));
    QVERIFY(box && box->isVisible());
    QVERIFY(box->text().contains(missing));
    box->close();

    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 12345, Main());
    QVERIFY(engine.Popup()->Browser()->toPlainText().contains(QStringLiteral("does not exist")));
    engine.Popup()->close();
    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 0, Main());
    QVERIFY(engine.Popup()->Browser()->toPlainText().contains(QStringLiteral("No help topic")));
    engine.Popup()->close();
}

void HelpTest::f1InHelpWindowKeepsTheTopicsOwner() {
    FileHelpEngine* engine = UseRealEngine();
    QVERIFY(engine);
    Main()->HelpContents->trigger();
    QPointer<HelpTopicsDialog> dialog = engine->TopicsDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(Main()));

    // F1 again inside the topics window (a click into it makes it active):
    // it stays as it is, with its owner.
    dialog->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    QTest::keyClick(dialog->Contents(), Qt::Key_F1);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(engine->TopicsDialog(), dialog.data());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(Main()));
    QVERIFY(dialog->isWindow());

    // The same from a help message over the dialog.
    ApplicationHelpCommand(HELP_CONTEXT, 12345);
    auto* box = dialog->findChild<QMessageBox*>(QStringLiteral("HelpMessage"));
    QVERIFY(box && box->isVisible());
    box->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(box));
    QTest::keyClick(box, Qt::Key_F1);
    QCOMPARE(engine->TopicsDialog(), dialog.data());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(Main()));

    // Asked from another window of ours, the dialog goes with that one.
    SettingsWindow()->show();
    SettingsWindow()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(SettingsWindow()));
    ApplicationHelpCommand(HELP_TAB, 0);
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(SettingsWindow()));
    dialog->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    QTest::keyClick(dialog->Contents(), Qt::Key_F1);
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(SettingsWindow()));
    SettingsWindow()->hide();
}

void HelpTest::helpWithNoActiveWindowBelongsToMainWindow() {
    OtherProgram other;
    QVERIFY(other.Activate());
    QVERIFY(ApplicationHelpCommand(HELP_FINDER, 0));
    QVERIFY(ApplicationHelpCommand(HELP_CONTEXTPOPUP, 860));
    QCOMPARE(recorder_->Requests().size(), std::size_t(2));
    // Both kinds of request fall back to the main window as owner, so their windows can close
    // along with it.
    for (const auto& r : recorder_->Requests())
        QCOMPARE(r.Owner.data(), static_cast<QWidget*>(Main()));
}

void HelpTest::exitClosesEveryHelpWindowAndEndsTheProgram() {
    FileHelpEngine* engine = UseRealEngine();
    QVERIFY(engine);
    // Help asked while another program is active: the topics, a message
    // about a help file that cannot be read, and a note.
    auto other = std::make_unique<OtherProgram>();
    QVERIFY(other->Activate());
    ApplicationHelpCommand(HELP_FINDER, 0);
    // Switched after the first request, so the topics window is already up and the second request
    // has to report a file it cannot read. The folder "none" is not created anywhere.
    parts_.HelpRouter->setHelpfile(QDir(helpDir_.path()).filePath(QStringLiteral("none/K.hlp")));
    ApplicationHelpCommand(HELP_FINDER, 0);
    ApplicationHelpCommand(HELP_CONTEXTPOPUP, 710);
    // The other window must be gone before Exit, as a visible window that is left would keep the
    // event loop from ending.
    other.reset();
    // Names every visible top-level widget but the main window. Sorted, because Qt promises no
    // order for topLevelWidgets().
    const auto helpWindows = [] {
        QStringList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != Main())
                shown << w->objectName();
        shown.sort();
        return shown;
    };
    QCOMPARE(helpWindows(), (QStringList{QStringLiteral("HelpMessage"), QStringLiteral("HelpPopup"),
                                         QStringLiteral("HelpTopicsDialog")}));

    // Exit, as the program runs: the event loop must end by itself.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool kept = false;
    // If the loop has not ended after 20 seconds, the guard closes everything and quits, so the
    // fault shows as a failed check and not as a test that hangs.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&] {
        kept = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::quit();
    });
    // CalculateBtn is the button that exits here. Its click is queued before exec(), so it arrives
    // with the loop already running.
    QTimer::singleShot(0, Main()->CalculateBtn, &QPushButton::click);
    guard.start(20000);
    QApplication::exec();
    guard.stop();
    QVERIFY2(!kept, "the program kept running after Exit");
    // Exactly once: a help window that opened or closed after the main one had gone could raise
    // the signal again.
    QCOMPARE(lastClosed.count(), 1);
    QVERIFY(!Main()->isVisible());
    QCOMPARE(helpWindows(), QStringList());
}

void HelpTest::screenshots() {
    // Makes pictures only when the variable names a folder; otherwise the test is skipped. The
    // comparison of their contents is left to whoever looks at them.
    const QString dir = qEnvironmentVariable("VANTREL_SHOTS");
    if (dir.isEmpty())
        QSKIP("VANTREL_SHOTS not set");
    QDir().mkpath(dir);
    FileHelpEngine engine;
    engine.Request(ShippedHelpFile(), HELP_CONTEXT, 740, Main());
    HelpTopicsDialog* dialog = engine.TopicsDialog();
    QVERIFY(dialog);
    // Gives the window time to lay out and paint before it is captured.
    QTest::qWait(50);
    QVERIFY(dialog->grab().save(QDir(dir).filePath(QStringLiteral("help_topics.png"))));
    dialog->close();
    engine.Request(ShippedHelpFile(), HELP_SETPOPUP_POS,
                   PackPopupPos(Main()->mapToGlobal(QPoint(110, 250))), Main());
    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 710, Main());
    QVERIFY(engine.Popup());
    QTest::qWait(50);
    QVERIFY(engine.Popup()->grab().save(QDir(dir).filePath(QStringLiteral("help_popup.png"))));
    // The whole screen, where the platform can show one (under xvfb-run).
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // A platform without a real screen gives a null picture, and this one is then left out without
    // failing the test.
    if (!screen.isNull())
        screen.save(QDir(dir).filePath(QStringLiteral("help_popup_screen.png")));
    engine.Popup()->close();
    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 860, Main());
    QTest::qWait(50);
    QVERIFY(engine.Popup()->grab().save(QDir(dir).filePath(QStringLiteral("help_about.png"))));
    engine.Popup()->close();
}

void HelpTest::helpFileIsFoundBesideOrInTheDataFolder() {
    QTemporaryDir prefix;
    // Rebuilds the layout of an installation in a temporary folder: the executable in bin, its
    // data in share/vantrel next to it.
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/vantrel")));
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString beside = root.filePath(QStringLiteral("bin/Kestrum.hlp"));
    const QString installed = root.filePath(QStringLiteral("share/vantrel/Kestrum.hlp"));
    // Opening for writing creates an empty file. That is enough, as the search asks whether the
    // file is there and not what it holds.
    const auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };

    // Neither: the place beside the executable, for the message.
    QCOMPARE(LocateHelpFile(bin), beside);
    // Created first and left in place, so the last check runs with both files present and shows
    // which one is preferred.
    QVERIFY(touch(installed));
    QCOMPARE(LocateHelpFile(bin), installed);
    // A copy beside the executable wins, as in a build or a portable copy.
    QVERIFY(touch(beside));
    QCOMPARE(LocateHelpFile(bin), beside);
}

// Supplies main() with a QApplication. The moc file is included below because the class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(HelpTest)
#include "help_test.moc"
