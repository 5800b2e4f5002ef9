// The settings window and its settings file, driven as a user drives them:
// clicks on the main window's Settings button, the window's own buttons and
// the main window's toggles, with a settings file in a folder of the test's
// own.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <unistd.h>

#include <functional>
#include <system_error>

#include "engine/calc_state.h"
#include "engine/catalogues.h"
#include "settings/settings_place.h"
#include "settings/settings_values.h"
#include "tests/settings/default_file.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

// The file a settings window that was never changed writes, with the line
// ends the settings file is written with.
const QByteArray DesignSection =
    QByteArray::fromStdString(settings::testing::DefaultSettingsFile).replace("\n", "\r\n");

using vantrel::ui::test_driver::ModalActor;
using vantrel::ui::test_driver::NeverActivated;

using vantrel::ui::test_driver::Pick;
using vantrel::ui::test_driver::Type;

// Takes a widget only to have the signature of a ModalActor step; the argument is not used, so a
// null pointer will do.
void ClickOk(QWidget*) {
    QTest::mouseClick(SettingsWindow()->OKBtn, Qt::LeftButton);
}

// Expects the message of a settings file that cannot be written and
// answers it.
std::function<void(QWidget*)> ExpectWriteError(QString* seen, QString* reason = nullptr) {
    return [seen, reason](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QGuiApplication::applicationDisplayName());
        *seen = box->text();
        if (reason)
            *reason = box->informativeText();
        QTest::keyClick(box, Qt::Key_Return);
    };
}

// The system's words for an error, as a sentence.
QString Reason(int error) {
    return QString::fromStdString(std::generic_category().message(error)) + QLatin1Char('.');
}

// The message boxes saying the settings file could not be read.
QList<QMessageBox*> ReadErrors() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->objectName() == QStringLiteral("SettingsReadError") && box->isVisible())
            boxes << box;
    return boxes;
}

// Each setting alike, named where one is not.
void CompareSettings(const TCalcSettings& actual, const TCalcSettings& expected) {
    for (const settings::TSetting& row : settings::SettingsTable)
        std::visit(
            [&](auto member) { QVERIFY2(actual.*member == expected.*member, row.Name.data()); },
            row.Member);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. The QFile closes as the function returns, so the bytes are on disk
// before a window reads them. If the file does not open, the failure is recorded and only this
// helper returns.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class SettingsFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowHoldsTheDesignValues();
    void controlsSitClearOfBandCaptionsAndEachOther();
    void tabVisitsTheControlsInTheirOrder();
    void defaultsThenOkWritesDesignValuesAndRecalculates();
    void firstShowingCentredLaterOnTheMainCorner();
    void openingBringsBackTheFilesKilobitSize();
    void restoreHoldsValuesAsTheControlsDo();
    void windowHandsBackWhatItShows();
    void mainWindowWorksFromTheFileUntilTheWindowIsBuilt();
    void foreignContentKeptAndExitSavesOnlyWhenNeeded();
    void unwritableFileIsReportedAndRetriedAtExit();
    void unreadableFileIsSaidOnceWithoutWaiting();
    void anotherRunThatChangedNothingKeepsThisRunsSave();
    void commaLocaleWritesAPoint();
    void installedProgramNamesItsPlacesFile();
    void escapeDoesNotCloseAndEveryCloseSavesWithinTheLimits();
    void focusedButtonsTakeReturn();
    void fadesInWithoutBeingActivated();

    void screenshot();

private:
    // Without contents the file is left as it stands, which lets a test put something special in
    // its place before the start.
    void start(const QByteArray& file = {});
    void openSettings(std::vector<std::function<void(QWidget*)>> steps);
    static QString file() { return Windows().SettingsFile(); }
};

// Test mode turns the standard locations away from the user's real folders. One test deletes the
// whole configuration folder, so this must be set before any test runs. The US locale gives the
// \"40,000,000\" and \"1.50\" that the tests expect.
void SettingsFormTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardPaths::setTestModeEnabled(true);
}

// The windows are built but not shown, because the file is read when the main window shows. That
// leaves each test time to write its file first.
void SettingsFormTest::init() {
    Windows().Create();
}

