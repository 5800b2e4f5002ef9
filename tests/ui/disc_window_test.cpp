// The disc window as a user drives it: media files dropped on it, the disc
// panel's controls, undo, open and save, closing with unsaved changes, the
// hand-off and the plan against what the real vantrel-plan makes of the
// saved file, and an authored disc dropped to be checked.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

#include "engine/catalogues.h"
#include "engine/disc_usage.h"
#include "tests/ui/media_fixture.h"
#include "tests/ui/ui_driver.h"
#include "ui/disc_document.h"
#include "ui/disc_title_editor.h"
#include "ui/disc_window.h"
#include "ui/widgets/disc_usage_bar.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::media_fixture;

namespace {

QString MediaFile(const char* name) {
    return Media.filePath(QString::fromLatin1(name));
}

// Drags the paths over `target` and drops them there, as the window system
// delivers a drop; returns whether the drop was taken.
bool DropOn(QWidget* target, const QStringList& paths, QPoint at = {-1, -1}) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    if (at.x() < 0)
        at = QPoint(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The window reads the files once the drop has ended.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

int TitleCount(const TDiscProject& p) {
    int n = 0;
    for (const TDiscTitleSet& s : p.TitleSets)
        n += static_cast<int>(s.Titles.size());
    return n;
}

// Answers the next modal window with the button of `role` once it is up.
void AnswerNextModal(QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextModal(button);
            return;
        }
        box->button(button)->click();
    });
}

// Counts the windows of a class shown while it watches.
class ShownWindows : public QObject {
public:
    explicit ShownWindows(const char* className, std::function<void(QObject*)> act = {})
        : className_(className), act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits(className_)) {
            ++count_;
            if (act_)
                act_(watched);
        }
        return false;
    }

private:
    const char* className_;
    std::function<void(QObject*)> act_;
    int count_ = 0;
};

struct RunResult {
    int status = -1;
    QByteArray out, err;
};

RunResult RunPlanner(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VANTREL_PLAN_EXE), args);
    RunResult r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class DiscWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void droppedMediaFilesAddTitlesInOneUndoStep();
    void unreadableFilesAreNamedAndChangeNothing();
    void encodedFilesDroppedAreMeasuredAndTheRestReplanned();
    void manyFilesAreReadUnderAProgressDialog();
    void keysRemoveAndEditInTheTable();
    void panelEditsAreUndoableOneByOne();
    void usageBarAndVerdictShowThePlan();
    void saveAndOpenNameTheFileAndMarkChanges();
    void aFileThatCannotBeOpenedIsNamedAndChangesNothing();
    void closingWithUnsavedChangesAsks();
    void handOffIsWhatThePlannerPrints();
    void savedProjectPlansTheSameInThePlanner();
    void handOffIsRefusedWithItsReasonWhilePlanHasFaults();
    void authoredDiscDroppedIsCheckedAgainstThePlan();

private:
    std::unique_ptr<DiscWindow> window_;
    QTemporaryDir dir_;
};

void DiscWindowTest::initTestCase() {
    test_driver::QuietOffscreenOpacityNotices();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir_.isValid());
    if (HaveMedia)
        qputenv("VANTREL_PROBE_MODULE", QFile::encodeName(Module));
    QFile text(dir_.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Not a film.\n");
}

