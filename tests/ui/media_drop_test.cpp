// Media files dropped on the main window: a real drop event with file URLs,
// the video time it sets, the audio time that follows, and drops that change
// nothing.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "engine/catalogues.h"
#include "tests/probe/hostile_media.h"
#include "tests/ui/media_fixture.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/disc_document.h"
#include "ui/disc_window.h"
#include "ui/main_window.h"
#include "ui/media_drop.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::media_fixture;
using namespace vantrel::ui::test_fixture;

namespace {

QUrl MediaUrl(const char* name) {
    return QUrl::fromLocalFile(Media.filePath(QString::fromLatin1(name)));
}

// Drags the URLs over `target` and drops them there, as the window system
// delivers a drop; returns whether the drop was taken.
bool DropOn(QWidget* target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QString Time(SpinEdit* h, SpinEdit* m, SpinEdit* s) {
    return QStringLiteral("%1:%2:%3").arg(h->text(), m->text(), s->text());
}

QString VideoTime() {
    return Time(Main()->VideoTimeHours, Main()->VideoTimeMinutes, Main()->VideoTimeSeconds);
}

QString AudioTime() {
    return Time(Main()->AudioTimeHours, Main()->AudioTimeMinutes, Main()->AudioTimeSeconds);
}

} // namespace

class MediaDropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void droppedFilesSetTheVideoTimeAndTheAudioTimeFollows();
    void dropOnAControlCountsAsADropOnTheWindow();
    void unreadableFilesAreNamedInANoteThatDoesNotBlock();
    void runningTimesThatCannotBeRightAreNamedAndNotCounted();
    void foldersAndOtherThingsChangeNothing();
    void fieldsStayEditableAfterADrop();
    void missingModuleSaysReadingIsNotAvailable();
    void hintMentionsTheDrop();
    void severalFilesOpenTheDiscWindowWithATitleEach();

private:
    MediaDrop* drop_ = nullptr;
    QTemporaryDir dir_;
};

void MediaDropTest::initTestCase() {
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir_.isValid());
    QFile text(dir_.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Not a film.\n");
}

void MediaDropTest::init() {
    Windows().Create();
    drop_ = InstallMediaDrop(Main(), Module);
    Windows().Show();
    // A DVD-5 target, so that every drop recalculates a real plan.
    ApplyTarget(1);
}

void MediaDropTest::cleanup() {
    Windows().Destroy();
    drop_ = nullptr;
}

void MediaDropTest::droppedFilesSetTheVideoTimeAndTheAudioTimeFollows() {
    REQUIRE_MEDIA();
    // Start-up leaves the probe and its libraries unloaded.
    QVERIFY(!drop_->ProbeLoaded());
    QSignalSpy recalculations(Main(), &TForm1::recalculated);
    // 61.5 s, which needs 62 whole seconds on the disc.
    QVERIFY(DropOn(Main(), {MediaUrl("long.mp4")}));
    QCOMPARE(VideoTime(), QStringLiteral("0:1:2"));
    QCOMPARE(AudioTime(), QStringLiteral("0:1:2"));
    QVERIFY(recalculations.count() > 0);
    QCOMPARE(State().VideoSeconds, 62.0);
    QCOMPARE(State().AudioSeconds, 62.0);
    QVERIFY(State().RecommendedBitrate > 0);
    QVERIFY(!drop_->Note());
    QVERIFY(drop_->ProbeLoaded());

    // An audio time the user set apart follows a new drop again, even when
    // the video time comes out the same.
    Main()->AudioTimeMinutes->setValue(0);
    QVERIFY(DropOn(Main(), {MediaUrl("long.mp4")}));
    QCOMPARE(AudioTime(), QStringLiteral("0:1:2"));
    QCOMPARE(State().AudioSeconds, 62.0);

    // A program stream of 2.016 s, and an audio file of 4 s.
    QVERIFY(DropOn(Main(), {MediaUrl("program.mpg")}));
    QCOMPARE(VideoTime(), QStringLiteral("0:0:3"));
    QCOMPARE(State().VideoSeconds, 3.0);
    QVERIFY(DropOn(Main(), {MediaUrl("audio.ac3")}));
    QCOMPARE(VideoTime(), QStringLiteral("0:0:4"));
}

