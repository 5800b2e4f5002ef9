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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QWhatsThis>
#include <QtTest>

#include <set>
#include <utility>
#include <vector>

#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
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
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel::ui;

namespace {

using Request = std::pair<unsigned, HelpData>;
using Requests = std::vector<Request>;

Request Pos(QPoint p) {
    return {HELP_SETPOPUP_POS, PackPopupPos(p)};
}
Request Popup(int context) {
    return {HELP_CONTEXTPOPUP, static_cast<HelpData>(context)};
}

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

    void f1AnywhereOpensTopics();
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

    void shippedFileHasEveryTopic();
    void realEngineShowsTopicsAndPopups();
    void topicsWindowStandsBesideItsOwner();
    void realEngineReportsMissingFileAndTopic();

    void helpFileIsFoundBesideOrInTheDataFolder();
    void screenshots();

private:
    Requests Taken() const;
    void ClearRequests() const { recorder_->Clear(); }

    RecordingHelpEngine* recorder_ = nullptr;
    THelpParts parts_;
};

void HelpTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
}

void HelpTest::init() {
    CreateAppWindows();
    auto recorder = std::make_unique<RecordingHelpEngine>();
    recorder_ = recorder.get();
    parts_ = InstallHelp(Form1, SettingsForm, TunerForm, std::move(recorder));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    ClearRequests();
}

void HelpTest::cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QVERIFY(!parts_.WhatsThis1 || !parts_.WhatsThis1->ModeOn());
    DestroyAppWindows();
    QVERIFY(!ApplicationHelpRouter());
    QVERIFY(!QApplication::overrideCursor());
}

Requests HelpTest::Taken() const {
    Requests r;
    for (const auto& e : recorder_->Requests())
        r.emplace_back(e.Command, e.Data);
    return r;
}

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
    QCOMPARE(data.size(), 692);
    QCOMPARE(static_cast<unsigned char>(data[0]), 688 & 0xFF);
    QCOMPARE(static_cast<unsigned char>(data[1]), 688 >> 8);
    QCOMPARE(data[2], '\0');
    QCOMPARE(data[3], '\0');

    // 1, 2 and every multiple of 10 up to 840, each once.
    std::multiset<int> numbers;
    for (const TContextName& n : VantrelContextNames())
        numbers.insert(n.Context);
    std::multiset<int> expected = {1, 2};
    for (int c = 10; c <= 840; c += 10)
        expected.insert(c);
    QVERIFY(numbers == expected);

    THelpContextMap map;
    QVERIFY(map.setFileData(data));
    QCOMPARE(map.EntryCount(), 86);
    QCOMPARE(map.Lookup(std::string_view("Form1.DiscType")), 10);
    QCOMPARE(map.Lookup(QStringLiteral("form1.disctype")), 10); // the hash ignores case
    QCOMPARE(map.Lookup(QStringLiteral("CalculatorDialog")), 690);
    QCOMPARE(map.Lookup(QStringLiteral("Form1.Label17")), 710);
    QCOMPARE(map.Lookup(QStringLiteral("Form1")), 0);
    QCOMPARE(map.Lookup(QStringLiteral("Form1.GroupBox1")), 0);
    QCOMPARE(map.Lookup(QStringLiteral("SettingsForm.Label3")), 0);
}

void HelpTest::nameTableRejectsMalformedData() {
    const QByteArray good = THelpContextMap::Build({{"B", 2}, {"A", 1}});
    THelpContextMap map;
    QVERIFY(map.setFileData(good));
    QCOMPARE(map.Lookup(QStringLiteral("B")), 2);

    QByteArray shortCount = good;
    shortCount[0] = 8;
    QByteArray unsorted = good;
    for (int i = 0; i < 8; ++i)
        std::swap(unsorted[4 + i], unsorted[12 + i]);
    for (const QByteArray& bad : {shortCount, unsorted, QByteArray("\x01\x00", 2)}) {
        QVERIFY(!map.setFileData(bad));
        QCOMPARE(map.Lookup(QStringLiteral("A")), 0);
        QCOMPARE(map.EntryCount(), 0);
    }
}