void DiscWindowTest::init() {
    window_ = std::make_unique<DiscWindow>();
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void DiscWindowTest::cleanup() {
    // Nothing asks on the way out: the tests that leave changes drop them.
    window_->Document().UndoStack()->setClean();
    window_.reset();
}

void DiscWindowTest::droppedMediaFilesAddTitlesInOneUndoStep() {
    REQUIRE_MEDIA();
    DiscDocument& doc = window_->Document();
    QVERIFY(DropOn(window_.get(), {MediaFile("pal_wide.mkv"), MediaFile("program.mpg"),
                                   MediaFile("pal_wide.mkv")}));
    QCOMPARE(doc.Project().TitleSets.size(), std::size_t{1});
    const std::vector<TDiscTitle>& titles = doc.Project().TitleSets[0].Titles;
    QCOMPARE(titles.size(), std::size_t{3});
    // The title is what the planner's --from makes of the file.
    QCOMPARE(titles[0].Name, std::string("pal_wide.mkv"));
    QCOMPARE(titles[0].Source, QFile::encodeName(MediaFile("pal_wide.mkv")).toStdString());
    QCOMPARE(titles[0].Aspect, TAspect::Wide16x9);
    QCOMPARE(titles[0].Audio.size(), std::size_t{2});
    QCOMPARE(titles[0].Subtitles.size(), std::size_t{1});
    QVERIFY(doc.Plan().Faults.empty());
    QVERIFY(window_->Note() == nullptr);
    QCOMPARE(doc.UndoStack()->count(), 1);

    // Dropped on a row of the table, the files go into that row's title set.
    doc.Edit(QStringLiteral("New title set"), [](TDiscProject& p) { p.TitleSets.emplace_back(); });
    QTreeView* table = window_->Titles();
    table->setCurrentIndex(table->model()->index(0, 0));
    QVERIFY(DropOn(table->viewport(), {MediaFile("pal_wide.mkv")},
                   table->visualRect(table->model()->index(1, 0)).center()));
    QCOMPARE(doc.Project().TitleSets[1].Titles.size(), std::size_t{1});
    QCOMPARE(TitleCount(doc.Project()), 4);

    doc.UndoStack()->undo();
    doc.UndoStack()->undo();
    doc.UndoStack()->undo();
    QCOMPARE(TitleCount(doc.Project()), 0);
}

void DiscWindowTest::unreadableFilesAreNamedAndChangeNothing() {
    REQUIRE_MEDIA();
    DiscDocument& doc = window_->Document();
    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    const QString missing = dir_.filePath(QStringLiteral("gone.mkv"));
    // Read but without video: no title, named with the reason.
    const QString audio = MediaFile("audio.ac3");
    QVERIFY(DropOn(window_.get(), {text, MediaFile("pal_wide.mkv"), missing, audio}));
    QCOMPARE(TitleCount(doc.Project()), 1);
    QVERIFY(window_->Note() != nullptr);
    const QString note = window_->Note()->text();
    QVERIFY2(note.contains(QStringLiteral("1 of 4")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("notes.txt")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("gone.mkv: no such file")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("audio.ac3: has no video")), qPrintable(note));
    QVERIFY2(!note.contains(QStringLiteral("pal_wide")), qPrintable(note));

    // Nothing readable: nothing changes, no undo step.
    const int steps = doc.UndoStack()->count();
    QVERIFY(DropOn(window_.get(), {text, missing}));
    QCOMPARE(TitleCount(doc.Project()), 1);
    QCOMPARE(doc.UndoStack()->count(), steps);
    QVERIFY(window_->Note()->text().startsWith(QStringLiteral("No title was added")));
}

void DiscWindowTest::encodedFilesDroppedAreMeasuredAndTheRestReplanned() {
    REQUIRE_MEDIA();
    DiscDocument& doc = window_->Document();
    window_->AddMediaFiles({MediaFile("program.mpg"), MediaFile("program.mpg")});
    // Subtitles are counted from the file, as the planner's --from counts them.
    window_->AddMediaFiles({MediaFile("pal_wide.mkv")});
    QCOMPARE(doc.Project().TitleSets[0].Titles[2].Subtitles.at(0).Subtitles, 1);
    const double before = doc.Plan().TitleSets[0].Titles[1].Kbps;
    const int steps = doc.UndoStack()->count();

    // Named as the hand-off names the first title's encode, dropped anywhere.
    const QString encode = dir_.filePath(QStringLiteral("title-1-1.mpg"));
    QFile::remove(encode);
    QVERIFY(QFile::copy(MediaFile("program.mpg"), encode));
    QVERIFY(DropOn(window_.get(), {encode}));
    QCOMPARE(doc.UndoStack()->count(), steps + 1);
    QVERIFY(window_->Note() == nullptr);
    const TDiscTitle& first = doc.Project().TitleSets[0].Titles[0];
    QVERIFY(first.EncodedVideoBytes.has_value() && *first.EncodedVideoBytes > 0);
    QVERIFY(first.Audio.at(0).EncodedBytes.has_value());
    const TDiscPlan& plan = doc.Plan();
    QVERIFY(plan.Replanned);
    QCOMPARE(plan.TitleSets[0].Titles[0].Bound, TTitleBound::Encoded);
    QCOMPARE(plan.TitleSets[0].Titles[1].EarlierKbps, before);
    QCOMPARE(TitleCount(doc.Project()), 3);

    // Any MPEG encode dropped on a title's row is that title's; a file that
    // is not one still makes a title there.
    QTreeView* table = window_->Titles();
    const QModelIndex second = table->model()->index(1, 0, table->model()->index(0, 0));
    QVERIFY(
        DropOn(table->viewport(), {MediaFile("program.mpg")}, table->visualRect(second).center()));
    QVERIFY(doc.Project().TitleSets[0].Titles[1].EncodedVideoBytes.has_value());
    QCOMPARE(TitleCount(doc.Project()), 3);

    // A menu's file, named as the hand-off names the disc's first menu: its
    // bytes, not a title.
    doc.Edit(QStringLiteral("a disc menu"), [](TDiscProject& p) { p.Menus.emplace_back(); });
    const QString menu = dir_.filePath(QStringLiteral("menu-0-1.mpg"));
    QFile::remove(menu);
    QVERIFY(QFile::copy(MediaFile("program.mpg"), menu));
    QVERIFY(DropOn(window_.get(), {menu}));
    QVERIFY(window_->Note() == nullptr);
    QCOMPARE(doc.Project().Menus.at(0).EncodedBytes.value_or(0),
             static_cast<double>(QFileInfo(menu).size()));
    QVERIFY(doc.Plan().Menus.at(0).Encoded);
    QCOMPARE(TitleCount(doc.Project()), 3);

    // An encode whose streams are not the title's: named, nothing measured.
    const QString wrong = dir_.filePath(QStringLiteral("title-1-3.mpg"));
    QFile::remove(wrong);
    QVERIFY(QFile::copy(MediaFile("program.mpg"), wrong));
    const int measured = doc.UndoStack()->count();
    QVERIFY(DropOn(window_.get(), {wrong}));
    QCOMPARE(doc.UndoStack()->count(), measured);
    QVERIFY(!doc.Project().TitleSets[0].Titles[2].EncodedVideoBytes);
    QVERIFY(window_->Note() != nullptr);
    QVERIFY2(window_->Note()->text().contains(QStringLiteral("Title 3 of title set 1")),
             qPrintable(window_->Note()->text()));

    for (int i = 0; i < 4; ++i)
        doc.UndoStack()->undo();
    QVERIFY(!doc.Plan().Replanned);
}

void DiscWindowTest::manyFilesAreReadUnderAProgressDialog() {
    REQUIRE_MEDIA();
    QStringList many;
    for (int i = 0; i < 6; ++i)
        many << MediaFile("program.mpg");
    {
        ShownWindows progress("QProgressDialog");
        window_->AddMediaFiles(many);
        QCOMPARE(progress.count(), 1);
        QCOMPARE(TitleCount(window_->Document().Project()), 6);
        QCOMPARE(window_->Document().UndoStack()->count(), 1);
    }
    // Cancelled as it opens: no title of those files is added.
    ShownWindows progress("QProgressDialog",
                          [](QObject* dialog) { static_cast<QProgressDialog*>(dialog)->cancel(); });
    window_->AddMediaFiles(many);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(TitleCount(window_->Document().Project()), 6);
    QCOMPARE(window_->Document().UndoStack()->count(), 1);
}

void DiscWindowTest::keysRemoveAndEditInTheTable() {
    DiscDocument& doc = window_->Document();
    doc.Edit(QStringLiteral("two titles"), [](TDiscProject& p) {
        TDiscTitle t;
        t.Seconds = 600;
        t.Name = "First";
        p.TitleSets[0].Titles.push_back(t);
        t.Name = "Second";
        p.TitleSets[0].Titles.push_back(t);
    });
    QTreeView* table = window_->Titles();
    const QModelIndex set = table->model()->index(0, 0);
    const auto title = [&](int row) { return table->model()->index(row, 0, set); };

    // Delete in a field of the panel deletes text there, not a title.
    auto* slides = window_->findChild<QSpinBox*>(QStringLiteral("DiscSlides"));
    table->setCurrentIndex(title(0));
    slides->setFocus();
    QTest::keyClick(slides, Qt::Key_Delete);
    QCOMPARE(TitleCount(doc.Project()), 2);

    // In the table it removes the selected title, one undo step.
    table->setFocus();
    table->setCurrentIndex(title(0));
    const int steps = doc.UndoStack()->count();
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(TitleCount(doc.Project()), 1);
    QCOMPARE(doc.Project().TitleSets[0].Titles[0].Name, std::string("Second"));
    QCOMPARE(doc.UndoStack()->count(), steps + 1);
    doc.UndoStack()->undo();
    QCOMPARE(TitleCount(doc.Project()), 2);

    // F2 edits the cell in place, through the document.
    table->setFocus();
    table->setCurrentIndex(title(1));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Bonus"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits once the event loop runs.
    QTRY_COMPARE(doc.Project().TitleSets[0].Titles[1].Name, std::string("Bonus"));
    QCOMPARE(doc.UndoStack()->count(), steps + 1);
}

void DiscWindowTest::panelEditsAreUndoableOneByOne() {
    DiscDocument& doc = window_->Document();
    doc.Edit(QStringLiteral("a title"), [](TDiscProject& p) {
        TDiscTitle t;
        t.Seconds = 3600;
        t.Audio.push_back(TDiscAudio{});
        p.TitleSets[0].Titles.push_back(t);
    });
    auto* target = window_->findChild<QComboBox*>(QStringLiteral("DiscTarget"));
    auto* capacity = window_->findChild<QDoubleSpinBox*>(QStringLiteral("DiscCapacity"));
    auto* safety = window_->findChild<QDoubleSpinBox*>(QStringLiteral("DiscSafety"));
    auto* still = window_->findChild<QSpinBox*>(QStringLiteral("DiscStillMenus"));
    auto* motion = window_->findChild<QSpinBox*>(QStringLiteral("DiscMotionMenus"));
    auto* setMotion = window_->findChild<QSpinBox*>(QStringLiteral("SetMotionMenus"));
    auto* slides = window_->findChild<QSpinBox*>(QStringLiteral("DiscSlides"));
    auto* dvdRom = window_->findChild<QDoubleSpinBox*>(QStringLiteral("DiscDvdRom"));
    auto* vbr = window_->findChild<QCheckBox*>(QStringLiteral("DiscVbr"));
    QVERIFY(target && capacity && safety && still && motion && setMotion && slides && dvdRom &&
            vbr);
    // The list holds every target of the catalogue, the user-defined one included.
    QCOMPARE(target->count(), TargetCount - 1);
    QVERIFY(capacity->isReadOnly());

    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<bool(const TDiscProject&)> done;
    };
    const std::vector<Step> steps = {
        {"target DVD-9", [&] { test_driver::Pick(target, Dvd9 - 1, window_.get()); },
         [](const TDiscProject& p) { return p.Target == Dvd9; }},
        {"user-defined target",
         [&] { test_driver::Pick(target, UserDefinedTarget - 1, window_.get()); },
         [](const TDiscProject& p) { return p.Target == UserDefinedTarget && p.Capacity > 0; }},
        {"capacity", [&] { capacity->setValue(3000); },
         [](const TDiscProject& p) { return p.Capacity == 3000 * 1048576.0; }},
        {"safety margin", [&] { safety->setValue(5); },
         [](const TDiscProject& p) { return p.SafetyFactor == 5; }},
        {"still menus", [&] { still->setValue(2); },
         [](const TDiscProject& p) { return p.Menus.size() == 2; }},
        {"motion menus", [&] { motion->setValue(1); },
         [](const TDiscProject& p) {
             return p.Menus.size() == 3 && p.Menus.back().Kind == TMenuKind::Motion;
         }},
        {"title set's motion menus", [&] { setMotion->setValue(2); },
         [](const TDiscProject& p) {
             return p.TitleSets[0].Menus.size() == 2 && p.Menus.size() == 3 &&
                    p.TitleSets[0].Menus[1].Kind == TMenuKind::Motion;
         }},
        {"slides", [&] { slides->setValue(12); },
         [](const TDiscProject& p) { return p.Slides == 12; }},
        {"DVD-ROM data", [&] { dvdRom->setValue(250); },
         [](const TDiscProject& p) { return p.DvdRomBytes == 250 * 1048576.0; }},
        {"variable bitrate", [&] { vbr->click(); }, [](const TDiscProject& p) { return p.Vbr; }},
    };
    std::vector<TDiscPlan> plans{doc.Plan()};
    for (const Step& s : steps) {
        const int before = doc.UndoStack()->count();
        s.act();
        QVERIFY2(s.done(doc.Project()), s.name);
        QVERIFY2(doc.UndoStack()->count() == before + 1, s.name);
        QVERIFY2(doc.Plan().Faults.empty(), s.name);
        plans.push_back(doc.Plan());
    }
    QVERIFY(!capacity->isReadOnly());
    QVERIFY(plans.back().DiscBytes != plans.front().DiscBytes);
    // Undone one by one, the controls follow the project back.
    for (std::size_t i = steps.size(); i-- > 0;) {
        doc.UndoStack()->undo();
        QVERIFY2(!steps[i].done(doc.Project()), steps[i].name);
        QCOMPARE(doc.Plan().DiscBytes, plans[i].DiscBytes);
    }
    QCOMPARE(target->currentData().toInt(), Dvd5);
    QCOMPARE(safety->value(), TCalcSettings{}.DefaultSafetyFactor);
    QCOMPARE(still->value(), 0);
    QCOMPARE(dvdRom->value(), 0.0);
    QVERIFY(!vbr->isChecked());
    QVERIFY(capacity->isReadOnly());

    // The title set's menus are those of the set the table is on.
    doc.Edit(QStringLiteral("second set"), [](TDiscProject& p) {
        p.TitleSets.push_back(p.TitleSets[0]);
        p.TitleSets[1].Menus.resize(3);
    });
    QTreeView* table = window_->Titles();
    table->setCurrentIndex(table->model()->index(1, 0));
    auto* setStill = window_->findChild<QSpinBox*>(QStringLiteral("SetStillMenus"));
    QCOMPARE(setStill->value(), 3);
    setStill->setValue(1);
    QCOMPARE(doc.Project().TitleSets[1].Menus.size(), std::size_t{1});
    QVERIFY(doc.Project().TitleSets[0].Menus.empty());
    table->setCurrentIndex(table->model()->index(0, 0));
    QCOMPARE(setStill->value(), 0);
}