void MediaDropTest::dropOnAControlCountsAsADropOnTheWindow() {
    REQUIRE_MEDIA();
    // A line edit would take the file name as text; the drop belongs to the window.
    QLineEdit* edit = Main()->VideoTimeMinutes->lineEdit();
    QVERIFY(DropOn(edit, {MediaUrl("long.mp4")}));
    QCOMPARE(VideoTime(), QStringLiteral("0:1:2"));
    QCOMPARE(edit->text(), QStringLiteral("1"));
}

void MediaDropTest::unreadableFilesAreNamedInANoteThatDoesNotBlock() {
    REQUIRE_MEDIA();
    QVERIFY(DropOn(Main(), {MediaUrl("three.mkv")}));
    QCOMPARE(VideoTime(), QStringLiteral("0:0:3"));
    const QUrl missing = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("absent.mkv")));
    const QUrl text = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("notes.txt")));
    // The missing file is no file at all, so only the text file is read.
    QVERIFY(DropOn(Main(), {text, missing}));
    QCOMPARE(VideoTime(), QStringLiteral("0:0:3"));
    QMessageBox* note = drop_->Note();
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY2(note->text().startsWith(QStringLiteral("The video time is unchanged.")),
             qPrintable(note->text()));
    QVERIFY2(note->text().contains(QStringLiteral("notes.txt: not a media file, or damaged")),
             qPrintable(note->text()));
    QVERIFY2(note->text().contains(QStringLiteral("absent.mkv: no such file")),
             qPrintable(note->text()));

    // A name keeps to its line, its control characters escaped.
    QFile::copy(dir_.filePath(QStringLiteral("notes.txt")),
                dir_.filePath(QStringLiteral("a\nb\x1b.txt")));
    QVERIFY(DropOn(Main(), {QUrl::fromLocalFile(dir_.filePath(QStringLiteral("a\nb\x1b.txt")))}));
    QVERIFY2(drop_->Note()->text().endsWith(
                 QStringLiteral("\na\\x0ab\\x1b.txt: not a media file, or damaged")),
             qPrintable(drop_->Note()->text()));
    QCOMPARE(VideoTime(), QStringLiteral("0:0:3"));

    // A good drop closes the old note.
    QVERIFY(DropOn(Main(), {MediaUrl("long.mp4")}));
    QTRY_VERIFY(!drop_->Note());
}

void MediaDropTest::runningTimesThatCannotBeRightAreNamedAndNotCounted() {
    REQUIRE_MEDIA();
    QVERIFY(DropOn(Main(), {MediaUrl("three.mkv")}));
    const std::filesystem::path media = Media.absolutePath().toStdString();
    const std::filesystem::path dir = dir_.path().toStdString();
    test_media::MatroskaWithDuration(media / "three.mkv", dir / "huge.mkv", 9.2e15);
    test_media::Mp4WithDuration(media / "long.mp4", dir / "max.mp4", 1, 0xFFFFFFFF);
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"huge.mkv",
         "huge.mkv: its running time of 2555555555:33:20 cannot be right: more than the 24 hours"},
        {"max.mp4",
         "max.mp4: its running time of 1193046:28:15 cannot be right: more than the 24 hours"},
    };
    for (const auto& c : cases) {
        QVERIFY(DropOn(Main(), {QUrl::fromLocalFile(dir_.filePath(QString::fromLatin1(c.file)))}));
        QCOMPARE(VideoTime(), QStringLiteral("0:0:3"));
        QVERIFY(drop_->Note());
        const QString text = drop_->Note()->text();
        QVERIFY2(text.startsWith(QStringLiteral("The video time is unchanged.")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLatin1(c.line)), qPrintable(text));
    }
}

void MediaDropTest::foldersAndOtherThingsChangeNothing() {
    REQUIRE_MEDIA();
    Main()->VideoTimeHours->setValue(1);
    const double seconds = State().VideoSeconds;
    QSignalSpy recalculations(Main(), &TForm1::recalculated);
    QVERIFY(!DropOn(Main(), {QUrl::fromLocalFile(Media.absolutePath())}));
    QVERIFY(!DropOn(Main(), {QUrl(QStringLiteral("https://example.org/film.mpg"))}));
    QMimeData textOnly;
    textOnly.setText(Media.filePath(QStringLiteral("long.mp4")));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &textOnly, Qt::LeftButton, {});
    QApplication::sendEvent(Main(), &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(VideoTime(), QStringLiteral("1:0:0"));
    QCOMPARE(State().VideoSeconds, seconds);
    QCOMPARE(recalculations.count(), 0);
    QVERIFY(!drop_->Note());
    QVERIFY(!drop_->ProbeLoaded());
}

