// The button pictures and the window icon are files in the resources: each
// loads at every side it is offered at, drawn, in every mode, and a picture
// that does not carry its own background comes in light inks for a dark one.

#include "ui/resources.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

const QColor LightFace(0xef, 0xef, 0xef);
const QColor DarkFace(0x32, 0x32, 0x32);

} // namespace

class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureLoadsAtEverySideItIsOffered() {
        QList<QIcon> icons{ApplicationPicture()};
        for (TPicture which : AllPictures)
            icons << ButtonPicture(which, LightFace) << ButtonPicture(which, DarkFace);
        for (const QIcon& icon : icons) {
            const QList<QSize> sides = icon.availableSizes();
            QVERIFY(sides.size() >= 2);
            for (const QSize& side : sides) {
                const QPixmap normal = icon.pixmap(side);
                QCOMPARE(normal.size(), side);
                QVERIFY(Drawn(normal) > side.width());
                // A disabled button shows its picture greyed, not blank.
                const QPixmap disabled = icon.pixmap(side, QIcon::Disabled);
                QCOMPARE(disabled.size(), side);
                QVERIFY(Drawn(disabled) > side.width());
                QVERIFY(disabled.toImage() != normal.toImage());
            }
            // Twice as many pixels at device pixel ratio 2: the second file.
            const QSize small = sides.front();
            const QPixmap twice = icon.pixmap(small, 2.0);
            QCOMPARE(twice.size(), 2 * small);
            QImage large = icon.pixmap(2 * small).toImage();
            large.setDevicePixelRatio(2.0);
            QCOMPARE(twice.toImage(), large);
            // A wide space gets a square picture that fits its height.
            QCOMPARE(icon.actualSize(QSize(small.width() + 2, small.height())), small);
        }
    }

    // The pictures that carry no background of their own are other files on
    // a dark face; the others are the same on any.
    void darkFacesGetPicturesInLightInks() {
        for (TPicture which : AllPictures) {
            const bool own = which == TPicture::Calculator || which == TPicture::Help;
            const QImage light = ButtonPicture(which, LightFace).pixmap(QSize(16, 16)).toImage();
            const QImage dark = ButtonPicture(which, DarkFace).pixmap(QSize(16, 16)).toImage();
            QCOMPARE(light == dark, own);
        }
    }

    void theWindowIconOffersItsDesignedSizes() {
        const QList<QSize> sizes = ApplicationPicture().availableSizes();
        QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
    }

    // The installed icon is found where the program installs it: beside the
    // program's own installation first, then in the shared data folders;
    // where there is none the windows show the window icon's pictures.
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
