// window_shots: drives the program's windows through a few projects with
// key and mouse events and saves a picture of each step, for a look by eye;
// then the disc window with three titles planned, over the disc, and planned
// again after one title's encode.
//
//   window_shots [--dark] [FOLDER]    pictures into FOLDER (default "shots")
//
// --dark takes a dark desktop's palette. Run under a real X server
// (xvfb-run -a) with a window manager for the look of a desktop;
// tools/disc_shots.sh takes every picture at 1x and 2x, light and dark,
// under openbox.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdio>

#include "engine/catalogues.h"
#include "engine/disc_plan.h"
#include "engine/disc_project.h"
#include "planner/disc_file.h"
#include "tests/ui/desktop_palettes.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/disc_document.h"
#include "ui/disc_window.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel::ui;

namespace {

using vantrel::CdR650;
using vantrel::Dolby10;
using vantrel::Dvd5;
using vantrel::PcmAudio;

// The program's windows while the tool runs.
TAppWindows* Windows = nullptr;

TForm1* Main() {
    return Windows->Main();
}
TSettingsForm* SettingsWindow() {
    return Windows->SettingsWindow();
}
TTunerForm* Tuner() {
    return Windows->Tuner();
}

// Opens the list and picks an entry with the keyboard; false when the list
// or the window did not answer.
bool Pick(DropDownList* list, int index) {
    list->setFocus(Qt::OtherFocusReason);
    list->showPopup();
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }))
        return false;
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    if (!QTest::qWaitFor([view] { return !view->isVisible(); }))
        return false;
    Main()->activateWindow();
    return QTest::qWaitForWindowActive(Main());
}

void Type(SpinEdit* spin, const QString& text) {
    QLineEdit* edit = spin->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Moves the mouse over an empty part of the input frame, which leaves the
// box being typed in.
void Settle() {
    QTest::mouseMove(Main()->GroupBox1, QPoint(300, 70));
    QTest::mouseMove(Main()->GroupBox1, QPoint(302, 72));
}

bool Save(QWidget* window, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "window_shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

vantrel::TDiscTitle Title(const char* name, double seconds, const char* language) {
    vantrel::TDiscTitle t;
    t.Name = name;
    t.Seconds = seconds;
    t.Audio.resize(1);
    t.Audio[0].Kbps = 448;
    t.Audio[0].Channels = 6;
    t.Audio[0].Language = language;
    return t;
}

// A feature with two audio tracks and subtitles and its making-of with the
// same in one title set, a trailer at twice their share in another, a motion menu and a
// still disc menu.
vantrel::TDiscProject ThreeTitles() {
    vantrel::TDiscProject p = vantrel::NewDiscProject(Dvd5, 0, vantrel::TCalcSettings{});
    vantrel::TDiscTitle feature = Title("Feature", 5400, "en");
    feature.Audio.resize(2);
    feature.Audio[1].Codec = vantrel::TAudioCodec::MpegAudio;
    feature.Audio[1].Kbps = 224;
    feature.Audio[1].Language = "de";
    feature.Subtitles.resize(1);
    feature.Subtitles[0].Language = "fr";
    feature.Subtitles[0].Subtitles = 900;
    feature.Chapters = {0, 600, 1200};
    // A title set takes one layout of streams: its other title has the same.
    vantrel::TDiscTitle makingOf = feature;
    makingOf.Name = "Making of";
    makingOf.Seconds = 1200;
    makingOf.Subtitles[0].Subtitles = 200;
    makingOf.Chapters = {};
    p.TitleSets[0].Titles = {feature, makingOf};
    p.TitleSets[0].Menus.resize(1);
    p.TitleSets[0].Menus[0].Kind = vantrel::TMenuKind::Motion;
    p.TitleSets[0].Menus[0].Seconds = 30;
    p.TitleSets.resize(2);
    p.TitleSets[1].Titles = {Title("Trailer", 150, "en")};
    p.TitleSets[1].Titles[0].Share = 2;
    p.Menus.resize(1);
    return p;
}

// The disc window on a project saved as a file and opened, as a user opens
// one, shown in front; false when it could not be written or opened.
bool ShowDisc(const vantrel::TDiscProject& project, const QDir& dir, const char* file) {
    const QString path = dir.filePath(QString::fromLatin1(file));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QByteArray::fromStdString(vantrel::plan::DiscProjectToJson(project).dump(2))) < 0)
        return false;
    out.close();
    if (!Windows->OpenDiscProject(path))
        return false;
    DiscWindow* disc = Windows->BuiltDisc();
    disc->activateWindow();
    const bool shown = QTest::qWaitForWindowExposed(disc) && QTest::qWaitForWindowActive(disc);
    // Let the window manager's frame and the table's column widths settle.
    QTest::qWait(300);
    return shown;
}

