// The windows as a screen reader sees them through QAccessible: names of the
// controls, the spin edits as spin buttons, the LEDs and the gauge following
// a recalculation, the change announcements, the What's-this note, the
// keyboard path through the main window, and the disc window's table read
// cell by cell.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "tests/ui/disc_fixture.h"
#include "tests/ui/ui_driver.h"
#include "ui/accessibility.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/disc_document.h"
#include "ui/disc_model.h"
#include "ui/disc_window.h"
#include "ui/help/file_help_engine.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_engine.h"
#include "ui/help/whats_this.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel::ui;
using vantrel::ui::test_fixture::Windows;

namespace {

// The windows of the running test.
TForm1* Form1 = nullptr;
TSettingsForm* SettingsForm = nullptr;
TTunerForm* TunerForm = nullptr;

constexpr int Dvd5 = 1;
constexpr int Dolby10 = 6;          // "192 Kb/s - Dolby 1.0"
constexpr int MegabytesTarget = 17; // "  500 MB"

using vantrel::ui::test_driver::Pick;

using vantrel::ui::test_driver::Type;

QString Name(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QAccessibleInterface* Iface(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The text of the label that names a control, as a screen reader finds it.
QString LabelOf(QObject* object) {
    const auto relations = Iface(object)->relations(QAccessible::Label);
    return relations.isEmpty() ? QString() : relations.first().first->text(QAccessible::Name);
}

// The announcements raised since the recorder started, by object and kind,
// with what the node they name (a cell of a table, say) read then.
struct TAnnouncement {
    QObject* Object;
    QAccessible::Event Type;
    QString Name;
};
std::vector<TAnnouncement> Announcements;

void Record(QAccessibleEvent* event) {
    QAccessibleInterface* node = event->accessibleInterface();
    Announcements.push_back(
        {event->object(), event->type(), node ? node->text(QAccessible::Name) : QString()});
}

int CountFor(QObject* object, QAccessible::Event type) {
    int n = 0;
    for (const TAnnouncement& a : Announcements)
        n += a.Object == object && a.Type == type;
    return n;
}

// Lets the event loop end the current user action, as it does after each
// key or click, so that the announcements held for it go out.
void Settle() {
    QCoreApplication::processEvents();
}

void SwitchOnPlatformAccessibility() {
    // Events reach the handler only while the platform's accessibility is
    // on, as it is when a screen reader listens.
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
}

// Every node of the accessibility tree below `iface`, depth first.
void Walk(QAccessibleInterface* iface, QList<QAccessibleInterface*>& out) {
    out << iface;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i))
            Walk(child, out);
    }
}

// Roles of the nodes a person acts on.
bool Actionable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Every control of `window` that Tab can reach, by the widget that takes the
// focus.
QList<QWidget*> FocusableControls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        out << w;
    }
    return out;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyFocusableControlHasAName();
    void everyNodeAPersonActsOnInTheMainWindowsTreeHasAName();
    void settingsNumberBoxesAreSpinButtons();
    void inputsAndButtonsSayWhatTheyAreFor();
    void everyRowIsSpokenAsItSays();
    void ledsGaugeAndResultBoxesFollowARecalculation();
    void aRecalculationAnnouncesOnlyWhatChanged();
    void oneActionAnnouncesEachChangedFigureOnce();
    void theWhatsThisNoteIsReadOutWhenItOpens();
    void tabVisitsEveryControlInTheDesignedOrder();
    void spaceWorksTheToggleButtonsAsTheMouseDoes();
    void theDiscTableIsReadCellByCell();
    void discWindowControlsSayWhatTheyAreFor();
    void tabVisitsTheDiscWindowsTableThenItsPanel();
    void theDiscWindowsKeysUndoAndRedoFromTheTable();
};

void AccessibilityTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void AccessibilityTest::init() {
    Windows().CreateAndShow();
    Form1 = test_fixture::Main();
    SettingsForm = test_fixture::SettingsWindow();
    TunerForm = test_fixture::Tuner();
}