// Runs after a failed test too, so the German locale of one test cannot reach the next.
void SettingsFormTest::cleanup() {
    Windows().Destroy();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Writes the settings file (when given) and shows the main window, which
// restores it.
void SettingsFormTest::start(const QByteArray& contents) {
    if (!contents.isEmpty())
        WriteAll(file(), contents);
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main()));
    // Key presses and focus checks depend on an active window, so the start waits for activation
    // as well as for the window to be on screen.
    Main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Main()));
}

void SettingsFormTest::openSettings(std::vector<std::function<void(QWidget*)>> steps) {
    // Counted before the move, which leaves the vector without its steps.
    const auto count = static_cast<int>(steps.size());
    // The actor must exist before the click: the click does not return until the modal windows
    // have closed, and only the steps can close them.
    ModalActor actor(std::move(steps));
    QTest::mouseClick(Main()->Settings, Qt::LeftButton);
    // One opening for each step, so an unexpected message box fails here, and so does an expected
    // one that never came.
    QCOMPARE(actor.Openings(), count);
    QVERIFY(!SettingsWindow()->isVisible());
}

void SettingsFormTest::windowHoldsTheDesignValues() {
    start();
    const TCalcSettings s = SettingsWindow()->Settings();
    // A default-constructed value holds the design values, so the window is compared with the
    // engine's own defaults instead of a second list of numbers.
    const TCalcSettings design;
    QCOMPARE(s.FirstVTSAllowance, design.FirstVTSAllowance);
    QCOMPARE(s.MotionMenuAllowance, design.MotionMenuAllowance);
    QCOMPARE(s.SubtitleAllowance, design.SubtitleAllowance);
    QCOMPARE(s.AudioBitRate, design.AudioBitRate);
    QCOMPARE(s.MultiplexOverhead, design.MultiplexOverhead);
    QCOMPARE(SettingsWindow()->FirstVTSAllowance->text(), QStringLiteral("250"));
    QCOMPARE(SettingsWindow()->MotionMenuAllowance->text(), QStringLiteral("40,000,000"));
    QCOMPARE(SettingsWindow()->MultiplexOverhead->text(), QStringLiteral("1.50"));
    QCOMPARE(SettingsWindow()->QualityIndex->text(), QStringLiteral("6800"));
    QCOMPARE(SettingsWindow()->windowTitle(), QStringLiteral("Vantrel - Default Settings"));
    QCOMPARE(SettingsWindow()->size(), QSize(674, 356));
    // Seven lines in all; the one at index 1, the second, is compared word for word.
    QCOMPARE(SettingsWindow()->MultiplexOverhead->toolTip().split(QLatin1Char('\n')).size(), 7);
    QCOMPARE(SettingsWindow()->MultiplexOverhead->toolTip().split(QLatin1Char('\n')).at(1),
             QStringLiteral("sum of the sizes of the input streams; this is called the "
                            "\"Multiplex Overhead\"."));
    // Nothing is read before the main window shows, nothing written before
    // a window closes.
    QVERIFY(!QFile::exists(file()));
}