bool DiscShots(const QDir& dir) {
    const QTemporaryDir files;
    bool ok = files.isValid();
    const QDir projects(files.path());

    vantrel::TDiscProject planned = ThreeTitles();
    ok &= ShowDisc(planned, projects, "three-titles.json");
    ok &= Save(Windows->BuiltDisc(), dir, "disc_planned.png");

    // Four hours of feature at a fixed rate the disc cannot hold.
    vantrel::TDiscProject over = planned;
    over.TitleSets[0].Titles[0].Seconds = 4 * 3600;
    over.TitleSets[0].Titles[0].FixedKbps = 4000;
    ok &= ShowDisc(over, projects, "over-the-disc.json");
    ok &= Save(Windows->BuiltDisc(), dir, "disc_over.png");

    // The feature encoded 6 % under its plan: the others are planned again
    // into what it left, each rate beside the one it had.
    vantrel::TDiscProject encoded = planned;
    const vantrel::TDiscPlan plan = vantrel::PlanDisc(planned);
    if (plan.TitleSets.empty())
        return false;
    encoded.TitleSets[0].Titles[0].EncodedVideoBytes =
        std::floor(plan.TitleSets[0].Titles[0].VideoBytes * 0.94);
    ok &= ShowDisc(encoded, projects, "feature-encoded.json");
    ok &= Save(Windows->BuiltDisc(), dir, "disc_replanned.png");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.removeAll(QStringLiteral("--dark")) > 0) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(vantrel::ui::test_palettes::DarkPalette());
    }
    const QDir dir(args.isEmpty() ? QStringLiteral("shots") : args.front());
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "window_shots: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    TAppWindows windows;
    Windows = &windows;
    Main()->show();
    Main()->activateWindow();
    bool ok = QTest::qWaitForWindowExposed(Main()) && QTest::qWaitForWindowActive(Main());

    ok &= Pick(Main()->DiscType, Dvd5);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
    Settle();
    ok &= Save(Main(), dir, "main_window.png");
    ok &= Pick(Main()->AudioBitRate, Dolby10);
    Settle();
    ok &= Save(Main(), dir, "base_case.png");
    QRadioButton* vbr = Main()->EncodeType->button(1);
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    Settle();
    ok &= Save(Main(), dir, "base_case_vbr.png");
    Type(Main()->DVDRomData, QStringLiteral("500"));
    ok &= Pick(Main()->DiscType, CdR650);
    ok &= Pick(Main()->AudioBitRate, PcmAudio);
    Settle();
    ok &= Save(Main(), dir, "no_fit.png");
    Type(Main()->DVDRomData, QStringLiteral("10000000000000000"));
    Settle();
    ok &= Save(Main(), dir, "too_large.png");
    QTest::mouseClick(Main()->ResetBtn, Qt::LeftButton);
    Settle();
    ok &= Save(Main(), dir, "after_reset.png");
    SettingsWindow()->show();
    ok &= Save(SettingsWindow(), dir, "settings.png");
    SettingsWindow()->hide();

    // A real project for the README: two hours and a quarter of video on a
    // DVD-5, Dolby audio, subtitles in two languages, variable bitrate; then
    // the fine-tune window for it.
    // Reset keeps the DVD-ROM data, which the too-large picture filled; the
    // README's project has 500 MB of it.
    Type(Main()->DVDRomData, QStringLiteral("500"));
    ok &= Pick(Main()->DiscType, Dvd5);
    ok &= Pick(Main()->AudioBitRate, Dolby10);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
    Type(Main()->VideoTimeMinutes, QStringLiteral("15"));
    Type(Main()->SubtitleCount, QStringLiteral("40"));
    Type(Main()->SubtitleStreamCount, QStringLiteral("2"));
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    Settle();
    ok &= Save(Main(), dir, "project.png");
    // The button runs the fine-tune window in a loop of its own until it
    // closes: the picture is taken from inside that loop.
    bool tunerShot = false;
    QTimer::singleShot(0, [&] {
        tunerShot = QTest::qWaitForWindowExposed(Tuner());
        QTest::qWait(200);
        tunerShot = tunerShot && Save(Tuner(), dir, "fine_tune.png");
        // Up the rate until the sizes use the reserve, then until they are
        // over: a picture of each state.
        SpinEdit* bytes = Tuner()->VideoBytes;
        const QColor rest = bytes->baseColor();
        for (const char* name : {"fine_tune_yellow.png", "fine_tune_red.png"}) {
            const QColor before = bytes->baseColor();
            for (int step = 0; step < 1000 && bytes->baseColor() == before; ++step)
                Tuner()->VideoBitRate->stepUp();
            tunerShot = tunerShot && bytes->baseColor() != rest && Save(Tuner(), dir, name);
        }
        Tuner()->close();
    });
    QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
    ok &= tunerShot;

    ok &= DiscShots(dir);
    return ok ? 0 : 1;
}