void DiscWindowTest::usageBarAndVerdictShowThePlan() {
    DiscDocument& doc = window_->Document();
    auto* verdict = window_->findChild<QLabel*>(QStringLiteral("DiscVerdict"));
    auto* bar = window_->findChild<DiscUsageBar*>(QStringLiteral("DiscUsage"));
    QVERIFY(verdict && bar);
    doc.Edit(QStringLiteral("two title sets"), [](TDiscProject& p) {
        TDiscTitle t;
        t.Seconds = 1800;
        t.Audio.push_back(TDiscAudio{});
        p.TitleSets = {TDiscTitleSet{{t, t}, {}}, TDiscTitleSet{{t}, {TDiscMenu{}}}};
    });
    const TDiscPlan& plan = doc.Plan();
    QVERIFY(plan.Faults.empty());
    QVERIFY2(verdict->text().startsWith(QStringLiteral("Fits with ")), qPrintable(verdict->text()));
    QCOMPARE(bar->accessibleDescription(), QString::fromStdString(DiscUsageDescription(plan)));
    double sum = 0;
    for (const DiscUsageBar::Part& part : bar->parts())
        sum += part.bytes;
    QCOMPARE(sum, static_cast<double>(plan.DiscBytes));
    QCOMPARE(bar->parts().front().name, QStringLiteral("Title set 1 titles"));
    QCOMPARE(bar->capacity(), plan.Capacity);
    QCOMPARE(bar->reserve(), plan.Reserve);

    // Fixed rates the disc cannot hold: over, by so many megabytes.
    doc.Edit(QStringLiteral("fixed"), [](TDiscProject& p) {
        for (TDiscTitleSet& s : p.TitleSets)
            for (TDiscTitle& t : s.Titles)
                t.FixedKbps = 8000;
    });
    QVERIFY(doc.Plan().Verdict == TDiscVerdict::Over);
    QVERIFY2(verdict->text().startsWith(QStringLiteral("Over by ")), qPrintable(verdict->text()));
    QVERIFY(verdict->text().contains(QString::fromStdString(DiscUsageVerdict(doc.Plan())).mid(1)));
}

