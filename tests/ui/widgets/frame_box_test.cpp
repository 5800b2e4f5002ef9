#include "ui/widgets/frame_box.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStyle>
#include <QTest>

#include <cstdlib>

using vantrel::ui::FrameBox;

class FrameBoxTest : public QObject {
    Q_OBJECT
private slots:
    // A blend of many rows at once would go to the application's thread
    // pool, which starts a thread per core for it. First of the tests, so
    // that no pool thread started by another is there to take the work.
    void paintsWithoutStartingThreads() {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        if (!tasks.exists())
            QSKIP("threads are counted through /proc");
        const auto threads = [&] {
            return tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        };
        QWidget window;
        auto* box = new FrameBox(&window);
        box->setGeometry(0, 0, 674, 285);
        window.resize(674, 285);
        const qsizetype before = threads();
        QVERIFY(!box->grab().isNull());
        QVERIFY2(threads() <= before, "painting the frame started a thread");
    }

    // The frame drawn by hand against the one the style draws from its
    // picture: the same lines, only the rounded corners shaded apart.
    void looksLikeTheStylesFrame_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("main window's frame") << QSize(674, 285);
        QTest::newRow("small") << QSize(40, 20);
    }
    void looksLikeTheStylesFrame() {
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive))
            QSKIP("the frame copies the Fusion style's");
        QFETCH(QSize, size);
        QWidget window;
        auto* drawn = new FrameBox(&window);
        auto* styled = new QGroupBox(&window);
        drawn->setGeometry(QRect(QPoint(0, 0), size));
        styled->setGeometry(QRect(QPoint(0, size.height() + 10), size));
        window.resize(size.width(), 2 * size.height() + 10);
        const QImage a = drawn->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage b = styled->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(a.size(), b.size());
        // The frame's corners: it starts three pixels down.
        const auto corner = [&](int x, int y) {
            return (x < 5 || x >= a.width() - 5) && ((y >= 3 && y < 9) || y >= a.height() - 5);
        };
        int apart = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                const int most =
                    std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
                if (most > 2 && !corner(x, y))
                    ++apart;
            }
        }
        QVERIFY2(apart == 0, qPrintable(QStringLiteral("%1 pixels apart").arg(apart)));
    }

    // A title needs the style's layout of it: such a box is drawn as before.
    void titledBoxIsTheStyles() {
        FrameBox drawn;
        QGroupBox styled;
        drawn.setTitle(QStringLiteral("Allowances"));
        styled.setTitle(QStringLiteral("Allowances"));
        drawn.resize(160, 60);
        styled.resize(160, 60);
        QCOMPARE(drawn.grab().toImage(), styled.grab().toImage());
    }
};

QTEST_MAIN(FrameBoxTest)
#include "frame_box_test.moc"