void AccessibilityTest::cleanup() {
    QAccessible::installUpdateHandler(nullptr);
    Announcements.clear();
    Windows().Destroy();
}

void AccessibilityTest::everyFocusableControlHasAName() {
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(SettingsForm),
                            static_cast<QWidget*>(TunerForm)}) {
        const QList<QWidget*> controls = FocusableControls(window);
        QVERIFY(controls.size() >= 5);
        for (QWidget* w : controls) {
            const QString where = window->objectName() + u'/' + w->parentWidget()->objectName() +
                                  u'/' + w->objectName() + u' ' + w->metaObject()->className();
            QVERIFY2(!Name(w).trimmed().isEmpty(), qPrintable(where));
            // A list's name is its entry; its caption comes from its label.
            if (qobject_cast<QComboBox*>(w))
                QVERIFY2(!LabelOf(w).isEmpty(), qPrintable(where));
        }
    }
}

void AccessibilityTest::inputsAndButtonsSayWhatTheyAreFor() {
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {Form1->VideoTimeHours->lineEdit(), "Total Video Time: hours"},
        {Form1->AudioTimeSeconds->lineEdit(), "Total Audio Time: seconds"},
        {Form1->SafetyFactor->lineEdit(), "Safety Margin: %"},
        {Form1->ToggleKilobitSize, "Toggle 1000 / 1024 bits per kilobit"},
        {Form1->ToggleByteWordAlignment, "Toggle 8 / 16 kbit/s alignment"},
        {Form1->HelpButton, "Help"},
        {Form1->DiscBtn, "Disc: plan a whole disc, title by title"},
        {SettingsForm->DefaultSafetyFactor->lineEdit(), "Safety Margin: %"},
        // Each allowance in the unit the budget counts it in: the title sets
        // in kilobytes, everything else in bytes.
        {SettingsForm->FirstVTSAllowance->lineEdit(), "VMG & 1st VTS: KB"},
        {SettingsForm->MotionMenuAllowance->lineEdit(), "Motion Menus: bytes per minute"},
        {SettingsForm->MenuTransitionStorage->lineEdit(), "Per Static Menu Transition: bytes"},
        {SettingsForm->SubtitleAllowance->lineEdit(), "Subtitles: bytes each"},
        {TunerForm->VideoBitRate->lineEdit(), "Video bitrate: kbit/s"},
    };
    for (const auto& c : cases)
        QCOMPARE(Name(c.control), QString::fromUtf8(c.name));
    QCOMPARE(LabelOf(Form1->DiscType), QStringLiteral("Disk Type:"));
    QCOMPARE(LabelOf(Form1->AudioBitRate), QStringLiteral("Audio Encoding:"));
    QCOMPARE(Iface(Form1->Results().Gauge1())->role(), QAccessible::ProgressBar);
    QCOMPARE(Iface(Form1->ToggleKilobitSize)->role(), QAccessible::Button);
    // Before the first plan the LEDs say only what they stand for.
    QCOMPARE(Name(Form1->Results().ConstantBitrate()), QStringLiteral("Recommended bitrate"));
    QCOMPARE(Name(Form1->Results().SEdit1()), QStringLiteral("Capacity"));
}