void HelpTest::contextRulesWalkOutward() {
    const THelpContextMap* map = parts_.HelpContextMap1;
    auto* poor = Form1->findChild<QLabel*>(QStringLiteral("Label17"));
    auto* label3 = SettingsForm->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(poor && label3);
    // Own context, the table entry of an inner part's control, the window.
    QCOMPARE(ControlHelpContext(poor, map), 710);
    QCOMPARE(ControlHelpContext(Form1->VideoTimeHours->lineEdit(), map), 160);
    QCOMPARE(ControlHelpContext(label3, map), 400);
    QCOMPARE(ControlHelpContext(SettingsForm->FirstVTSAllowance, map), 440);
    QCOMPARE(ControlHelpContext(Form1->GroupBox1, map), 0);
    QCOMPARE(ControlHelpContext(Form1, map), 0);
    // A label linked to an input takes the input's context.
    auto* label1 = Form1->findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(label1->buddy(), static_cast<QWidget*>(Form1->DiscType));
    QCOMPARE(ControlHelpContext(label1, map), 10);
    label1->setBuddy(nullptr);
    QCOMPARE(ControlHelpContext(label1, map), 0);
    label1->setBuddy(Form1->DiscType);
    // Its own context comes before the table's.
    SetHelpContext(Form1->DiscType, 55);
    QCOMPARE(ControlHelpContext(label1, map), 55);
    QCOMPARE(HelpContextKey(Form1->DiscType), QStringLiteral("Form1.DiscType"));
    QCOMPARE(HelpContextKey(SettingsForm), QStringLiteral("SettingsForm"));

    QCOMPARE(MenuItemHelpContext(Form1->About1, Form1->HelpMenu, map), 430);
    QCOMPARE(MenuItemHelpContext(Form1->HelpContents, Form1->HelpMenu, map), 1);
}