void DiscWindowTest::saveAndOpenNameTheFileAndMarkChanges() {
    REQUIRE_MEDIA();
    DiscDocument& doc = window_->Document();
    QVERIFY(window_->windowTitle().startsWith(QStringLiteral("Untitled[*]")));
    QVERIFY(!window_->isWindowModified());
    window_->AddMediaFiles({MediaFile("pal_wide.mkv")});
    QVERIFY(window_->isWindowModified());

    const QString path = dir_.filePath(QStringLiteral("saved.json"));
    QVERIFY(window_->SaveProject(path));
    QVERIFY(!window_->isWindowModified());
    QVERIFY(window_->windowTitle().startsWith(QStringLiteral("saved.json[*]")));
    const TDiscProject saved = doc.Project();

    auto* safety = window_->findChild<QDoubleSpinBox*>(QStringLiteral("DiscSafety"));
    safety->setValue(7);
    QVERIFY(window_->isWindowModified());
    doc.UndoStack()->undo();
    QVERIFY(!window_->isWindowModified());

    DiscWindow other;
    QVERIFY(DropOn(&other, {path})); // a project file dropped is opened
    QCOMPARE(other.Document().FilePath(), path);
    QVERIFY(!other.isWindowModified());
    QVERIFY(other.windowTitle().startsWith(QStringLiteral("saved.json")));
    QCOMPARE(TitleCount(other.Document().Project()), TitleCount(saved));
    QCOMPARE(other.Document().Plan().DiscBytes, doc.Plan().DiscBytes);
}