// What the rows of the three windows say a screen reader hears, before the
// first plan: a control by its name (the text field that takes the focus
// inside it as well), a result box by its caption, an LED by its meaning,
// and a control with a label through that label.
void AccessibilityTest::everyRowIsSpokenAsItSays() {
    const struct {
        QWidget* window;
        std::span<const TControlRow> rows;
    } windows[] = {
        {Form1, TForm1::Layout()},
        {SettingsForm, TSettingsForm::Layout()},
        {TunerForm, TTunerForm::Layout()},
    };
    for (const auto& [window, rows] : windows) {
        for (const TControlRow& row : rows) {
            const QString name = QString::fromLatin1(row.Name.data(), row.Name.size());
            const QString where = window->objectName() + u'.' + name;
            auto* w = window->findChild<QWidget*>(name);
            QVERIFY2(w, qPrintable(where));
            if (row.About.Spoken) {
                const QString spoken = QString::fromUtf8(row.About.Spoken);
                if (row.About.Speech == TSpoken::Led)
                    QVERIFY2(Name(w).startsWith(spoken), qPrintable(where));
                else if (qobject_cast<QComboBox*>(w))
                    // A list is heard by its entry and its label's caption.
                    QCOMPARE(w->accessibleName(), spoken);
                else
                    QCOMPARE(Name(w), spoken);
                if (auto* edit = w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
                    QCOMPARE(Name(edit), spoken);
            }
            if (!row.About.Buddy.empty()) {
                const QString buddy =
                    QString::fromLatin1(row.About.Buddy.data(), row.About.Buddy.size());
                auto* label = window->findChild<QLabel*>(buddy);
                QVERIFY2(label && label->buddy() == w, qPrintable(where));
                if (qobject_cast<QComboBox*>(w))
                    QCOMPARE(LabelOf(w), label->text());
            }
        }
    }
}

void AccessibilityTest::ledsGaugeAndResultBoxesFollowARecalculation() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->AudioBitRate, Dolby10);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));

    QCOMPARE(Name(Form1->Results().ConstantBitrate()),
             QStringLiteral("Recommended bitrate 4896 kbit/s"));
    QCOMPARE(Iface(Form1->Results().ConstantBitrate())->valueInterface()->currentValue().toInt(),
             4896);
    QCOMPARE(Name(Form1->Results().MaximumBitrate()),
             QStringLiteral("Maximum bitrate 8568 kbit/s"));
    QAccessibleInterface* gauge = Iface(Form1->Results().Gauge1());
    QCOMPARE(gauge->valueInterface()->currentValue().toInt(), 4896);
    QCOMPARE(gauge->valueInterface()->maximumValue().toInt(), 9800);
    QCOMPARE(gauge->text(QAccessible::Value), QStringLiteral("4896 kbit/s, Good Quality DVD"));
    QCOMPARE(gauge->text(QAccessible::Description), gauge->text(QAccessible::Value));
    QCOMPARE(Name(Form1->Results().SEdit1()), QStringLiteral("Capacity: 4,700,000,000 bytes"));
    QCOMPARE(Name(Form1->Results().SEdit5()),
             QStringLiteral("Video at Recommended Rate: 4,406,400,000 bytes"));

    // Nine hours cannot reach DVD quality: the rate and the band both follow.
    Type(Form1->VideoTimeHours, QStringLiteral("9"));
    const int rate = Form1->Results().ConstantBitrate()->value();
    QVERIFY(rate < 1500);
    QCOMPARE(Name(Form1->Results().ConstantBitrate()),
             QStringLiteral("Recommended bitrate %1 kbit/s").arg(rate));
    QCOMPARE(gauge->text(QAccessible::Value),
             QStringLiteral("%1 kbit/s, Below Min. for DVD").arg(rate));
}

