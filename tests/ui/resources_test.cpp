// The button pictures are drawn when a size is first asked for: every size a
// button may ask for must come back drawn, at that size, in every mode.

#include "ui/resources.h"

#include "ui/pictures/lettered.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vantrel::ui;

namespace {

// Pixels that are not fully transparent: the picture was drawn.
int Drawn(const QPixmap& pm) {
    const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

} // namespace

class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureIsDrawnAtTheSizeAskedFor() {
        const QIcon pictures[] = {KilobitSizePicture(), AlignmentPicture(), TweakPicture(),
                                  CalculatorPicture(),  HelpPicture(),      ApplicationPicture()};
        for (const QIcon& icon : pictures) {
            QVERIFY(!icon.isNull());
            // 12 and 16 as designed; 19 is what the 25-pixel toggles show.
            for (int side : {12, 16, 19, 32}) {
                const QPixmap normal = icon.pixmap(QSize(side, side));
                QCOMPARE(normal.size(), QSize(side, side));
                QVERIFY(Drawn(normal) > side);
                // A disabled button shows its picture greyed, not blank.
                const QPixmap disabled = icon.pixmap(QSize(side, side), QIcon::Disabled);
                QCOMPARE(disabled.size(), QSize(side, side));
                QVERIFY(Drawn(disabled) > side);
                QVERIFY(disabled.toImage() != normal.toImage());
            }
            // A wide space gets a square picture that fits its height.
            QCOMPARE(icon.actualSize(QSize(14, 12)), QSize(12, 12));
        }
    }

    // The pictures the build baked are what drawing them here gives,
    // pixel for pixel, and the icons hand out those pixels at the baked sides
    // and draw every other side.
    void bakedPicturesAreTheirDrawings() {
        const struct {
            TLettered which;
            QIcon icon;
        } lettered[] = {{TLettered::KilobitSize, KilobitSizePicture()},
                        {TLettered::Alignment, AlignmentPicture()},
                        {TLettered::Help, HelpPicture()},
                        {TLettered::Disc, ApplicationPicture()}};
        for (const auto& [which, icon] : lettered) {
            QVERIFY(!BakedSides(which).empty());
            for (int side : BakedSides(which)) {
                const auto baked = std::find_if(
                    BakedPictures().begin(), BakedPictures().end(),
                    [&](const TBakedPicture& p) { return p.Which == which && p.Side == side; });
                QVERIFY(baked != BakedPictures().end());
                const QImage drawn = DrawLetteredImage(which, side);
                const QImage kept(reinterpret_cast<const uchar*>(baked->Pixels), side, side,
                                  side * 4, QImage::Format_ARGB32_Premultiplied);
                QCOMPARE(kept, drawn);
                QCOMPARE(icon.pixmap(QSize(side, side)).toImage().convertToFormat(drawn.format()),
                         drawn);
            }
            const QImage unbaked = icon.pixmap(QSize(23, 23)).toImage();
            QCOMPARE(unbaked.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     DrawLetteredImage(which, 23));
        }
    }

    void theWindowIconOffersItsDesignedSizes() {
        const QList<QSize> sizes = ApplicationPicture().availableSizes();
        QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
    }

    // The installed icon is found where the program installs it: beside the
    // program's own installation first, then in the shared data folders;
    // where there is none the windows show the painted picture.
    void theInstalledIconIsFoundWhereItIsInstalled() {
        QStandardPaths::setTestModeEnabled(true);
        const QString id = QStringLiteral("org.vantrel.IconTest");
        const QString file = QStringLiteral("icons/hicolor/scalable/apps/") + id + ".svg";
        const auto put = [](const QString& path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"/>");
        };
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));

        QCOMPARE(InstalledIconFile(id, bin), QString());
        QCOMPARE(ApplicationIcon(id, bin).availableSizes(), ApplicationPicture().availableSizes());

        const QString shared =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + file;
        put(shared);
        const auto removeShared = qScopeGuard([&] { QFile::remove(shared); });
        QCOMPARE(InstalledIconFile(id, bin), shared);

        const QString beside = prefix.filePath(QStringLiteral("share/") + file);
        put(beside);
        QCOMPARE(InstalledIconFile(id, bin), beside);
    }
};

QTEST_MAIN(ResourcesTest)
#include "resources_test.moc"