void DiscWindowTest::aFileThatCannotBeOpenedIsNamedAndChangesNothing() {
    DiscDocument& doc = window_->Document();
    const QString bad = dir_.filePath(QStringLiteral("bad.json"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"Format": 1, "target": "DVD-5", "titlesets": [{"titles": [{"seconds": -4}]}]})");
    file.close();
    const int steps = doc.UndoStack()->count();
    QVERIFY(!window_->OpenProject(bad));
    QVERIFY(window_->Note() != nullptr);
    const QString note = window_->Note()->text();
    QVERIFY2(note.contains(QStringLiteral("bad.json")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("seconds")), qPrintable(note));
    QVERIFY(doc.FilePath().isEmpty());
    QCOMPARE(doc.UndoStack()->count(), steps);
    QVERIFY(!window_->OpenProject(dir_.filePath(QStringLiteral("none.json"))));
    QVERIFY(window_->Note()->text().contains(QStringLiteral("none.json")));
}

void DiscWindowTest::closingWithUnsavedChangesAsks() {
    DiscDocument& doc = window_->Document();
    // Unchanged, it closes without a word.
    QVERIFY(window_->close());
    window_->show();
    doc.Edit(QStringLiteral("a title and slides"), [](TDiscProject& p) {
        TDiscTitle t;
        t.Seconds = 600;
        p.TitleSets[0].Titles.push_back(t);
        p.Slides = 3;
    });

    AnswerNextModal(QMessageBox::Cancel);
    QVERIFY(!window_->close());
    QVERIFY(window_->isVisible());
    QCOMPARE(doc.Project().Slides, 3);

    const QString path = dir_.filePath(QStringLiteral("asked.json"));
    QVERIFY(window_->SaveProject(path));
    doc.Edit(QStringLiteral("slides"), [](TDiscProject& p) { p.Slides = 4; });
    AnswerNextModal(QMessageBox::Save);
    QVERIFY(window_->close());
    QVERIFY(!doc.IsModified());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(saved.readAll()).object().value("slides").toInt(), 4);

    window_->show();
    doc.Edit(QStringLiteral("slides"), [](TDiscProject& p) { p.Slides = 5; });
    AnswerNextModal(QMessageBox::Discard);
    QVERIFY(window_->close());
}