void AccessibilityTest::aRecalculationAnnouncesOnlyWhatChanged() {
    Pick(Form1->DiscType, Dvd5);
    Pick(Form1->AudioBitRate, Dolby10);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));

    SwitchOnPlatformAccessibility();
    QAccessible::installUpdateHandler(Record);
    Type(Form1->VideoTimeHours, QStringLiteral("3"));
    Settle();
    QVERIFY(CountFor(Form1->Results().ConstantBitrate(), QAccessible::ValueChanged) >= 1);
    QVERIFY(CountFor(Form1->Results().ConstantBitrate(), QAccessible::NameChanged) >= 1);
    QVERIFY(CountFor(Form1->Results().Gauge1(), QAccessible::ValueChanged) >= 1);
    QVERIFY(CountFor(Form1->Results().SEdit5(), QAccessible::NameChanged) >= 1);
    // The capacity is the same, so nothing is said about it.
    QCOMPARE(CountFor(Form1->Results().SEdit1(), QAccessible::NameChanged), 0);

    // A recalculation that changes nothing says nothing about the results.
    Announcements.clear();
    Form1->Recalculate();
    Settle();
    for (QObject* result : std::initializer_list<QObject*>{
             Form1->Results().ConstantBitrate(), Form1->Results().MinimumBitrate(),
             Form1->Results().AverageBitrate(), Form1->Results().MaximumBitrate(),
             Form1->Results().Gauge1(), Form1->Results().SEdit1(), Form1->Results().SEdit3(),
             Form1->Results().SEdit4(), Form1->Results().SEdit5(),
             Form1->Results().StaticText1()}) {
        QCOMPARE(CountFor(result, QAccessible::ValueChanged), 0);
        QCOMPARE(CountFor(result, QAccessible::NameChanged), 0);
    }
}

void AccessibilityTest::everyNodeAPersonActsOnInTheMainWindowsTreeHasAName() {
    QList<QAccessibleInterface*> nodes;
    Walk(Iface(Form1), nodes);
    QList<QObject*> spinButtons;
    for (QAccessibleInterface* node : nodes) {
        QObject* object = node->object();
        const QString where = QStringLiteral("%1 %2 role %3")
                                  .arg(object ? object->metaObject()->className() : "item")
                                  .arg(object ? object->objectName() : QString())
                                  .arg(node->role());
        if (node->role() == QAccessible::SpinBox)
            spinButtons << object;
        if (!Actionable(node->role()))
            continue;
        // A list says its entry; its caption comes from its label.
        const bool named = !node->text(QAccessible::Name).trimmed().isEmpty() ||
                           (node->role() == QAccessible::ComboBox && !LabelOf(object).isEmpty());
        QVERIFY2(named, qPrintable(where));
    }
    // Each spin edit is one spin button, its text field and arrows no nodes
    // of their own.
    const QList<SpinEdit*> spins = Form1->findChildren<SpinEdit*>();
    QCOMPARE(spinButtons.size(), spins.size());
    for (SpinEdit* spin : spins) {
        QVERIFY2(spinButtons.contains(spin), qPrintable(spin->objectName()));
        QAccessibleInterface* button = Iface(spin);
        QCOMPARE(button->childCount(), 0);
        QCOMPARE(button->text(QAccessible::Value), spin->text());
    }
}

// The settings window's number boxes are spin buttons as the main window's
// are: the allowances (no limits, no arrows, a calculator button) as much as
// the spin edits, each one node with its name and value, its text field the
// same node, its field and button no nodes of their own.
void AccessibilityTest::settingsNumberBoxesAreSpinButtons() {
    SettingsForm->FirstVTSAllowance->setValue(1234567);
    QList<QAccessibleInterface*> nodes;
    Walk(Iface(SettingsForm), nodes);
    QList<QObject*> spinButtons;
    for (QAccessibleInterface* node : nodes) {
        if (node->role() == QAccessible::SpinBox)
            spinButtons << node->object();
    }
    const QList<CalcEdit*> allowances = SettingsForm->findChildren<CalcEdit*>();
    QCOMPARE(allowances.size(), 7);
    QCOMPARE(spinButtons.size(),
             allowances.size() + SettingsForm->findChildren<SpinEdit*>().size());
    for (CalcEdit* box : allowances) {
        const QString where = box->objectName();
        QVERIFY2(spinButtons.contains(box), qPrintable(where));
        QAccessibleInterface* button = Iface(box);
        QCOMPARE(button->childCount(), 0);
        QCOMPARE(button->text(QAccessible::Name), Name(box->lineEdit()));
        QVERIFY2(!button->text(QAccessible::Name).isEmpty(), qPrintable(where));
        QCOMPARE(button->text(QAccessible::Value), box->text());
        QCOMPARE(Iface(box->lineEdit())->role(), QAccessible::SpinBox);
        QVERIFY(
            button->actionInterface()->actionNames().contains(QStringLiteral("Open Calculator")));
        QAccessibleValueInterface* value = button->valueInterface();
        QVERIFY2(value, qPrintable(where));
        QCOMPARE(value->currentValue().toDouble(), box->value());
        QCOMPARE(value->minimumStepSize().toDouble(), 1.0);
    }
    QAccessibleInterface* first = Iface(SettingsForm->FirstVTSAllowance);
    QCOMPARE(first->text(QAccessible::Value), QLocale().toString(1234567.0, 'f', 0));
    first->valueInterface()->setCurrentValue(250.4);
    QCOMPARE(SettingsForm->FirstVTSAllowance->value(), 250.0);

    // A new value is announced as the spin button's.
    SwitchOnPlatformAccessibility();
    QAccessible::installUpdateHandler(Record);
    SettingsForm->SubtitleAllowance->setValue(8000);
    Settle();
    QVERIFY(CountFor(SettingsForm->SubtitleAllowance, QAccessible::ValueChanged) >= 1);
}