// Each band's caption has room of its own above the controls, and within a
// band no two controls overlap.
void SettingsFormTest::controlsSitClearOfBandCaptionsAndEachOther() {
    start();
    // Shown directly instead of through the Settings button, so the checks run in the test itself
    // and no step is needed to close the window.
    SettingsWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(SettingsWindow()));
    const QList<SettingsBand*> bands = {
        SettingsWindow()->GroupBox1, SettingsWindow()->GroupBox2,
        SettingsWindow()->GroupBox3, SettingsWindow()->GroupBox5,
        SettingsWindow()->GroupBox4, SettingsWindow()->QualityReferenceFrame};
    for (SettingsBand* band : bands) {
        const QRect caption = band->captionRect();
        // Strictly wider than the title, since the caption keeps a margin beside its text.
        QVERIFY2(caption.width() > band->fontMetrics().horizontalAdvance(band->title()),
                 qPrintable(band->title()));
        // The frame's top line stops short of the caption's margins and goes
        // on after them.
        const QImage picture = band->grab().toImage();
        // The frame is drawn in the palette's dark colour, so that colour on the frame's row tells
        // line from gap.
        const QRgb line = band->palette().color(QPalette::Dark).rgb();
        const int row = band->frameTop();
        // QRect's right() is the last column inside the rectangle. A caption 50 wide that starts
        // at 10 ends at 59: columns 10, 11, 58 and 59 must be clear of the line, while 8 and 61
        // must show it.
        for (int x : {caption.left(), caption.left() + 1, caption.right() - 1, caption.right()})
            QVERIFY2(picture.pixel(x, row) != line, qPrintable(band->title()));
        QCOMPARE(picture.pixel(caption.left() - 2, row), line);
        QCOMPARE(picture.pixel(caption.right() + 2, row), line);

        QList<QWidget*> children;
        // Direct children only: their geometry is in the band's coordinates, as the caption's is,
        // and a box's inner editor is not counted as overlapping the box around it.
        for (QWidget* w : band->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                children << w;
        for (QWidget* w : children) {
            QVERIFY2(!w->geometry().intersects(caption),
                     qPrintable(band->title() + QLatin1String(": ") + w->objectName()));
            QVERIFY2(w->geometry().top() > row, qPrintable(w->objectName()));
            QVERIFY2(band->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        // Starting j after i takes each pair once and never sets a control against itself; four
        // controls give six pairs. Controls that merely touch do not count as intersecting.
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j)
                QVERIFY2(!children[i]->geometry().intersects(children[j]->geometry()),
                         qPrintable(children[i]->objectName() + QLatin1String(" / ") +
                                    children[j]->objectName()));
    }
    // Every label shows its whole text.
    for (QLabel* label : SettingsWindow()->findChildren<QLabel*>()) {
        // A wrapped label spreads its text over several lines, so its width need not hold the
        // whole text.
        if (label->wordWrap() || label->text().isEmpty())
            continue;
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->objectName()));
    }
    SettingsWindow()->hide();
}

void SettingsFormTest::tabVisitsTheControlsInTheirOrder() {
    start();
    QStringList visited;
    openSettings({[&](QWidget* modal) {
        // The window takes the focus once it is active.
        QVERIFY(QTest::qWaitForWindowActive(SettingsWindow()));
        // The round starts from the OK button, so the first Tab must lead to the first control of
        // the order. The focus may arrive a little after the activation, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(SettingsWindow()->OKBtn));
        // Used only to recognise the controls; the order of this list is not the tab order.
        const QStringList names = {"FirstVTSAllowance",
                                   "SecondVTSAllowance",
                                   "MotionMenuAllowance",
                                   "StaticMenuAllowance",
                                   "MenuTransitionStorage",
                                   "SlideAllowance",
                                   "SubtitleAllowance",
                                   "KilobitSize",
                                   "WordAlign",
                                   "AudioBitRate",
                                   "AudioKBR",
                                   "DefaultMenuCount",
                                   "DefaultSafetyFactor",
                                   "MultiplexOverhead",
                                   "QualityReference",
                                   "QualityIndex",
                                   "DefaultsBtn",
                                   "OKBtn"};
        // There are 18 controls and the comparison wants 19 entries, the last being the first
        // control again. 24 presses leave room for five extra stops inside controls.
        for (int i = 0; i < 24; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            // The focus may sit on an inner widget, such as a box's line edit, so the search
            // climbs to the named control around it. Reaching the top without a match gives \"?\",
            // which fails the comparison.
            while (w && !names.contains(w->objectName()))
                w = w->parentWidget();
            const QString name = w ? w->objectName() : QStringLiteral("?");
            // Several stops inside one control count as one visit.
            if (visited.isEmpty() || visited.back() != name)
                visited << name;
        }
        ClickOk(modal);
    }});
    // The bands in their order, the buttons, the rest; inside a band the
    // controls' own order.
    QCOMPARE(
        visited.mid(0, 19),
        QStringList({"DefaultMenuCount", "DefaultSafetyFactor", "MultiplexOverhead", "AudioBitRate",
                     "AudioKBR", "QualityReference", "QualityIndex", "FirstVTSAllowance",
                     "SecondVTSAllowance", "MotionMenuAllowance", "StaticMenuAllowance",
                     "SlideAllowance", "SubtitleAllowance", "MenuTransitionStorage", "KilobitSize",
                     "WordAlign", "DefaultsBtn", "OKBtn", "DefaultMenuCount"}));
}

