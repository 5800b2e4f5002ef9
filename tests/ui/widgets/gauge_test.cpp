/*
 * Checks how a gauge limits its progress, words its percentage and paints its bar. The widgets are
 * never shown: grab() renders them into an image whose pixels are then read. Each test builds a
 * gauge of its own, so nothing carries over from one to the next.
 */
#include "ui/widgets/gauge.h"

#include <QImage>
#include <QTest>

using vantrel::ui::Gauge;

class GaugeTest : public QObject {
    Q_OBJECT

private slots:
    void keepsProgressWithinRange_data() {
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("percent");
        // 4896 of 9800 is 49.96 per cent, so this row too tells cutting off from rounding, which
        // would give 50%.
        QTest::newRow("recommended rate") << 9800 << 4896 << 4896 << "49%";
        QTest::newRow("full") << 9800 << 9800 << 9800 << "100%";
        QTest::newRow("above full scale") << 6800 << 7000 << 6800 << "100%";
        QTest::newRow("negative") << 9800 << -1000 << 0 << "0%";
        QTest::newRow("truncated") << 3 << 2 << 2 << "66%";
        // A full scale of 0 must read as 0% rather than divide by it.
        QTest::newRow("no scale") << 0 << 50 << 0 << "0%";
    }

    void keepsProgressWithinRange() {
        QFETCH(int, maxValue);
        QFETCH(int, progress);
        QFETCH(int, kept);
        QFETCH(QString, percent);
        Gauge g;
        // The scale goes first, because the progress is held to the scale in force.
        g.setMaxValue(maxValue);
        g.setProgress(progress);
        QCOMPARE(g.progress(), kept);
        QCOMPARE(g.percentText(), percent);
    }

    void loweringTheScaleLowersTheProgress() {
        Gauge g;
        g.setMaxValue(9800);
        g.setProgress(7000);
        g.setMaxValue(6800);
        QCOMPARE(g.progress(), 6800);
    }

    void barFillsItsShareOverTheBackground() {
        Gauge g;
        g.resize(200, 23);
        g.setMaxValue(100);
        g.setProgress(25);
        g.setForeColor(QColor(0xc0, 0xdc, 0xc0));
        const QImage img = g.grab().toImage();
        QCOMPARE(img.pixelColor(0, 0), QColor(0xc0, 0xdc, 0xc0));
        // A quarter of 200 pixels is 50, so column 49 is the last of the bar and column 50 the
        // first of the background.
        QCOMPARE(img.pixelColor(49, 22), QColor(0xc0, 0xdc, 0xc0));
        QCOMPARE(img.pixelColor(50, 0), QColor(0, 0, 255));
        QCOMPARE(img.pixelColor(199, 22), QColor(0, 0, 255));
    }

    void textIsDrawnInvertedOverTheBar() {
        Gauge g;
        g.resize(200, 23);
        g.setMaxValue(9800);
        g.setProgress(4896); // the bar ends in the middle of the text
        g.setForeColor(Qt::red);
        const QImage plain = g.grab().toImage();
        g.setShowText(true);
        const QImage text = g.grab().toImage();
        QVERIFY(plain != text);

        // Over the bar the text takes the background colour, beyond it the
        // bar colour, so the two halves show blue in red and red in blue.
        int blueInBar = 0, redBeyond = 0;
        // Whole-number division: 979200 / 9800 gives 99, so columns 0 to 98 are counted as bar.
        const int barEnd = 200 * 4896 / 9800;
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QColor c = text.pixelColor(x, y);
                if (x < barEnd && c == QColor(Qt::blue))
                    ++blueInBar;
                if (x >= barEnd && c == QColor(Qt::red))
                    ++redBeyond;
            }
        }
        QVERIFY(blueInBar > 0);
        QVERIFY(redBeyond > 0);
    }
};

QTEST_MAIN(GaugeTest)
#include "gauge_test.moc"