void AccessibilityTest::oneActionAnnouncesEachChangedFigureOnce() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    Settle();
    SwitchOnPlatformAccessibility();
    QAccessible::installUpdateHandler(Record);

    // A picked disc resets several inputs, each with its recalculation, and
    // each of those but the last shows figures of a half-applied pick.
    const struct {
        const char* action;
        std::function<void()> act;
    } actions[] = {
        {"type hours", [] { Type(Form1->VideoTimeHours, QStringLiteral("3")); }},
        {"pick a size without menus or margin", [] { Pick(Form1->DiscType, MegabytesTarget); }},
        {"press up", [] { QTest::keyClick(Form1->VideoTimeHours->lineEdit(), Qt::Key_Up); }},
    };
    for (const auto& a : actions) {
        Announcements.clear();
        const int before = Form1->Results().ConstantBitrate()->value();
        a.act();
        Settle();
        QVERIFY2(Form1->Results().ConstantBitrate()->value() != before, a.action);
        QVERIFY2(CountFor(Form1->Results().ConstantBitrate(), QAccessible::ValueChanged) == 1,
                 a.action);
        QVERIFY2(CountFor(Form1->Results().ConstantBitrate(), QAccessible::NameChanged) == 1,
                 a.action);
        for (QObject* figure : std::initializer_list<QObject*>{
                 Form1->Results().MinimumBitrate(), Form1->Results().AverageBitrate(),
                 Form1->Results().MaximumBitrate(), Form1->Results().Gauge1(),
                 Form1->Results().SEdit1(), Form1->Results().SEdit3(), Form1->Results().SEdit4(),
                 Form1->Results().SEdit5(), Form1->Results().StaticText1()}) {
            const QString where = QString::fromUtf8(a.action) + u' ' + figure->objectName();
            QVERIFY2(CountFor(figure, QAccessible::ValueChanged) <= 1, qPrintable(where));
            QVERIFY2(CountFor(figure, QAccessible::NameChanged) <= 1, qPrintable(where));
        }
    }
}

void AccessibilityTest::theWhatsThisNoteIsReadOutWhenItOpens() {
    SwitchOnPlatformAccessibility();
    QAccessible::installUpdateHandler(Record);
    TWhatsThis watcher; // the program's help, with what screen readers see of it
    FileHelpEngine engine;
    const QTemporaryDir folder;
    engine.Request(folder.filePath(QStringLiteral("missing.hlp")), HELP_CONTEXTPOPUP, 710, Form1);
    HelpPopup* note = engine.Popup();
    QVERIFY(note && note->isVisible());
    const QString text = note->Browser()->toPlainText().trimmed();
    QVERIFY(text.startsWith(QStringLiteral("Cannot open the help file")));

    QAccessibleInterface* iface = Iface(note);
    QCOMPARE(iface->role(), QAccessible::ToolTip);
    QCOMPARE(iface->text(QAccessible::Name), text);
    QCOMPARE(CountFor(note, QAccessible::ObjectShow), 1);
    QTest::keyClick(note, Qt::Key_Escape);
    QTRY_VERIFY(!engine.Popup());
}