void SettingsFormTest::defaultsThenOkWritesDesignValuesAndRecalculates() {
    QByteArray changed = DesignSection;
    changed.replace("DefaultSafetyFactor_Value=1\r", "DefaultSafetyFactor_Value=3\r")
        .replace("MultiplexOverhead_Value=1.5\r", "MultiplexOverhead_Value=2\r")
        .replace("WordAlign_Checked=False", "WordAlign_Checked=True")
        .replace("DefaultMenuCount_Value=1\r", "DefaultMenuCount_Value=4\r")
        .replace("FirstVTSAllowance_Value=250", "FirstVTSAllowance_Value=900");
    start(changed);
    QCOMPARE(SettingsWindow()->DefaultSafetyFactor->text(), QStringLiteral("3.00"));
    QVERIFY(SettingsWindow()->WordAlign->isChecked());

    Pick(Main()->DiscType, 1); // "DVD-5  (4.700 Gb) (SS/SL)"
    QCOMPARE(Main()->SafetyFactor->text(), QStringLiteral("3.00"));
    QCOMPARE(Main()->MenuCount->text(), QStringLiteral("4"));
    QCOMPARE(State().BitrateStep, 16.0);
    QCOMPARE(State().VTSStorage, 900.0 * 1024);

    openSettings({[](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(SettingsWindow()));
        QTest::mouseClick(SettingsWindow()->DefaultsBtn, Qt::LeftButton);
        ClickOk(modal);
    }});
    QCOMPARE(ReadAll(file()), DesignSection);
    QCOMPARE(Main()->SafetyFactor->text(), QStringLiteral("1.00"));
    QCOMPARE(Main()->MenuCount->text(), QStringLiteral("1"));
    QCOMPARE(State().SafetyFraction, 0.01);
    QCOMPARE(State().MultiplexFraction, 0.015);
    QCOMPARE(State().BitrateStep, 8.0);
    QCOMPARE(State().VTSStorage, 250.0 * 1024);
    QVERIFY(Windows().App().SettingsSavedSinceRestore());
}

void SettingsFormTest::firstShowingCentredLaterOnTheMainCorner() {
    start();
    Main()->move(100, 80);
    QRect first;
    QRect second;
    openSettings({[&](QWidget* modal) {
        // Measured while the window is open, frame included, since the positions compared below
        // are those of the frames.
        first = SettingsWindow()->frameGeometry();
        ClickOk(modal);
    }});
    openSettings({[&](QWidget* modal) {
        second = SettingsWindow()->frameGeometry();
        ClickOk(modal);
    }});
    const QRect main = Main()->frameGeometry();
    // Centred, but never beyond the screen's left or top edge. With the main window at 50 and 500
    // wide, a window 674 wide would start at 50 - 87 = -37, and is put at 0.
    QCOMPARE(first.left(), std::max(0, main.left() + (main.width() - first.width()) / 2));
    QCOMPARE(first.top(), std::max(0, main.top() + (main.height() - first.height()) / 2));
    QCOMPARE(second.topLeft(), main.topLeft());
}

void SettingsFormTest::openingBringsBackTheFilesKilobitSize() {
    start("[Default]\nKilobitSize_ItemIndex=1\n");
    QCOMPARE(Windows().App().Settings().KilobitSize, 1);
    QTest::mousePress(Main()->ToggleKilobitSize, Qt::LeftButton);
    QCOMPARE(Windows().App().Settings().KilobitSize, 0);
    QVERIFY(Main()->windowTitle().contains(QStringLiteral("(1 Kilobit = 1000 bits)")));
    int shown = -1;
    openSettings({[&](QWidget* modal) {
        shown = SettingsWindow()->KilobitSize->index();
        ClickOk(modal);
    }});
    QCOMPARE(shown, 1);
    QVERIFY(Main()->windowTitle().contains(QStringLiteral("(1 Kilobit = 1024 bits)")));
    QVERIFY(ReadAll(file()).contains("KilobitSize_ItemIndex=1\n"));
}

