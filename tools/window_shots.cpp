// window_shots: drives the program's windows through a few projects with
// key and mouse events and saves a picture of each step, for a look by eye.
//
//   window_shots [FOLDER]    pictures into FOLDER (default "shots")
//
// Run under a real X server (xvfb-run -a) for the look of a desktop.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

#include "engine/catalogues.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots"));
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

    return ok ? 0 : 1;
}