void AccessibilityTest::tabVisitsEveryControlInTheDesignedOrder() {
    // A project, so that the fine-tune button is on.
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    QVERIFY(Form1->TunerBtn->isEnabled());
    QVERIFY(!Form1->DiskSizeCalculatorBtn->isEnabled());

    const QList<QWidget*> expected = {
        Form1->DiscType,
        Form1->AudioBitRate,
        Form1->AudioKBR->lineEdit(),
        Form1->VTSCount->lineEdit(),
        Form1->MotionMenuMinutes->lineEdit(),
        Form1->MotionMenuSeconds->lineEdit(),
        Form1->MenuCount->lineEdit(),
        Form1->SubtitleCount->lineEdit(),
        Form1->SubtitleStreamCount->lineEdit(),
        Form1->SlideCount->lineEdit(),
        Form1->SlideDuration->lineEdit(),
        Form1->SafetyFactor->lineEdit(),
        Form1->DVDRomData->lineEdit(),
        Form1->VideoTimeHours->lineEdit(),
        Form1->VideoTimeMinutes->lineEdit(),
        Form1->VideoTimeSeconds->lineEdit(),
        Form1->AudioTimeHours->lineEdit(),
        Form1->AudioTimeMinutes->lineEdit(),
        Form1->AudioTimeSeconds->lineEdit(),
        Form1->EncodeType->button(0),
        Form1->MenuTransitionCount->lineEdit(),
        Form1->Settings,
        Form1->ResetBtn,
        Form1->ToggleKilobitSize,
        Form1->ToggleByteWordAlignment,
        Form1->TunerBtn,
        Form1->HelpButton,
        Form1->DiscBtn,
        Form1->CalculateBtn,
    };
    Form1->DiscType->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited = {QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(visited[i] == expected[i],
                 qPrintable(QStringLiteral("step %1: %2 instead of %3")
                                .arg(i)
                                .arg(visited[i] ? visited[i]->objectName() : QString())
                                .arg(expected[i]->objectName())));
    // All round: back to the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->DiscType));
}

void AccessibilityTest::spaceWorksTheToggleButtonsAsTheMouseDoes() {
    Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    const int byteAligned = Form1->Results().ConstantBitrate()->value();

    Form1->ToggleKilobitSize->setFocus(Qt::TabFocusReason);
    QTest::keyPress(Form1->ToggleKilobitSize, Qt::Key_Space);
    QCOMPARE(test_fixture::Windows().App().Settings().KilobitSize, 1);
    QTest::keyRelease(Form1->ToggleKilobitSize, Qt::Key_Space);
    QCOMPARE(test_fixture::Windows().App().Settings().KilobitSize, 0);

    Form1->ToggleByteWordAlignment->setFocus(Qt::TabFocusReason);
    QTest::keyPress(Form1->ToggleByteWordAlignment, Qt::Key_Space);
    QVERIFY(test_fixture::Windows().App().Settings().WordAlign);
    QCOMPARE(Form1->Results().ConstantBitrate()->value() % 16, 0);
    QTest::keyRelease(Form1->ToggleByteWordAlignment, Qt::Key_Space);
    QVERIFY(!test_fixture::Windows().App().Settings().WordAlign);
    QCOMPARE(Form1->Results().ConstantBitrate()->value(), byteAligned);

    // The fine-tune button opens its window from the keyboard as well.
    Form1->TunerBtn->setFocus(Qt::TabFocusReason);
    bool opened = false;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, [&opened] {
        if (TunerForm->isVisible()) {
            opened = true;
            TunerForm->close();
        }
    });
    closer.start();
    QTest::keyClick(Form1->TunerBtn, Qt::Key_Space);
    QTRY_VERIFY(opened);
    QTRY_VERIFY(!TunerForm->isVisible());
}