void DiscWindowTest::handOffIsWhatThePlannerPrints() {
    REQUIRE_MEDIA();
    window_->AddMediaFiles({MediaFile("pal_wide.mkv"), MediaFile("program.mpg")});
    QVERIFY(window_->Document().Plan().Faults.empty());
    const QString path = dir_.filePath(QStringLiteral("handoff.json"));
    QVERIFY(window_->SaveProject(path));

    QApplication::clipboard()->clear();
    auto* copy = window_->findChild<QAction*>(QStringLiteral("DiscCopyCommands"));
    QVERIFY(copy != nullptr && copy->isEnabled());
    copy->trigger();
    const RunResult run = RunPlanner({QStringLiteral("disc"), path, "--encoder", "ffmpeg"});
    QCOMPARE(run.status, 0);
    QVERIFY(!run.out.isEmpty());
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(run.out));

    const QString script = dir_.filePath(QStringLiteral("disc.sh"));
    QVERIFY(window_->SaveScript(script));
    QFile saved(script);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), run.out);
    QVERIFY(saved.permissions() & QFileDevice::ExeOwner);
    QVERIFY(!window_->SaveScript(dir_.filePath(QStringLiteral("no/such/folder/disc.sh"))));
    QVERIFY(window_->Note() != nullptr);
    QVERIFY(window_->Note()->text().contains(QStringLiteral("disc.sh cannot be written")));
}