void HelpTest::routerDropsCommandZeroAndForcesHlp() {
    THelpRouter* router = parts_.HelpRouter;
    // The show handler named the help file beside the executable.
    QCOMPARE(router->Helpfile(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kestrum.hlp")));
    QVERIFY(router->Help(0, 7));
    QVERIFY(recorder_->Requests().empty());

    router->setHelpfile(QStringLiteral("/opt/v/Kestrum.chm"));
    QVERIFY(ApplicationHelpCommand(HELP_CONTEXT, 42));
    QCOMPARE(recorder_->Requests().size(), std::size_t(1));
    const auto& r = recorder_->Requests().front();
    QCOMPARE(r.HelpFile, QStringLiteral("/opt/v/Kestrum.hlp"));
    QCOMPARE(r.Command, HELP_CONTEXT);
    QCOMPARE(r.Data, HelpData(42));
    QCOMPARE(r.Owner.data(), static_cast<QWidget*>(Form1));

    QCOMPARE(ForceHlpExtension(QStringLiteral("dir.x/Help")), QStringLiteral("dir.x/Help.hlp"));
    QCOMPARE(ForceHlpExtension(QStringLiteral("a/K.HLP")), QStringLiteral("a/K.hlp"));
    QCOMPARE(UnpackPopupPos(PackPopupPos(QPoint(-5, 1200))), QPoint(-5, 1200));
}

void HelpTest::f1AnywhereOpensTopics() {
    const Requests topics = {{HELP_TAB, 0}};
    QTest::keyClick(Form1->DiscType, Qt::Key_F1);
    QCOMPARE(Taken(), topics);
    ClearRequests();
    QTest::keyClick(Form1->VideoTimeMinutes->lineEdit(), Qt::Key_F1);
    QCOMPARE(Taken(), topics);
    ClearRequests();

    SettingsForm->show();
    QTest::keyClick(SettingsForm->DefaultsBtn, Qt::Key_F1);
    QCOMPARE(Taken(), topics);
    SettingsForm->hide();
    ClearRequests();

    TunerForm->show();
    QTest::keyClick(TunerForm->VideoBitRate->lineEdit(), Qt::Key_F1);
    QCOMPARE(Taken(), topics);
    TunerForm->close();
}

void HelpTest::shiftF1ThenClickPoorPopsUp710() {
    QTest::keyClick(Form1->CalculateBtn, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsModeOn);
    QVERIFY(Form1->HelpWhatIsThis->isChecked());
    QVERIFY(Form1->HelpButton->isShownPressed());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QVERIFY(Taken().empty());

    auto* poor = Form1->findChild<QLabel*>(QStringLiteral("Label17"));
    const QPoint at(20, 6);
    QTest::mouseClick(poor, Qt::LeftButton, {}, at);
    QCOMPARE(Taken(), (Requests{Pos(poor->mapToGlobal(at)), Popup(710)}));
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(!Form1->HelpWhatIsThis->isChecked());
    QVERIFY(!Form1->HelpButton->isShownPressed());
    QVERIFY(!QApplication::overrideCursor());
}

void HelpTest::whatsThisClickIsConsumed() {
    QSignalSpy resetClicks(Form1->ResetBtn, &QPushButton::clicked);
    QTest::keyClick(Form1, Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(Form1->ResetBtn, Qt::LeftButton, {}, QPoint(30, 12));
    QCOMPARE(resetClicks.count(), 0);
    QCOMPARE(Taken(), (Requests{Pos(Form1->ResetBtn->mapToGlobal(QPoint(30, 12))), Popup(360)}));
    // The next click is an ordinary one again.
    QTest::mouseClick(Form1->ResetBtn, Qt::LeftButton, {}, QPoint(30, 12));
    QCOMPARE(resetClicks.count(), 1);

    // A disabled control answers as well, and the empty frame gives 0.
    ClearRequests();
    QTest::keyClick(Form1, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(!Form1->ConstantBitrate->isEnabled());
    QTest::mouseClick(Form1->ConstantBitrate, Qt::LeftButton, {}, QPoint(40, 17));
    QTest::keyClick(Form1, Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(Form1->GroupBox1, Qt::LeftButton, {}, QPoint(300, 70));
    QCOMPARE(Taken(),
             (Requests{Pos(Form1->ConstantBitrate->mapToGlobal(QPoint(40, 17))), Popup(290),
                       Pos(Form1->GroupBox1->mapToGlobal(QPoint(300, 70))), Popup(0)}));
}

void HelpTest::helpButtonAndMenuItemToggleMode() {
    ArrowButton* button = Form1->HelpButton;
    const QPoint face(12, 12);
    QTest::mouseClick(button, Qt::LeftButton, {}, face);
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QVERIFY(button->isShownPressed());
    QVERIFY(Form1->HelpWhatIsThis->isChecked());
    QTest::mouseClick(button, Qt::LeftButton, {}, face);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(!button->isShownPressed());
    QVERIFY(!Form1->HelpWhatIsThis->isChecked());

    Form1->HelpWhatIsThis->trigger();
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QVERIFY(button->isShownPressed());
    Form1->HelpWhatIsThis->trigger();
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(Taken().empty());
}

void HelpTest::escapeEndsMode() {
    QTest::mouseClick(Form1->HelpButton, Qt::LeftButton, {}, QPoint(12, 12));
    QVERIFY(parts_.WhatsThis1->ModeOn());
    QTest::keyClick(Form1->CalculateBtn, Qt::Key_Escape);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    // Shift+F1 while on is a key press too.
    QTest::keyClick(Form1, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(Form1, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(Taken().empty());
}

void HelpTest::rightClickInSettingsWindowShows400() {
    SettingsForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(SettingsForm));
    auto* label3 = SettingsForm->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(label3);
    QVERIFY(label3->parentWidget() == SettingsForm->GroupBox1);
    const QPoint at(30, 10);
    QTest::mouseClick(label3, Qt::RightButton, {}, at);
    QMenu* menu = parts_.WhatsThis1->ContextMenu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsRightClickPending);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().front()->text(), QStringLiteral("What's this?"));
    QVERIFY(Taken().empty());
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().front()).center());
    QCOMPARE(Taken(), (Requests{Pos(label3->mapToGlobal(at)), Popup(400)}));
    QVERIFY(!menu->isVisible());
    SettingsForm->hide();
}

void HelpTest::rightClickOnControlWithEntry() {
    // Inside an input: the walk reaches the input's entry.
    QLineEdit* edit = Form1->SafetyFactor->lineEdit();
    const QPoint at(5, 5);
    QTest::mouseClick(edit, Qt::RightButton, {}, at);
    QMenu* menu = parts_.WhatsThis1->ContextMenu();
    QVERIFY(menu && menu->isVisible());
    menu->actions().front()->trigger();
    menu->close();
    QCOMPARE(Taken(), (Requests{Pos(edit->mapToGlobal(at)), Popup(140)}));
}

void HelpTest::mainWindowBackgroundOffersNothing() {
    QTest::mouseClick(Form1->GroupBox1, Qt::RightButton, {}, QPoint(300, 70));
    QTest::mouseClick(Form1, Qt::RightButton, {}, QPoint(420, 335));
    QMenu* menu = parts_.WhatsThis1->ContextMenu();
    QVERIFY(!menu || !menu->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(Taken().empty());
}

void HelpTest::helpMenuCommands() {
    ArrowButton* button = Form1->HelpButton;
    const QPoint strip(button->width() - 5, button->height() / 2);
    const auto choose = [&](QAction* item) {
        QTimer::singleShot(0, [item] {
            QMenu* menu = Form1->HelpMenu;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        });
        QTest::mousePress(button, Qt::LeftButton, {}, strip);
        QTest::mouseRelease(button, Qt::LeftButton, {}, strip);
    };
    QCOMPARE(Form1->HelpMenu->actions().size(), 4);
    choose(Form1->About1);
    QCOMPARE(Taken(), (Requests{Popup(860)}));
    ClearRequests();
    choose(Form1->HelpContents);
    QCOMPARE(Taken(), (Requests{{HELP_FINDER, 0}}));
    ClearRequests();
    choose(Form1->HelpWhatIsThis);
    QVERIFY(parts_.WhatsThis1->ModeOn());
    choose(Form1->HelpWhatIsThis);
    QVERIFY(!parts_.WhatsThis1->ModeOn());
    QVERIFY(Taken().empty());
}

void HelpTest::f1WithHelpMenuOpenHelpsOnItem() {
    ArrowButton* button = Form1->HelpButton;
    const QPoint strip(button->width() - 5, button->height() / 2);
    const QPoint mouse = Form1->mapToGlobal(QPoint(480, 200));
    QCursor::setPos(mouse);
    bool menuWasOpen = false;
    QTimer::singleShot(0, [&] {
        QMenu* menu = Form1->HelpMenu;
        menuWasOpen = menu->isVisible();
        menu->setActiveAction(Form1->About1);
        QTest::keyClick(menu, Qt::Key_F1);
    });
    QTest::mousePress(button, Qt::LeftButton, {}, strip);
    QTest::mouseRelease(button, Qt::LeftButton, {}, strip);
    QVERIFY(menuWasOpen);
    QVERIFY(!Form1->HelpMenu->isVisible());
    QCOMPARE(Taken(), (Requests{Pos(QCursor::pos()), Popup(430)}));
    QCOMPARE(QCursor::pos(), mouse);
}

void HelpTest::calculatorHelpButton() {
    CalculatorDialog* dialog = Form1->CalculatorDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* help = dialog->findChild<QPushButton*>(QStringLiteral("helpButton"));
    QVERIFY(help && help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(Taken(), (Requests{Popup(690)}));
    dialog->hide();
}

void HelpTest::titleBarHelpPopsUpNextClick() {
    // What the title bar's "?" starts where the window system offers one.
    QWhatsThis::enterWhatsThisMode();
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsTitleBarPending);
    auto* sp = Form1->findChild<QLabel*>(QStringLiteral("Label26A"));
    QTest::mouseClick(sp, Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(Taken(), (Requests{Pos(sp->mapToGlobal(QPoint(10, 5))), Popup(800)}));
    QVERIFY(!QWhatsThis::inWhatsThisMode());
    QCOMPARE(parts_.WhatsThis1->State(), TWhatsThis::wsOff);
}

void HelpTest::shippedFileHasEveryTopic() {
    const THelpFile file = THelpFile::Load(ShippedHelpFile());
    QVERIFY2(file.Loaded, qPrintable(file.Error));
    QVERIFY(file.Duplicates.empty());
    std::set<int> wanted = {400, 690, 860};
    for (int c = 700; c <= 840; c += 10)
        wanted.insert(c);
    for (const TContextName& n : VantrelContextNames())
        wanted.insert(n.Context);
    for (int c : wanted) {
        const THelpTopic* t = file.Find(c);
        QVERIFY2(t, qPrintable(QStringLiteral("topic %1 missing").arg(c)));
        QVERIFY2(t->Markdown.size() > 60, qPrintable(QStringLiteral("topic %1 is empty").arg(c)));
    }
    // About names the program and its version.
    QVERIFY(file.Find(860)->Markdown.contains(QStringLiteral("1.1.0")));
    // Every link leads to a topic.
    static const QRegularExpression link(QStringLiteral("\\]\\((#[^)]*)\\)"));
    for (const THelpTopic& t : file.Topics)
        for (const auto& m : link.globalMatch(t.Markdown))
            QVERIFY2(file.Find(LinkContext(m.captured(1))),
                     qPrintable(
                         QStringLiteral("topic %1 links to %2").arg(t.Context).arg(m.captured(1))));
}

void HelpTest::realEngineShowsTopicsAndPopups() {
    FileHelpEngine engine;
    const QString path = ShippedHelpFile();
    engine.Request(path, HELP_FINDER, 0, Form1);
    HelpTopicsDialog* dialog = engine.TopicsDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(Form1));
    QCOMPARE(dialog->CurrentContext(), 1);
    QVERIFY(dialog->Contents()->topLevelItemCount() > 1);

    // A link in a topic opens the topic it names; Back returns.
    engine.Request(path, HELP_CONTEXT, 700, Form1);
    QCOMPARE(dialog->CurrentContext(), 700);
    QVERIFY(dialog->Browser()->toPlainText().contains(QStringLiteral("Below Min. for DVD")));
    emit dialog->Browser()->anchorClicked(QUrl(QStringLiteral("#710")));
    QCOMPARE(dialog->CurrentContext(), 710);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BackButton")),
                      Qt::LeftButton);
    QCOMPARE(dialog->CurrentContext(), 700);

    const QPoint at = Form1->mapToGlobal(QPoint(120, 250));
    engine.Request(path, HELP_SETPOPUP_POS, PackPopupPos(at), Form1);
    engine.Request(path, HELP_CONTEXTPOPUP, 710, Form1);
    HelpPopup* popup = engine.Popup();
    QVERIFY(popup && popup->isVisible());
    // Just below and right of the point (the window system may add its frame).
    QVERIFY((popup->pos() - at).manhattanLength() <= 8);
    QVERIFY(popup->Browser()->toPlainText().startsWith(QStringLiteral("Poor")));
    QTest::keyClick(popup, Qt::Key_Escape);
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
    Form1->move(0, 0);
    engine.Request(path, HELP_FINDER, 0, Form1);
    HelpTopicsDialog* dialog = engine.TopicsDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowType(), Qt::Window);
    const QRect screen = Form1->screen()->availableGeometry();
    const QRect help = dialog->frameGeometry();
    QVERIFY(screen.contains(help));
    QCOMPARE(help.right(), screen.right());
    QCOMPARE(help.top(), Form1->frameGeometry().top());
    dialog->close();

    SettingsForm->show();
    engine.Request(path, HELP_FINDER, 0, SettingsForm);
    QCOMPARE(engine.TopicsDialog()->windowType(), Qt::Dialog);
    engine.TopicsDialog()->close();
    SettingsForm->hide();
}

void HelpTest::realEngineReportsMissingFileAndTopic() {
    FileHelpEngine engine;
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-dir-x/Kestrum.hlp"));
    engine.Request(missing, HELP_CONTEXTPOPUP, 710, Form1);
    QVERIFY(engine.Popup());
    QVERIFY(engine.Popup()->Browser()->toPlainText().contains(QStringLiteral("Cannot open")));
    engine.Popup()->close();

    engine.Request(missing, HELP_FINDER, 0, Form1);
    QVERIFY(!engine.TopicsDialog());
    auto* box = Form1->findChild<QMessageBox*>(QStringLiteral("HelpMessage"));
    QVERIFY(box && box->isVisible());
    QVERIFY(box->text().contains(missing));
    box->close();

    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 12345, Form1);
    QVERIFY(engine.Popup()->Browser()->toPlainText().contains(QStringLiteral("does not exist")));
    engine.Popup()->close();
    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 0, Form1);
    QVERIFY(engine.Popup()->Browser()->toPlainText().contains(QStringLiteral("No help topic")));
    engine.Popup()->close();
}