void SettingsFormTest::restoreHoldsValuesAsTheControlsDo() {
    start("[Default]\n"
          "AudioBitRate_ItemIndex=10\n"
          "AudioBitRate_Text=448 Kb/s - Dolby 5.1\n"
          "AudioKBR_Value=456\n"
          "DefaultMenuCount_Value=300\n"
          "QualityIndex_Value=100\n"
          "DefaultSafetyFactor_Value=1.234\n"
          "WordAlign_Checked=TRUE\n"
          "KilobitSize_ItemIndex=one\n"
          "FirstVTSAllowance_Value=not a number\n");
    ChangeSettings([](TCalcSettings& s) { s.KilobitSize = 1; });
    QCOMPARE(SettingsWindow()->AudioBitRate->currentText(), QStringLiteral("456 Kb/s - Dolby 5.1"));
    QCOMPARE(SettingsWindow()->AudioKBR->text(), QStringLiteral("456"));
    QCOMPARE(SettingsWindow()->DefaultMenuCount->text(), QStringLiteral("255"));
    QCOMPARE(SettingsWindow()->QualityIndex->text(), QStringLiteral("1500"));
    QCOMPARE(SettingsWindow()->DefaultSafetyFactor->text(), QStringLiteral("1.23"));
    QCOMPARE(SettingsWindow()->DefaultSafetyFactor->value(), 1.23);
    QVERIFY(SettingsWindow()->WordAlign->isChecked());
    QCOMPARE(SettingsWindow()->FirstVTSAllowance->value(), 250.0);

    // An integer that does not read gives the first entry.
    openSettings({[](QWidget* modal) {
        QCOMPARE(SettingsWindow()->KilobitSize->index(), 0);
        ClickOk(modal);
    }});

    // A version below 0 restores nothing.
    WriteAll(file(), "[Default]\nFormVersion=-1\nDefaultMenuCount_Value=9\n");
    openSettings({[](QWidget* modal) {
        QCOMPARE(SettingsWindow()->DefaultMenuCount->text(), QStringLiteral("255"));
        ClickOk(modal);
    }});
    QVERIFY(ReadAll(file()).startsWith("[Default]\nFormVersion=0\nDefaultMenuCount_Value=255\n"));
}

// What a file restores is what the planner reads from it; the window shows
// the settings as the opening restored them and, closed untouched, hands
// them back unchanged.
void SettingsFormTest::windowHandsBackWhatItShows() {
    const QByteArray files[] = {
        "[Default]\nAudioBitRate_ItemIndex=10\nAudioBitRate_Text=448 Kb/s - Dolby 5.1\n"
        "AudioKBR_Value=456\nMultiplexOverhead_Value=99\nSlideAllowance_Value=2.5\n",
        "[Default]\nAudioBitRate_ItemIndex=-1\nAudioBitRate_Text=\"x\"\nAudioKBR_Value=7.4\n"
        "QualityReference_ItemIndex=5\nKilobitSize_ItemIndex=-3\nDefaultSafetyFactor_Value=0.125\n",
        "[Default]\nAudioBitRate_ItemIndex=40\nQualityIndex_Value=7000.5\nWordAlign_Checked=no\n",
        "[Default]\nAudioBitRate_ItemIndex=3\nAudioBitRate_Text=\nAudioKBR_Value=1535.5\n"
        "DefaultMenuCount_Value=254.5\nFirstVTSAllowance_Value=-7.5\n",
    };
    for (const QByteArray& contents : files) {
        start(contents);
        TCalcSettings plain;
        settings::RestoreSettingsFile(QFile::encodeName(file()).toStdString(), plain, ".");
        CompareSettings(Windows().App().Settings(), plain);
        TCalcSettings held;
        TCalcSettings shown;
        int heldEntry = -2;
        int shownEntry = -2;
        openSettings({[&](QWidget* modal) {
            held = Windows().App().Settings();
            heldEntry = Windows().App().AudioItemIndex();
            shown = SettingsWindow()->Settings();
            shownEntry = SettingsWindow()->AudioBitRate->currentIndex();
            ClickOk(modal);
        }});
        CompareSettings(shown, held);
        QCOMPARE(shownEntry, heldEntry);
        CompareSettings(Windows().App().Settings(), held);
        QCOMPARE(Windows().App().AudioItemIndex(), heldEntry);
        Windows().Create();
    }
}

