// The main window's captions as the build measured and drew them are what
// the window measures and draws here, pixel for pixel, and the program takes
// them only where this machine draws as the build did.

#include <QTest>

#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/widgets/caption_environment.h"
#include "ui/widgets/caption_label.h"

using namespace vantrel::ui;
using vantrel::ui::test_fixture::TWindowFixture;

namespace {

struct TShownCaption {
    QString Name;
    QRect Geometry;
    QSize Hint;
    QImage Picture;
    bool Baked;
};

// Every caption of a freshly shown main window, in the order it was built.
std::vector<TShownCaption> ShownCaptions(TWindowFixture& windows) {
    windows.CreateAndShow();
    std::vector<TShownCaption> shown;
    for (QObject* child : windows.App().Main()->findChildren<QObject*>()) {
        if (auto* caption = dynamic_cast<CaptionLabel*>(child)) {
            const QImage picture = caption->grab().toImage();
            shown.push_back({caption->objectName(), caption->geometry(), caption->sizeHint(),
                             picture, caption->showsBakedPicture()});
        }
    }
    windows.Destroy();
    return shown;
}

// Restores an environment variable at the end of a test.
struct TEnvironment {
    QByteArray Name;
    QByteArray Old;
    bool Was;
    TEnvironment(const char* name, const char* value)
        : Name(name), Old(qgetenv(name)), Was(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~TEnvironment() {
        if (Was)
            qputenv(Name, Old);
        else
            qunsetenv(Name);
    }
};

} // namespace

class BakedCaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CaptionLabel::UseBaked(nullptr); }

    void captionsAreWhatTheWindowDraws() {
        if (DesktopSetsFontRendering())
            QSKIP("this desktop's font settings are not the font configuration's");
        TWindowFixture windows;
        CaptionLabel::UseBaked(nullptr);
        const std::vector<TShownCaption> drawn = ShownCaptions(windows);
        QVERIFY(UseBakedCaptions(BuildCaptions()));
        const std::vector<TShownCaption> baked = ShownCaptions(windows);
        QCOMPARE(baked.size(), drawn.size());
        QVERIFY(!drawn.empty());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const QByteArray name = drawn[i].Name.toUtf8();
            QVERIFY2(baked[i].Baked, name);
            QVERIFY2(!drawn[i].Baked, name);
            QCOMPARE(baked[i].Name, drawn[i].Name);
            QCOMPARE(baked[i].Geometry, drawn[i].Geometry);
            QCOMPARE(baked[i].Hint, drawn[i].Hint);
            QVERIFY2(baked[i].Picture == drawn[i].Picture, name);
        }
    }

    // Another machine's fonts or font settings, or a desktop that hands Qt
    // font settings of its own: the captions draw themselves.
    void refusesCaptionsDrawnElsewhere() {
        TBakedCaptions other = BuildCaptions();
        const std::string environment =
            std::string(other.Environment) + " (another font configuration)";
        other.Environment = environment;
        QVERIFY(!UseBakedCaptions(other));
        other.Environment = {};
        QVERIFY(!UseBakedCaptions(other));
        TEnvironment desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        QVERIFY(!UseBakedCaptions(BuildCaptions()));

        TWindowFixture windows;
        for (const TShownCaption& caption : ShownCaptions(windows))
            QVERIFY2(!caption.Baked, caption.Name.toUtf8());
    }
};

QTEST_MAIN(BakedCaptionsTest)
#include "baked_captions_test.moc"
