#pragma once
// The windows of one test: the application object created with its settings
// file in a temporary folder of its own (so that no test reads another's, nor
// the file beside the test program), shown and activated on request, and
// destroyed; the folder stays for a look at the file until the next windows
// are created. Main(), SettingsWindow(), Tuner() and State()
// reach the windows of the test that runs; the settings and fine-tune
// windows are built at their first use, as in the program.

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"

namespace vantrel::ui::test_fixture {

class TWindowFixture {
public:
    // Replaces any windows of the test by new ones, hidden; the settings
    // file is Kestrum.Dat in a new temporary folder. With `installed`, the
    // file is where an installed program keeps it instead.
    void Create(bool installed = false) {
        Destroy();
        folder_.reset();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        app_ = std::make_unique<TAppWindows>(installed ? QString() : SettingsFile());
    }

    // Shows the main window, which restores the settings, and waits until it
    // is exposed, active and faded in (the fade follows its first frame).
    void Show() {
        TForm1* main = app_->Main();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTRY_COMPARE(main->windowOpacity(), 1.0);
    }

    void CreateAndShow() {
        Create();
        Show();
    }

    void Destroy() { app_.reset(); }

    // Where the test's settings file lives.
    QString SettingsFile() const {
        return folder_ ? folder_->filePath(QStringLiteral("Kestrum.Dat")) : QString();
    }

    TAppWindows& App() { return *app_; }
    bool Exists() const { return app_ != nullptr; }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TAppWindows> app_;
};

inline TWindowFixture& Windows() {
    static TWindowFixture fixture;
    return fixture;
}

inline TForm1* Main() {
    return Windows().App().Main();
}
inline TSettingsForm* SettingsWindow() {
    return Windows().App().SettingsWindow();
}
inline TTunerForm* Tuner() {
    return Windows().App().Tuner();
}
inline TCalcState& State() {
    return Windows().App().State();
}

// Changes the settings in force as a closing settings window hands them
// back, without the window and without writing the settings file.
inline void ChangeSettings(const std::function<void(TCalcSettings&)>& change) {
    TAppWindows& app = Windows().App();
    TCalcSettings settings = app.Settings();
    change(settings);
    app.TakeSettings(settings, app.AudioItemIndex());
}

// Applies a target as the user's pick in the list does (the list's
// activation runs its handler), without opening the list.
inline void ApplyTarget(int index) {
    Main()->DiscType->setCurrentIndex(index);
    emit Main()->DiscType->activated(index);
}

} // namespace vantrel::ui::test_fixture