// Start-up builds the main window only. What it restores from the file is
// what it plans with, what its toggles change and what the end of the run
// saves; the settings window, built at last, shows the same values.
void SettingsFormTest::mainWindowWorksFromTheFileUntilTheWindowIsBuilt() {
    start("[Default]\nDefaultMenuCount_Value=4\nKilobitSize_ItemIndex=1\n"
          "AudioBitRate_ItemIndex=10\nAudioBitRate_Text=448 Kb/s - Dolby 5.1\n"
          "AudioKBR_Value=456\nDefaultSafetyFactor_Value=2.5\n");
    TAppWindows& app = Windows().App();
    // BuiltSettingsWindow only reports whether the window exists. SettingsWindow() builds it when
    // asked, so neither that call nor openSettings may come before the last part of this test.
    QVERIFY(!app.BuiltSettingsWindow());
    QVERIFY(!app.BuiltTuner());
    TCalcSettings plain;
    settings::RestoreSettingsFile(QFile::encodeName(file()).toStdString(), plain, ".");
    QCOMPARE(app.Settings().AudioBitRate, plain.AudioBitRate);
    QCOMPARE(app.Settings().AudioKBR, 456.0);

    // The target brings in the defaults restored from the file: 4 menus, a safety factor of 2.5,
    // and the audio entry with its 456.
    ApplyTarget(Dvd5);
    QCOMPARE(Main()->MenuCount->value(), 4.0);
    QCOMPARE(Main()->SafetyFactor->value(), 2.5);
    QCOMPARE(Main()->AudioBitRate->currentText(), QString::fromStdString(plain.AudioBitRate));
    QCOMPARE(State().BitsPerKilobit, 1024.0);
    // The file's index 1 means 1024 bits to the kilobit; the toggle takes it to 1000, with no
    // settings window to hold the change.
    QTest::mousePress(Main()->ToggleKilobitSize, Qt::LeftButton);
    QCOMPARE(State().BitsPerKilobit, 1000.0);
    QVERIFY(!app.BuiltSettingsWindow());

    // Saves the toggled value and the untouched ones straight from the application's settings.
    app.SaveSettingsAtEnd();
    const QByteArray written = ReadAll(file());
    QVERIFY(written.contains("KilobitSize_ItemIndex=0\n"));
    QVERIFY(written.contains("AudioKBR_Value=456\n"));
    QVERIFY(!app.BuiltSettingsWindow());

    // This call builds the window. It must show the toggled kilobit size and keep the rest of the
    // file's values.
    const TCalcSettings shown = SettingsWindow()->Settings();
    QCOMPARE(shown.KilobitSize, 0);
    QCOMPARE(shown.DefaultMenuCount, 4);
    QCOMPARE(shown.DefaultSafetyFactor, 2.5);
    QCOMPARE(shown.AudioBitRate, plain.AudioBitRate);
    QCOMPARE(shown.AudioKBR, 456.0);
    QCOMPARE(SettingsWindow()->AudioBitRate->currentIndex(), 10);
}

void SettingsFormTest::foreignContentKeptAndExitSavesOnlyWhenNeeded() {
    const QByteArray foreign = "; written by hand\r\n[Paths]\r\nLast=C:\\Video\r\n\r\n";
    start(foreign);
    // Never closed in this run: the end of the program writes the file,
    // toggled values included.
    QTest::mousePress(Main()->ToggleByteWordAlignment, Qt::LeftButton);
    Windows().App().SaveSettingsAtEnd();
    const QByteArray written = ReadAll(file());
    QVERIFY(written.startsWith(foreign + "[Default]\r\nFormVersion=0\r\n"));
    QVERIFY(written.contains("WordAlign_Checked=True\r\n"));
    QCOMPARE(written.count("\r\n"), written.count('\n'));

    // Once saved, later toggles are not written at the end.
    QTest::mouseRelease(Main()->ToggleByteWordAlignment, Qt::LeftButton);
    Windows().App().SaveSettingsAtEnd();
    QVERIFY(ReadAll(file()).contains("WordAlign_Checked=True\r\n"));
}

void SettingsFormTest::unwritableFileIsReportedAndRetriedAtExit() {
    // A folder in the file's place is no settings file; a read-only file
    // where the test is not run by root fails the same way.
    const bool root = ::geteuid() == 0;
    if (root) {
        QVERIFY(QDir().mkdir(file()));
    } else {
        WriteAll(file(), "[Default]\nDefaultMenuCount_Value=4\n");
        QVERIFY(QFile::setPermissions(file(), QFile::ReadOwner));
    }
    start();
    QString message;
    QString reason;
    // OK is clicked after the step returns, so the next step can answer the
    // message that the click brings.
    openSettings({[](QWidget*) {
                      SettingsWindow()->DefaultMenuCount->setValue(7);
                      QTimer::singleShot(0, [] { ClickOk(nullptr); });
                  },
                  ExpectWriteError(&message, &reason)});
    const QString expected =
        QStringLiteral("Unable to write to %1.").arg(QDir::toNativeSeparators(file()));
    QCOMPARE(message, expected);
    QCOMPARE(reason, Reason(root ? EISDIR : EACCES));
    QCOMPARE(SettingsWindow()->DefaultMenuCount->text(), QStringLiteral("7"));
    QVERIFY(!Windows().App().SettingsSavedSinceRestore());

    message.clear();
    {
        ModalActor actor({ExpectWriteError(&message)});
        Windows().App().SaveSettingsAtEnd();
        QCOMPARE(actor.Openings(), 1);
    }
    QCOMPARE(message, expected);
    if (root)
        QVERIFY(QFileInfo(file()).isDir());
    else
        QCOMPARE(ReadAll(file()), QByteArray("[Default]\nDefaultMenuCount_Value=4\n"));
}

