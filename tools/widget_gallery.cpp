// widget_gallery: a window holding every control of the widget kit in the
// states the program uses, for a look by eye.
//
//   widget_gallery            show the window
//   widget_gallery FILE.png   save a picture of it and exit

#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

using namespace vantrel::ui;

namespace {

// The one-pixel outline stays inside the 16-pixel square with room for antialiasing: the circle
// starts at 1.5 and is 13 across, so it ends at 14.5.
QIcon helpPicture() {
    QPixmap pix(16, 16);
    // A new pixmap has undefined contents; without this fill the corners outside the circle would
    // show whatever was in memory.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 160));
    p.setPen(QColor(120, 100, 0));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setFont(MsSansSerif(11, true));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pix);
}

// The size is taken from the text, so the font has to be set before adjustSize measures it. The
// parent owns the label.
QLabel* label(QWidget* parent, const QString& text, int x, int y, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setFont(MsSansSerif(11, bold));
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Returns the widget with its own type, so a control can be created, placed and given its settings
// in one expression.
template <typename T> T* place(T* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    return w;
}

// The range and decimals are in place before the value arrives. The font is only a default: a
// caller may replace it, as the rate box does.
SpinEdit* spin(QWidget* parent, double min, double max, int decimals, double value) {
    auto* s = new SpinEdit(parent);
    s->setFont(LucidaConsole(12));
    s->setLimits(min, max);
    s->setDecimals(decimals);
    s->setValue(value);
    return s;
}

void Fill(QWidget& window) {
    window.setWindowTitle(QStringLiteral("Widget gallery"));
    window.setFont(MsSansSerif(11));
    window.setFixedSize(674, 330);

    label(&window, QStringLiteral("Spin edits"), 8, 6, true);
    label(&window, QStringLiteral("0 to 59"), 8, 30);
    place(spin(&window, 0, 59, 0, 42), 84, 26, 53, 21);
    label(&window, QStringLiteral("2 decimals"), 8, 54);
    place(spin(&window, 0, 15, 2, 1.234), 84, 50, 53, 21);
    label(&window, QStringLiteral("right, red"), 8, 78);
    SpinEdit* rate = place(spin(&window, 0, 1536, 0, 448), 84, 74, 53, 21);
    rate->setAlignment(Qt::AlignRight);
    rate->setTextColor(Qt::red);
    label(&window, QStringLiteral("disabled"), 8, 102);
    place(spin(&window, 0, 99, 0, 7), 84, 98, 53, 21)->setEnabled(false);
    label(&window, QStringLiteral("rate box"), 150, 30);
    SpinEdit* big = place(spin(&window, 0, 9800, 0, 5124), 150, 46, 31, 32);
    big->setFont(LucidaConsole(27));
    big->setAlignment(Qt::AlignRight);
    big->setBaseColor(window.palette().color(QPalette::Highlight));

    label(&window, QStringLiteral("LED numbers"), 200, 6, true);
    auto* led = place(new LedNumber(&window), 200, 26, 84, 35);
    led->setValue(800);
    led->setSunken(true);
    auto* ledRed = place(new LedNumber(&window), 290, 26, 84, 35);
    ledRed->setValue(-999);
    ledRed->setActiveColor(Qt::red);
    auto* ledDash = place(new LedNumber(&window), 200, 66, 84, 35);
    ledDash->setValue(10000);
    ledDash->setSunken(true);
    auto* ledOff = place(new LedNumber(&window), 290, 66, 84, 35);
    ledOff->setValue(4896);
    ledOff->setEnabled(false);
    label(&window, QStringLiteral("0800 sunken, -999 red, 10000, off"), 200, 104);

    label(&window, QStringLiteral("Calc edit"), 200, 126, true);
    auto* calc = place(new CalcEdit(&window), 200, 144, 121, 21);
    calc->setFont(LucidaConsole(12));
    calc->setValue(40000000);

    label(&window, QStringLiteral("Arrow button"), 8, 126, true);
    auto* arrow = place(new ArrowButton(&window), 8, 144, 42, 25);
    arrow->setIcon(helpPicture());
    auto* menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Contents"));
    arrow->setDropDownMenu(menu);
    auto* pressed = place(new ArrowButton(&window), 60, 144, 42, 25);
    pressed->setIcon(helpPicture());
    pressed->setShownPressed(true);

    label(&window, QStringLiteral("Calculator dialog (275 x 200)"), 392, 6, true);
    auto* dialog = new CalculatorDialog(&window);
    dialog->setWindowFlags(Qt::Widget); // shown inside the gallery
    dialog->setValue(4700000000.0);
    dialog->setHelpButtonShown(true);
    dialog->display()->setText(QStringLiteral("4700000000"));
    place(dialog, 392, 24, 275, 200);
    dialog->show();

    label(&window, QStringLiteral("Gauges: 4896 of 9800 with text, 25% without"), 8, 236, true);
    auto* gauge = place(new Gauge(&window), 2, 256, 670, 23);
    gauge->setMaxValue(9800);
    gauge->setProgress(4896);
    gauge->setForeColor(QColor(0xc0, 0xdc, 0xc0));
    gauge->setShowText(true);
    auto* plain = place(new Gauge(&window), 2, 290, 670, 23);
    plain->setMaxValue(100);
    plain->setProgress(25);
}

} // namespace

int main(int argc, char** argv) {
    // A picture needs no screen: without a platform of its own choosing it
    // is drawn offscreen, so the command works where there is no display.
    if (argc > 1 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    Fill(window);
    window.show();
    if (argc > 1) {
        return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    return QApplication::exec();
}
