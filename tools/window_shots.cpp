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

#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel::ui;

namespace {

constexpr int Dvd5 = 1;
constexpr int CdR650 = 12;
constexpr int Dolby10 = 6;
constexpr int PcmAudio = 12;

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
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1);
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
    QTest::mouseMove(Form1->GroupBox1, QPoint(300, 70));
    QTest::mouseMove(Form1->GroupBox1, QPoint(302, 72));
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
    CreateAppWindows();
    Form1->show();
    Form1->activateWindow();
    bool ok = QTest::qWaitForWindowExposed(Form1) && QTest::qWaitForWindowActive(Form1);

    ok &= Pick(Form1->DiscType, Dvd5);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    Settle();
    ok &= Save(Form1, dir, "main_window.png");
    ok &= Pick(Form1->AudioBitRate, Dolby10);
    Settle();
    ok &= Save(Form1, dir, "base_case.png");
    QRadioButton* vbr = Form1->EncodeType->button(1);
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    Settle();
    ok &= Save(Form1, dir, "base_case_vbr.png");
    Type(Form1->DVDRomData, QStringLiteral("500"));
    ok &= Pick(Form1->DiscType, CdR650);
    ok &= Pick(Form1->AudioBitRate, PcmAudio);
    Settle();
    ok &= Save(Form1, dir, "no_fit.png");
    Type(Form1->DVDRomData, QStringLiteral("10000000000000000"));
    Settle();
    ok &= Save(Form1, dir, "too_large.png");
    QTest::mouseClick(Form1->ResetBtn, Qt::LeftButton);
    Settle();
    ok &= Save(Form1, dir, "after_reset.png");
    SettingsForm->show();
    ok &= Save(SettingsForm, dir, "settings.png");
    SettingsForm->hide();

    // A real project for the README: two hours and a quarter of video on a
    // DVD-5, Dolby audio, subtitles in two languages, variable bitrate; then
    // the fine-tune window for it.
    // Reset keeps the DVD-ROM data, which the too-large picture filled; the
    // README's project has 500 MB of it.
    Type(Form1->DVDRomData, QStringLiteral("500"));
    ok &= Pick(Form1->DiscType, Dvd5);
    ok &= Pick(Form1->AudioBitRate, Dolby10);
    Type(Form1->VideoTimeHours, QStringLiteral("2"));
    Type(Form1->VideoTimeMinutes, QStringLiteral("15"));
    Type(Form1->SubtitleCount, QStringLiteral("40"));
    Type(Form1->SubtitleStreamCount, QStringLiteral("2"));
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    Settle();
    ok &= Save(Form1, dir, "project.png");
    // The button runs the fine-tune window in a loop of its own until it
    // closes: the picture is taken from inside that loop.
    bool tunerShot = false;
    QTimer::singleShot(0, [&] {
        tunerShot = QTest::qWaitForWindowExposed(TunerForm);
        QTest::qWait(200);
        tunerShot = tunerShot && Save(TunerForm, dir, "fine_tune.png");
        // Up the rate until the sizes use the reserve, then until they are
        // over: a picture of each state.
        SpinEdit* bytes = TunerForm->VideoBytes;
        const QColor rest = bytes->baseColor();
        for (const char* name : {"fine_tune_yellow.png", "fine_tune_red.png"}) {
            const QColor before = bytes->baseColor();
            for (int step = 0; step < 1000 && bytes->baseColor() == before; ++step)
                TunerForm->VideoBitRate->stepUp();
            tunerShot = tunerShot && bytes->baseColor() != rest && Save(TunerForm, dir, name);
        }
        TunerForm->close();
    });
    QTest::mouseClick(Form1->TunerBtn, Qt::LeftButton);
    ok &= tunerShot;

    DestroyAppWindows();
    return ok ? 0 : 1;
}