// Each cell of the disc window's table says its row and column as the
// table hands it on, and Left and Right walk the current cell along its row,
// each cell announced as it is reached, for F2 to edit.
void AccessibilityTest::theDiscTableIsReadCellByCell() {
    DiscWindow* disc = Windows().App().ShowDisc();
    disc->Document().Edit(QStringLiteral("Sample"),
                          [](vantrel::TDiscProject& p) { p = test_fixture::SampleDiscProject(); });
    QVERIFY(QTest::qWaitForWindowActive(disc));
    QTreeView* titles = disc->Titles();
    QAccessibleTableInterface* table = Iface(titles)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), int(DiscModel::ColumnCount));
    QStringList spoken;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column)
            spoken << table->cellAt(row, column)->text(QAccessible::Name);
    }
    // Two title sets, the first of two titles: five rows.
    QCOMPARE(spoken.size(), 5 * int(DiscModel::ColumnCount));
    static const QRegularExpression row(QStringLiteral("^Title set [12](, title [12])?(,|:|$)"));
    for (const QString& cell : spoken)
        QVERIFY2(row.match(cell).hasMatch(), qPrintable(cell));
    QVERIFY2(spoken.contains(QStringLiteral("Title set 1, title 1, audio track 1: AC-3 448 kbit/s, "
                                            "English; audio track 2: MP2 224 kbit/s, German")),
             qPrintable(spoken.join(u'\n')));

    SwitchOnPlatformAccessibility();
    QAccessible::installUpdateHandler(Record);
    const auto* model = static_cast<const DiscModel*>(titles->model());
    titles->setFocus(Qt::TabFocusReason);
    titles->setCurrentIndex(model->IndexOf({0, 1}, DiscModel::Name));
    const struct {
        Qt::Key key;
        int column;
        const char* heard;
    } steps[] = {
        {Qt::Key_Right, DiscModel::Time, "Title set 1, title 2, Time: 0:20:00"},
        {Qt::Key_Right, DiscModel::TvSystem, "Title set 1, title 2, TV system: PAL"},
        {Qt::Key_Left, DiscModel::Time, "Title set 1, title 2, Time: 0:20:00"},
        {Qt::Key_Down, DiscModel::Time, "Title set 2"},
    };
    for (const auto& step : steps) {
        Announcements.clear();
        QTest::keyClick(titles, step.key);
        QCOMPARE(titles->currentIndex().column(), step.column);
        const auto focus =
            std::find_if(Announcements.rbegin(), Announcements.rend(), [&](const TAnnouncement& a) {
                return a.Object == titles && a.Type == QAccessible::Focus;
            });
        QVERIFY(focus != Announcements.rend());
        QCOMPARE(focus->Name, QString::fromUtf8(step.heard));
    }
    // The row stays selected as a whole; F2 edits the cell the keys reached.
    QTest::keyClick(titles, Qt::Key_Up);
    QCOMPARE(titles->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(titles, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && titles->viewport()->isAncestorOf(editor));
    QCOMPARE(editor->geometry().center(),
             titles->visualRect(model->IndexOf({0, 1}, DiscModel::Time)).center());
    QTest::keyClick(editor, Qt::Key_Escape);
}

