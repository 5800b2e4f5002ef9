// Every button picture of the three windows reads against what is behind
// it, under a light and a dark palette, at device pixel ratios 1 and 2.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/ui/window_fixture.h"
#include "ui/controls.h"
#include "ui/resources.h"

using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

// What a button shows: its picture's pixels and the colour behind them.
struct TShown {
    QString Button;
    QImage Picture;
    QColor Behind;
};

struct TGroup {
    QColor Colour;
    int Pixels;
};

QColor Opaque(QRgb pixel) {
    return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// How well a picture reads on `behind`, as the contrast of 1 to 21 it
// reaches. Its colours are those of the pixels it covers at least half
// (their own colour, before they are blended with what is behind) that make
// up a tenth of its ink or more; the rest are the blends at its edges. The
// picture reads at the lowest contrast of its colours against `behind`, or,
// where it carries its own background (a dark and a light colour, the marks
// on it and the face under them), at the lower of the contrast of the two
// and of the one that stands out more against `behind`. `why` says which.
double PictureContrast(const QImage& picture, const QColor& behind, QString* why) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<TGroup> groups;
    QColor darkest, lightest;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 128)
                continue;
            ++ink;
            const QColor colour = Opaque(pixel);
            if (!darkest.isValid() ||
                ContrastRatio(colour, Qt::white) > ContrastRatio(darkest, Qt::white))
                darkest = colour;
            if (!lightest.isValid() ||
                ContrastRatio(colour, Qt::black) > ContrastRatio(lightest, Qt::black))
                lightest = colour;
            const auto near = [&colour](const TGroup& g) {
                return std::abs(g.Colour.red() - colour.red()) <= 8 &&
                       std::abs(g.Colour.green() - colour.green()) <= 8 &&
                       std::abs(g.Colour.blue() - colour.blue()) <= 8;
            };
            if (auto it = std::find_if(groups.begin(), groups.end(), near); it != groups.end())
                ++it->Pixels;
            else
                groups.push_back({colour, 1});
        }
    }
    if (ink == 0) {
        *why = QStringLiteral("nothing drawn");
        return 1;
    }
    double lowest = 21;
    for (const TGroup& g : groups) {
        if (g.Pixels * 10 < ink)
            continue;
        if (const double ratio = ContrastRatio(g.Colour, behind); ratio < lowest) {
            lowest = ratio;
            *why = QStringLiteral("%1 on %2").arg(g.Colour.name(), behind.name());
        }
    }
    const double own =
        std::min(ContrastRatio(darkest, lightest),
                 std::max(ContrastRatio(darkest, behind), ContrastRatio(lightest, behind)));
    if (own > lowest) {
        lowest = own;
        *why = QStringLiteral("%1 on its own %2, on %3")
                   .arg(darkest.name(), lightest.name(), behind.name());
    }
    return lowest;
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x32, 0x32, 0x32), text(0xee, 0xee, 0xec);
    for (auto role : {QPalette::Window, QPalette::Button})
        p.setColor(role, window);
    p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, text);
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x48));
    p.setColor(QPalette::Midlight, QColor(0x3e, 0x3e, 0x3e));
    p.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    p.setColor(QPalette::Dark, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

} // namespace

class PictureContrastTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureReadsOnItsBackground_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << DarkPalette();
    }

    void everyPictureReadsOnItsBackground() {
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        TWindowFixture windows;
        windows.Create();
        windows.Show();
        TAppWindows& app = windows.App();
        QWidget* shown[] = {app.Main(), app.SettingsWindow(), app.Tuner()};
        QStringList unread;
        int pictures = 0;
        for (QWidget* window : shown) {
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->icon().isNull())
                    continue;
                const QColor behind = PictureBackground(button);
                const QString name =
                    button->objectName().isEmpty()
                        ? QString::fromLatin1(button->parent()->metaObject()->className())
                        : button->objectName();
                for (qreal ratio : {1.0, 2.0}) {
                    const QImage picture =
                        button->icon().pixmap(button->iconSize(), ratio).toImage();
                    QString worst;
                    const double contrast = PictureContrast(picture, behind, &worst);
                    if (contrast < MinimumContrast) {
                        unread << QStringLiteral("%1 at %2x: %3:1, %4")
                                      .arg(name)
                                      .arg(ratio)
                                      .arg(contrast, 0, 'f', 2)
                                      .arg(worst);
                    }
                }
                ++pictures;
            }
        }
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(QStringLiteral("; "))));
        // The main window's five and the settings window's number boxes.
        QVERIFY(pictures >= 5);
        windows.Destroy();
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(PictureContrastTest)
#include "picture_contrast_test.moc"
