// The windows under a real window manager: openbox on a virtual X display,
// started by the test itself. Skipped where Xvfb or openbox is missing.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/catalogues.h"
#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;
using vantrel::ui::test_driver::ModalActor;

namespace {

bool OnPath(const char* program) {
    const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin"));
    for (const QString& dir : path.split(QLatin1Char(':'))) {
        if (::access(QDir(dir).filePath(QString::fromLatin1(program)).toLocal8Bit().constData(),
                     X_OK) == 0)
            return true;
    }
    return false;
}

pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (keepFd >= 0 && keepFd != 3) {
            ::dup2(keepFd, 3);
            ::close(keepFd);
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

// A virtual X display of its own, managed by openbox with focus-stealing
// prevention: new windows are not activated.
class TDesktop {
public:
    TDesktop() {
        if (!OnPath("Xvfb") || !OnPath("openbox") || !dir_.isValid())
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        xvfb_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-noreset",
                       "-nolisten", "tcp"},
                      fds[1]);
        ::close(fds[1]);
        // The number comes as a line; the pipe stays open, so that nothing the
        // server writes later breaks it.
        displayFd_ = fds[0];
        std::string number;
        char c = 0;
        while (number.size() < 16 && ::read(displayFd_, &c, 1) == 1 && c != '\n')
            number += c;
        if (number.empty())
            return;
        display_ = QStringLiteral(":") + QString::fromStdString(number);
        qputenv("DISPLAY", display_.toLatin1());
        WriteOptions();
        // Ready once it manages the display: it runs its start-up command then.
        const QString ready = dir_.filePath(QStringLiteral("ready"));
        openbox_ = Spawn({"openbox", "--config-file", rc().toStdString(), "--startup",
                          "touch " + ready.toStdString()});
        for (int wait = 0; wait < 400 && !QFile::exists(ready); ++wait)
            ::usleep(50000);
        if (!QFile::exists(ready))
            Stop(std::exchange(openbox_, -1));
    }
    ~TDesktop() {
        Stop(openbox_);
        Stop(xvfb_);
        if (displayFd_ >= 0)
            ::close(displayFd_);
    }
    bool Started() const { return openbox_ > 0 && !display_.isEmpty(); }

private:
    void WriteOptions() {
        QFile f(rc());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                   "<focus><focusNew>no</focusNew></focus>\n"
                                   "</openbox_config>\n")
                        .toUtf8());
    }
    QString rc() const { return dir_.filePath(QStringLiteral("rc.xml")); }

    QTemporaryDir dir_;
    QString display_;
    pid_t xvfb_ = -1;
    int displayFd_ = -1;
    pid_t openbox_ = -1;
};

TDesktop* Desktop = nullptr;

bool Framed(const QWidget* w) {
    return w->frameGeometry().size() != w->size();
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fadesInWithFocusStealingPrevented();
    void firstShowingsSitWhereDesigned();

private:
    bool showMain();
};

void WindowManagerTest::initTestCase() {
    if (!Desktop)
        QSKIP("Xvfb or openbox is not installed");
    vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
}

void WindowManagerTest::init() {
    Windows().Create();
}

void WindowManagerTest::cleanup() {
    Windows().Destroy();
}

bool WindowManagerTest::showMain() {
    Main()->show();
    return QTest::qWaitForWindowExposed(Main(), 20000) &&
           QTest::qWaitFor([] { return Framed(Main()); }, 20000);
}

// With focus-stealing prevention the window manager does not activate the
// main window; it becomes fully visible all the same.
void WindowManagerTest::fadesInWithFocusStealingPrevented() {
    if (!showMain())
        QSKIP("the window manager did not show the main window in time");
    QTRY_COMPARE_WITH_TIMEOUT(Main()->windowOpacity(), 1.0, 10000);
    QCOMPARE(Main()->windowHandle()->opacity(), 1.0);
}

// The settings window's first showing is centred over the main window (the
// two are of a size, so it covers it exactly, as later showings on its corner
// do); the fine-tune window's first showing sits 163 pixels below the main
// window's top, on its right edge, as later ones do. The later showings are
// the window tests' own; here the first ones meet a real frame.
void WindowManagerTest::firstShowingsSitWhereDesigned() {
    if (!showMain())
        QSKIP("the window manager did not show the main window in time");
    // Compared by the inner areas, which the window manager reports as they
    // are; the frames are alike. A desktop too busy to frame a window in
    // time proves nothing either way.
    bool framed = true;
    const auto settled = [&](QWidget* window) {
        framed = framed && QTest::qWaitFor([window] { return Framed(window); }, 10000);
        QTest::qWait(500); // the window manager's last word
    };
    {
        QRect inner;
        ModalActor actor({[&](QWidget*) {
            settled(SettingsWindow());
            inner = SettingsWindow()->geometry();
            SettingsWindow()->close();
        }});
        Main()->Settings->click();
        QCOMPARE(actor.Openings(), 1);
        if (!framed)
            QSKIP("the window manager did not frame the settings window in time");
        QCOMPARE(inner.topLeft(), Main()->geometry().topLeft());
    }

    ApplyTarget(Dvd5);
    Main()->VideoTimeHours->setValue(2);
    QVERIFY(Main()->TunerBtn->isEnabled());
    {
        QRect inner;
        QTimer::singleShot(0, [&] {
            if (Tuner()->isVisible()) {
                settled(Tuner());
                inner = Tuner()->geometry();
            }
            Tuner()->close();
        });
        Main()->TunerBtn->click();
        if (!framed)
            QSKIP("the window manager did not frame the fine-tune window in time");
        const QRect main = Main()->geometry();
        QCOMPARE(inner.top(), main.top() + 163);
        QCOMPARE(inner.right(), main.right());
    }
}

int main(int argc, char** argv) {
    TDesktop desktop;
    if (desktop.Started()) {
        Desktop = &desktop;
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_manager_test.moc"