// A file that is there but cannot be read: the program starts with the
// defaults and says so once, in a message that does not wait for an answer.
void SettingsFormTest::unreadableFileIsSaidOnceWithoutWaiting() {
    QVERIFY(QDir().mkdir(file()));
    start();
    QTRY_COMPARE(ReadErrors().size(), 1);
    QMessageBox* box = ReadErrors().front();
    QVERIFY(!box->isModal());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->text(),
             QStringLiteral("Unable to read %1.").arg(QDir::toNativeSeparators(file())));
    QVERIFY2(box->informativeText().startsWith(Reason(EISDIR)), qPrintable(box->informativeText()));
    QVERIFY(Windows().App().Settings() == TCalcSettings{});
    Pick(Main()->DiscType, 1);
    QCOMPARE(Main()->MenuCount->text(), QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(ReadErrors().isEmpty());

    // Opening the settings window reads the file again without a word; its
    // closing says the file cannot be written.
    QString message;
    openSettings({[](QWidget*) { QTimer::singleShot(0, [] { ClickOk(nullptr); }); },
                  ExpectWriteError(&message)});
    QVERIFY(!message.isEmpty());
    QVERIFY(ReadErrors().isEmpty());
    QVERIFY(QFileInfo(file()).isDir());
}

// Another run on the same file that changed nothing ends after this one has
// saved a change: the file keeps the change.
void SettingsFormTest::anotherRunThatChangedNothingKeepsThisRunsSave() {
    start(DesignSection);
    TAppWindows other(file());
    other.RestoreSettings(); // as its main window's showing does
    openSettings({[](QWidget* modal) {
        QCheckBox* box = SettingsWindow()->WordAlign;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        ClickOk(modal);
    }});
    QVERIFY(ReadAll(file()).contains("WordAlign_Checked=True\r\n"));
    other.SaveSettingsAtEnd();
    QVERIFY(ReadAll(file()).contains("WordAlign_Checked=True\r\n"));
    QVERIFY(!other.Settings().WordAlign);
}

void SettingsFormTest::commaLocaleWritesAPoint() {
    // The controls take the locale they are created under.
    Windows().Destroy();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Windows().Create();
    start("[Default]\nDefaultSafetyFactor_Value=2.5\n");
    // The file's 2.5 is read with a point although the box shows a comma.
    QCOMPARE(SettingsWindow()->DefaultSafetyFactor->text(), QStringLiteral("2,50"));
    openSettings({ClickOk});
    // The file keeps the point under every locale, so it can be read again after a change of
    // language.
    QVERIFY(ReadAll(file()).contains("DefaultSafetyFactor_Value=2.5\n"));
    QVERIFY(ReadAll(file()).contains("MultiplexOverhead_Value=1.5\n"));
}

void SettingsFormTest::installedProgramNamesItsPlacesFile() {
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    Windows().Create(/*installed=*/true);
    const settings::TSettingsPlace place = settings::SettingsPlace(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .toStdString());
    QCOMPARE(Windows().App().SettingsFileName(), QFile::decodeName(place.File.c_str()));
    QCOMPARE(Windows().App().Storage().IniFallbackName(), place.Fallback);
    QCOMPARE(Windows().App().Storage().IniSection(), std::string("Default"));
}