void DiscWindowTest::savedProjectPlansTheSameInThePlanner() {
    REQUIRE_MEDIA();
    DiscDocument& doc = window_->Document();
    window_->AddMediaFiles({MediaFile("pal_wide.mkv"), MediaFile("program.mpg")});
    doc.Edit(QStringLiteral("the disc"), [](TDiscProject& p) {
        p.TitleSets.emplace_back();
        p.TitleSets[1].Titles.push_back(p.TitleSets[0].Titles[0]);
        p.TitleSets[0].Titles[0].Seconds = 1800;
        p.TitleSets[1].Titles[0].Seconds = 2400;
        p.SafetyFactor = 3;
        p.Slides = 20;
        p.SlideDuration = 4;
        p.DvdRomBytes = 50e6;
        p.Menus.push_back(TDiscMenu{});
    });
    const TDiscPlan& plan = doc.Plan();
    QVERIFY(plan.Faults.empty());
    const QString path = dir_.filePath(QStringLiteral("planned.json"));
    QVERIFY(window_->SaveProject(path));

    const RunResult run = RunPlanner({QStringLiteral("disc"), path, "--json"});
    QCOMPARE(run.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(json.value("DiscBytes").toDouble(), static_cast<double>(plan.DiscBytes));
    QCOMPARE(json.value("ReserveBytes").toDouble(), plan.Reserve);
    QCOMPARE(json.value("FreeBytes").toDouble(), plan.FreeBytes);
    QCOMPARE(json.value("HeldBy").toString(), QString::fromStdString(plan.Binding));
    const QJsonArray sets = json.value("TitleSets").toArray();
    QCOMPARE(sets.size(), static_cast<qsizetype>(plan.TitleSets.size()));
    for (qsizetype s = 0; s < sets.size(); ++s) {
        const QJsonArray titles = sets[s].toObject().value("Titles").toArray();
        QCOMPARE(titles.size(), static_cast<qsizetype>(plan.TitleSets[s].Titles.size()));
        for (qsizetype t = 0; t < titles.size(); ++t) {
            const TTitlePlan& tp = plan.TitleSets[s].Titles[t];
            const QJsonObject title = titles[t].toObject();
            QCOMPARE(title.value("RateKbps").toDouble(), tp.Kbps);
            QCOMPARE(title.value("VideoBytes").toDouble(), tp.VideoBytes);
            QCOMPARE(title.value("AudioBytes").toDouble(), tp.AudioBytes);
            QCOMPARE(title.value("SubtitleBytes").toDouble(), tp.SubtitleBytes);
            QCOMPARE(title.value("HeldBy").toString(), QString::fromStdString(BoundName(tp.Bound)));
        }
    }
}

void DiscWindowTest::handOffIsRefusedWithItsReasonWhilePlanHasFaults() {
    // A new project has no titles: nothing to hand off, and the window says why.
    QString why;
    QVERIFY(window_->HandoffScript(&why).isEmpty());
    QVERIFY(!why.isEmpty());
    auto* note = window_->findChild<QLabel*>(QStringLiteral("DiscHandoffNote"));
    QVERIFY(note != nullptr && !note->isHidden());
    QVERIFY2(note->text().contains(why), qPrintable(note->text()));
    for (const char* name : {"DiscCopyCommands", "DiscSaveScript"}) {
        auto* a = window_->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2(a != nullptr && !a->isEnabled() && a->statusTip().contains(why), name);
    }
    QVERIFY2(why.contains(QStringLiteral("no titles")), qPrintable(why));

    // A disc of PAL and NTSC titles: the plan's fault is the reason.
    window_->Document().Edit(QStringLiteral("two systems"), [](TDiscProject& p) {
        TDiscTitle t;
        t.Seconds = 600;
        p.TitleSets[0].Titles.push_back(t);
        t.Frames = TFrameRate::Ntsc2997;
        p.TitleSets.push_back({{t}, {}});
    });
    QVERIFY(!window_->Document().Plan().Faults.empty());
    QVERIFY(window_->HandoffScript(&why).isEmpty());
    QVERIFY2(why.contains(QString::fromStdString(window_->Document().Plan().Faults[0].What)),
             qPrintable(why));
    QVERIFY(note->text().contains(why));
}

void DiscWindowTest::authoredDiscDroppedIsCheckedAgainstThePlan() {
    REQUIRE_MEDIA();
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dvdauthor")).isEmpty())
        QSKIP("ffmpeg or dvdauthor is not installed");
    // A real VIDEO_TS folder of one second.
    const QString mpg = dir_.filePath(QStringLiteral("one.mpg"));
    const QString disc = dir_.filePath(QStringLiteral("disc"));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("ffmpeg"),
               {"-nostdin", "-v", "error", "-y", "-threads", "2", "-f", "lavfi", "-i",
                "testsrc=size=720x576:rate=25:duration=1", "-f", "lavfi", "-i",
                "sine=duration=1:sample_rate=48000", "-target", "pal-dvd", mpg});
    QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
    qputenv("VIDEO_FORMAT", "PAL");
    tool.start(QStringLiteral("dvdauthor"), {"-o", disc, "-t", mpg});
    QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
    tool.start(QStringLiteral("dvdauthor"), {"-o", disc, "-T"});
    QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);

    // Dropped with the title's file, the disc is checked against the plan
    // that has the title.
    QVERIFY(DropOn(window_.get(), {disc, mpg}));
    QCOMPARE(TitleCount(window_->Document().Project()), 1);
    const int steps = window_->Document().UndoStack()->count();
    const QString check = window_->CheckText();
    QVERIFY2(check.startsWith(QStringLiteral("Disc takes ")), qPrintable(check));
    QVERIFY2(check.contains(QStringLiteral("than planned")) ||
                 check.contains(QStringLiteral("as planned")),
             qPrintable(check));
    QVERIFY2(check.contains(QStringLiteral("fits with")), qPrintable(check));
    // The same disc as an image, where genisoimage is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("genisoimage")).isEmpty()) {
        const QString iso = dir_.filePath(QStringLiteral("disc.iso"));
        tool.start(QStringLiteral("genisoimage"),
                   {"-quiet", "-dvd-video", "-V", "DISC", "-o", iso, disc});
        QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
        QVERIFY(DropOn(window_.get(), {iso}));
        QVERIFY2(window_->CheckText().startsWith(QStringLiteral("Disc.iso takes ")),
                 qPrintable(window_->CheckText()));
    }
    // A check changes nothing of the project, and an edit after it clears
    // it: its figures were against the plan before.
    QCOMPARE(window_->Document().UndoStack()->count(), steps);
    QVERIFY(window_->Note() == nullptr);
    window_->Document().Edit(QStringLiteral("slides"), [](TDiscProject& p) { p.Slides = 9; });
    QVERIFY(window_->CheckText().isEmpty());
}

QTEST_MAIN(DiscWindowTest)
#include "disc_window_test.moc"