void MediaDropTest::fieldsStayEditableAfterADrop() {
    REQUIRE_MEDIA();
    QVERIFY(DropOn(Main(), {MediaUrl("long.mp4")}));
    QCOMPARE(VideoTime(), QStringLiteral("0:1:2"));
    // The user corrects the seconds; the correction wins.
    QLineEdit* seconds = Main()->VideoTimeSeconds->lineEdit();
    QTest::mouseClick(seconds, Qt::LeftButton, {}, QPoint(4, seconds->height() / 2));
    QTest::keyClick(seconds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(seconds, QStringLiteral("30"));
    QCOMPARE(VideoTime(), QStringLiteral("0:1:30"));
    QCOMPARE(State().VideoSeconds, 90.0);
    QCOMPARE(AudioTime(), QStringLiteral("0:1:30"));
}

void MediaDropTest::missingModuleSaysReadingIsNotAvailable() {
    const QString gone = dir_.filePath(QStringLiteral("no-such-module.so"));
    // A module named to the drop, and one named by the variable the planner
    // honours too, which is then the only place looked at.
    for (const bool byVariable : {false, true}) {
        if (byVariable)
            qputenv("VANTREL_PROBE_MODULE", QFile::encodeName(gone));
        auto* absent = new MediaDrop(Main(), byVariable ? QString() : gone);
        const bool set =
            absent->DropUrls({QUrl::fromLocalFile(dir_.filePath(QStringLiteral("notes.txt")))});
        qunsetenv("VANTREL_PROBE_MODULE");
        QVERIFY(!set);
        QCOMPARE(VideoTime(), QStringLiteral("0:0:0"));
        QVERIFY(absent->Note());
        QVERIFY2(absent->Note()->text().startsWith(
                     QStringLiteral("Reading media files is not available here (%1: ").arg(gone)),
                 qPrintable(absent->Note()->text()));
    }
}

void MediaDropTest::hintMentionsTheDrop() {
    for (SpinEdit* field :
         {Main()->VideoTimeHours, Main()->VideoTimeMinutes, Main()->VideoTimeSeconds}) {
        QVERIFY(field->toolTip().contains(QStringLiteral("drop video files")));
        QCOMPARE(TResultDisplay::HintOf(field), field->toolTip());
    }
}

// Two files or more are the titles of a disc: the disc window opens with a
// title for each, in the order dropped, and names what it cannot read; the
// main window's project stays as it was. A later drop adds to the same window.
void MediaDropTest::severalFilesOpenTheDiscWindowWithATitleEach() {
    REQUIRE_MEDIA();
    qputenv("VANTREL_PROBE_MODULE", QFile::encodeName(Module));
    Main()->VideoTimeHours->setValue(1);
    QSignalSpy recalculations(Main(), &TForm1::recalculated);
    const QUrl folder = QUrl::fromLocalFile(dir_.path());
    QVERIFY(DropOn(Main()->VideoTimeMinutes->lineEdit(),
                   {MediaUrl("long.mp4"), folder, MediaUrl("three.mkv")}));
    DiscWindow* disc = Windows().App().BuiltDisc();
    QVERIFY(disc && disc->isVisible());
    const auto titles = [disc] { return disc->Document().Project().TitleSets.back().Titles; };
    QCOMPARE(titles().size(), std::size_t(2));
    QCOMPARE(titles()[0].Seconds, 61.5);
    QCOMPARE(titles()[1].Seconds, 3.0);
    QTRY_VERIFY(disc->Note() && disc->Note()->isVisible());
    QVERIFY2(disc->Note()->text().contains(QFileInfo(dir_.path()).fileName() +
                                           QStringLiteral(": a folder, not a file")),
             qPrintable(disc->Note()->text()));
    disc->Note()->close();
    QCOMPARE(VideoTime(), QStringLiteral("1:0:0"));
    QCOMPARE(recalculations.count(), 0);
    QVERIFY(!drop_->Note());

    QVERIFY(DropOn(Main(), {MediaUrl("program.mpg"), MediaUrl("three.mkv")}));
    QCOMPARE(Windows().App().BuiltDisc(), disc);
    QCOMPARE(titles().size(), std::size_t(4));
    QCOMPARE(VideoTime(), QStringLiteral("1:0:0"));
    qunsetenv("VANTREL_PROBE_MODULE");
}

QTEST_MAIN(MediaDropTest)
#include "media_drop_test.moc"
