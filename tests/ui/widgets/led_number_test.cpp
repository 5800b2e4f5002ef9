/*
 * Checks the text of a LedNumber, the colours it paints and the mouse signals it sends. The
 * painting tests do not look at shapes: they render the widget to an image and compare how many
 * pixels have the lit or the unlit colour. Each test makes its own display, so their order does
 * not matter.
 */
#include "ui/widgets/led_number.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <climits>

using vantrel::ui::LedNumber;

namespace {

// Only exact matches count, so a pixel blended between two colours adds to neither.
int countColour(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixelColor(x, y) == c)
                ++n;
        }
    }
    return n;
}

// Renders without showing the widget. The fixed format makes two shots comparable as whole images.
QImage shot(LedNumber& led) {
    return led.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class LedNumberTest : public QObject {
    Q_OBJECT

private slots:
    void showsFourDigitsOrDashes_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << 800 << "0800";
        QTest::newRow("zero") << 0 << "0000";
        QTest::newRow("largest") << 9999 << "9999";
        QTest::newRow("too long") << 10000 << "----";
        // The minus sign takes one of the four places, so the range shown is -999 to 9999.
        QTest::newRow("negative, too long") << -1000 << "----";
        QTest::newRow("negative, fits") << -999 << "-999";
        QTest::newRow("negative, padded") << -5 << "-005";
        // INT_MIN has no positive counterpart in an int, so it catches code that negates the value
        // before counting digits.
        QTest::newRow("int minimum") << INT_MIN << "----";
    }

    void showsFourDigitsOrDashes() {
        QFETCH(int, value);
        QFETCH(QString, text);
        LedNumber led;
        led.setValue(value);
        QCOMPARE(led.displayText(), text);
    }

    void litSegmentsFollowTheDigits() {
        LedNumber led;
        led.resize(84, 35);
        led.setValue(8888);
        const QImage eights = shot(led);
        led.setValue(1111);
        const QImage ones = shot(led);
        const QColor lime(0, 255, 0), dimGreen(0, 64, 0);
        QVERIFY(countColour(ones, lime) > 0);
        QVERIFY(countColour(ones, dimGreen) > 0);
        // An 8 lights seven segments and a 1 only two, about 3.5 times as many; asking for twice
        // leaves room for segments of unequal size.
        QVERIFY(countColour(eights, lime) > 2 * countColour(ones, lime));
        QCOMPARE(eights.pixelColor(0, 0), QColor(Qt::black));

        led.setActiveColor(Qt::red);
        QCOMPARE(countColour(shot(led), lime), 0);
        QVERIFY(countColour(shot(led), QColor(Qt::red)) > 0);
    }

    void disabledDisplayShowsEveryCellUnlit() {
        LedNumber led;
        led.resize(84, 35);
        led.setSunken(true);
        led.setValue(8888);
        led.setEnabled(false);
        const QImage eights = shot(led);
        led.setValue(1234);
        const QImage other = shot(led);
        QCOMPARE(countColour(eights, QColor(0, 255, 0)), 0);
        QVERIFY(countColour(eights, QColor(0, 64, 0)) > 0);
        // The images match although the values differ, while displayText() still follows the
        // value.
        QCOMPARE(other, eights);
        QCOMPARE(led.displayText(), QStringLiteral("1234"));
    }

    void reportsPressAndRelease() {
        LedNumber led;
        led.resize(84, 35);
        led.show();
        QVERIFY(QTest::qWaitForWindowExposed(&led));
        QSignalSpy down(&led, &LedNumber::mouseDown);
        QSignalSpy up(&led, &LedNumber::mouseUp);
        QTest::mousePress(&led, Qt::RightButton);
        QTest::mouseRelease(&led, Qt::RightButton);
        QCOMPARE(down.count(), 1);
        QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(up.count(), 1);

        // Qt gives a disabled widget no mouse events, so both counts stay at the 1 from before.
        led.setEnabled(false);
        QTest::mouseClick(&led, Qt::LeftButton);
        QCOMPARE(down.count(), 1);
        QCOMPARE(up.count(), 1);
    }
};

QTEST_MAIN(LedNumberTest)
#include "led_number_test.moc"