void HelpTest::screenshots() {
    const QString dir = qEnvironmentVariable("VANTREL_SHOTS");
    if (dir.isEmpty())
        QSKIP("VANTREL_SHOTS not set");
    QDir().mkpath(dir);
    FileHelpEngine engine;
    engine.Request(ShippedHelpFile(), HELP_CONTEXT, 740, Form1);
    HelpTopicsDialog* dialog = engine.TopicsDialog();
    QVERIFY(dialog);
    QTest::qWait(50);
    QVERIFY(dialog->grab().save(QDir(dir).filePath(QStringLiteral("help_topics.png"))));
    dialog->close();
    engine.Request(ShippedHelpFile(), HELP_SETPOPUP_POS,
                   PackPopupPos(Form1->mapToGlobal(QPoint(110, 250))), Form1);
    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 710, Form1);
    QVERIFY(engine.Popup());
    QTest::qWait(50);
    QVERIFY(engine.Popup()->grab().save(QDir(dir).filePath(QStringLiteral("help_popup.png"))));
    // The whole screen, where the platform can show one (under xvfb-run).
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    if (!screen.isNull())
        screen.save(QDir(dir).filePath(QStringLiteral("help_popup_screen.png")));
    engine.Popup()->close();
    engine.Request(ShippedHelpFile(), HELP_CONTEXTPOPUP, 860, Form1);
    QTest::qWait(50);
    QVERIFY(engine.Popup()->grab().save(QDir(dir).filePath(QStringLiteral("help_about.png"))));
    engine.Popup()->close();
}

void HelpTest::helpFileIsFoundBesideOrInTheDataFolder() {
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/vantrel")));
    const QString bin = root.filePath(QStringLiteral("bin"));
    const QString beside = root.filePath(QStringLiteral("bin/Kestrum.hlp"));
    const QString installed = root.filePath(QStringLiteral("share/vantrel/Kestrum.hlp"));
    const auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };

    // Neither: the place beside the executable, for the message.
    QCOMPARE(LocateHelpFile(bin), beside);
    QVERIFY(touch(installed));
    QCOMPARE(LocateHelpFile(bin), installed);
    // A copy beside the executable wins, as in a build or a portable copy.
    QVERIFY(touch(beside));
    QCOMPARE(LocateHelpFile(bin), beside);
}

QTEST_MAIN(HelpTest)
#include "help_test.moc"