// The disc window's inputs say their names with their units and what they
// are for; the usage bar is a chart with the plan's figures, and its legend
// is heard without its coloured squares.
void AccessibilityTest::discWindowControlsSayWhatTheyAreFor() {
    DiscWindow* disc = Windows().App().ShowDisc();
    disc->Document().Edit(QStringLiteral("Sample"),
                          [](vantrel::TDiscProject& p) { p = test_fixture::SampleDiscProject(); });
    const QList<QWidget*> controls = FocusableControls(disc);
    QVERIFY(controls.size() >= 10);
    for (QWidget* w : controls) {
        const QString where = w->objectName() + u' ' + w->metaObject()->className();
        QVERIFY2(!Name(w).trimmed().isEmpty(), qPrintable(where));
        QVERIFY2(!Name(w).endsWith(u':'), qPrintable(where + u' ' + Name(w)));
        if (!qobject_cast<QLineEdit*>(w))
            QVERIFY2(!Iface(w)->text(QAccessible::Description).isEmpty(), qPrintable(where));
    }
    const struct {
        const char* control;
        const char* name;
    } cases[] = {
        {"DiscCapacity", "Capacity: MB"},
        {"DiscSafety", "Safety margin: %"},
        {"DiscDvdRom", "DVD-ROM data: MB"},
        {"DiscMotionSeconds", "Motion menu length of the disc: seconds"},
    };
    for (const auto& c : cases)
        QCOMPARE(Name(disc->findChild<QWidget*>(QString::fromLatin1(c.control))),
                 QString::fromUtf8(c.name));

    QAccessibleInterface* usage = Iface(disc->findChild<QWidget*>(QStringLiteral("DiscUsage")));
    QCOMPARE(usage->role(), QAccessible::Chart);
    QCOMPARE(usage->text(QAccessible::Name), QStringLiteral("Disc usage"));
    QVERIFY2(usage->text(QAccessible::Description).contains(QStringLiteral("Title set 2")),
             qPrintable(usage->text(QAccessible::Description)));
    const QString legend = Name(disc->findChild<QWidget*>(QStringLiteral("DiscLegend")));
    QVERIFY2(legend.startsWith(QStringLiteral("Title set 1 ")) &&
                 legend.contains(QStringLiteral(" MB, Title set 2 ")) && !legend.contains(u'&') &&
                 !legend.contains(QChar(0x25A0)),
             qPrintable(legend));
}

// Tab runs from the table through the panel's inputs, top to bottom, and
// back to the table; the inputs switched off are passed over.
void AccessibilityTest::tabVisitsTheDiscWindowsTableThenItsPanel() {
    DiscWindow* disc = Windows().App().ShowDisc();
    QVERIFY(QTest::qWaitForWindowActive(disc));
    QStringList expected = {QStringLiteral("DiscTitles"),     QStringLiteral("DiscTarget"),
                            QStringLiteral("DiscSafety"),     QStringLiteral("DiscVbr"),
                            QStringLiteral("DiscStillMenus"), QStringLiteral("DiscMotionMenus"),
                            QStringLiteral("SetStillMenus"),  QStringLiteral("SetMotionMenus"),
                            QStringLiteral("DiscSlides"),     QStringLiteral("DiscSlideSeconds"),
                            QStringLiteral("DiscDvdRom")};
    disc->Titles()->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (qsizetype i = 0; i <= expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        // A spin box takes the focus in its text field.
        if (focus && qobject_cast<QLineEdit*>(focus) && focus->parentWidget())
            focus = focus->parentWidget();
        visited << (focus ? focus->objectName() : QStringLiteral("(none)"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    expected << QStringLiteral("DiscTitles");
    QCOMPARE(visited, expected);
}

// The keys of Undo and Redo act from the table, where the keyboard works
// the titles, as from anywhere in the window.
void AccessibilityTest::theDiscWindowsKeysUndoAndRedoFromTheTable() {
    DiscWindow* disc = Windows().App().ShowDisc();
    QVERIFY(QTest::qWaitForWindowActive(disc));
    DiscDocument& document = disc->Document();
    document.Edit(QStringLiteral("Sample"),
                  [](vantrel::TDiscProject& p) { p = test_fixture::SampleDiscProject(); });
    disc->Titles()->setFocus(Qt::TabFocusReason);
    for (const QKeySequence::StandardKey key : {QKeySequence::Undo, QKeySequence::Redo}) {
        const int before = document.UndoStack()->index();
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(disc->Titles(), combination.key(), combination.keyboardModifiers());
        QCOMPARE(document.UndoStack()->index(), before + (key == QKeySequence::Undo ? -1 : 1));
    }
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