// The window has no cancel: Escape leaves it open, and however it closes,
// a typed value outside its limits is saved as the nearest limit.
void SettingsFormTest::escapeDoesNotCloseAndEveryCloseSavesWithinTheLimits() {
    start();
    bool stayedOpen = false;
    openSettings({[&](QWidget*) {
        // Typed last, so the box still has the focus when the window closes.
        Type(SettingsWindow()->DefaultMenuCount, QStringLiteral("300"));
        // Escape goes to the box's editor and then to the window itself, so neither path may close
        // it.
        QTest::keyClick(SettingsWindow()->DefaultMenuCount->lineEdit(), Qt::Key_Escape);
        QTest::keyClick(SettingsWindow(), Qt::Key_Escape);
        stayedOpen = SettingsWindow()->isVisible();
        // Closes without OK. The typed 300 has not been left by the focus yet, so the save has to
        // settle it first, at 255.
        SettingsWindow()->close(); // the title bar's close button
    }});
    QVERIFY(stayedOpen);
    QVERIFY(ReadAll(file()).contains("DefaultMenuCount_Value=255\n"));
    QCOMPARE(SettingsWindow()->DefaultMenuCount->text(), QStringLiteral("255"));
}

// Return on a focused button clicks it, as Space does; in a box it does
// nothing, and the window stays open.
void SettingsFormTest::focusedButtonsTakeReturn() {
    start();
    bool stayedOpen = false;
    QString afterDefaults;
    openSettings({[&](QWidget*) {
        Type(SettingsWindow()->DefaultMenuCount, QStringLiteral("9"));
        QTest::keyClick(SettingsWindow()->DefaultMenuCount->lineEdit(), Qt::Key_Return);
        // Noted before the buttons are tried, since the last of them closes the window.
        stayedOpen = SettingsWindow()->isVisible();
        SettingsWindow()->DefaultsBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SettingsWindow()->DefaultsBtn, Qt::Key_Return);
        afterDefaults = SettingsWindow()->DefaultMenuCount->text();
        SettingsWindow()->OKBtn->setFocus(Qt::TabFocusReason);
        // The keypad's Enter is a key code of its own, apart from Return, and must click the
        // button as well.
        QTest::keyClick(SettingsWindow()->OKBtn, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!SettingsWindow()->isVisible());
    }});
    QVERIFY(stayedOpen);
    QCOMPARE(afterDefaults, QStringLiteral("1"));
}

// A window manager that prevents focus stealing never activates the window;
// it fades in all the same and ends fully opaque.
void SettingsFormTest::fadesInWithoutBeingActivated() {
    start();
    NeverActivated never;
    // In place before the window first shows, so not even its first activation gets through.
    SettingsWindow()->installEventFilter(&never);
    // Records the opacities at which the window is painted, from before the fade-in until after
    // the fade-out.
    vantrel::ui::test_driver::PaintedOpacities painted(SettingsWindow());
    bool fadedIn = false;
    double opacity = 0;
    int stepsIn = 0;
    openSettings({[&](QWidget* modal) {
        QTRY_VERIFY(SettingsWindow()->SettingsFadedIn());
        fadedIn = true;
        opacity = SettingsWindow()->windowOpacity();
        // Taken before OK, so the count holds the fade-in alone; the fade-out adds its steps
        // during the click.
        stepsIn = painted.Between();
        ClickOk(modal);
    }});
    QVERIFY(fadedIn);
    QCOMPARE(opacity, 1.0);
    // The fade-out ends fully transparent, and the hidden window keeps that opacity until it is
    // shown again.
    QCOMPARE(SettingsWindow()->windowOpacity(), 0.0);
    // Every step of the fade-in, and then of the fade-out, was on screen.
    QCOMPARE(stepsIn, 15);
    // 15 steps in and 15 steps out.
    QCOMPARE(painted.Between(), 30);
}

// Writes a picture of the window when VANTREL_SHOTS names a folder.
void SettingsFormTest::screenshot() {
    // Without the variable the test counts as skipped, so ordinary runs write no picture.
    const QString dir = qEnvironmentVariable("VANTREL_SHOTS");
    if (dir.isEmpty())
        QSKIP("VANTREL_SHOTS not set");
    // Saving a picture does not create folders, so the folder is made first.
    QDir().mkpath(dir);
    start();
    SettingsWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(SettingsWindow()));
    QVERIFY(SettingsWindow()->grab().save(QDir(dir).filePath(QStringLiteral("settings_form.png"))));
    SettingsWindow()->hide();
}

// Supplies main with a QApplication, which widgets need. The generated moc code is included after
// it because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(SettingsFormTest)
#include "settings_form_test.moc"
