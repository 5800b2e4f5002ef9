/*
 * Draws an integer as four seven-segment digits on black and gives screen readers the same number.
 * displayText turns the value into four characters, paintEvent maps each through segmentsFor to a
 * bit mask, and paintDigit colours the seven bars of a cell by that mask. setValue schedules the
 * repaint and sends accessibility events, which a reader can follow back through the adapter to
 * spokenText and value. The first display constructed registers the adapter's factory.
 */
#include "ui/widgets/led_number.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <qdrawutil.h>

#include <algorithm>
#include <mutex>

namespace vantrel::ui {

namespace {

constexpr int Cells = 4;

// Segment bits: a (top), b (upper right), c (lower right), d (bottom),
// e (lower left), f (upper left), g (middle).
enum : unsigned { SegA = 1, SegB = 2, SegC = 4, SegD = 8, SegE = 16, SegF = 32, SegG = 64 };

// Returns the lit bars as a sum of segment bits: '4' gives b, c, f and g, 2 + 4 + 32 + 64 = 102.
// An unlisted character lights nothing.
unsigned segmentsFor(QChar c) {
    switch (c.unicode()) {
    case '0':
        return SegA | SegB | SegC | SegD | SegE | SegF;
    case '1':
        return SegB | SegC;
    case '2':
        return SegA | SegB | SegD | SegE | SegG;
    case '3':
        return SegA | SegB | SegC | SegD | SegG;
    case '4':
        return SegB | SegC | SegF | SegG;
    case '5':
        return SegA | SegC | SegD | SegF | SegG;
    case '6':
        return SegA | SegC | SegD | SegE | SegF | SegG;
    case '7':
        return SegA | SegB | SegC;
    case '8':
        return SegA | SegB | SegC | SegD | SegE | SegF | SegG;
    case '9':
        return SegA | SegB | SegC | SegD | SegF | SegG;
    case '-':
        return SegG;
    default:
        return 0;
    }
}

// A bevelled bar between two points on one axis, t thick.
QPolygonF horizontalBar(qreal x0, qreal x1, qreal y, qreal t) {
    const qreal h = t / 2;
    return QPolygonF(
        {{x0, y}, {x0 + h, y - h}, {x1 - h, y - h}, {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}});
}

// The same six-sided bar turned upright: x is its centre line, y0 and y1 its pointed tips.
QPolygonF verticalBar(qreal x, qreal y0, qreal y1, qreal t) {
    const qreal h = t / 2;
    return QPolygonF(
        {{x, y0}, {x + h, y0 + h}, {x + h, y1 - h}, {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}});
}

void paintDigit(QPainter& p, const QRectF& box, unsigned lit, const QColor& on, const QColor& off) {
    // Thickness follows the height but stays at 2 pixels or more: a box 32 high gives bars 4 thick
    // and a gap of 0.8 at each tip.
    const qreal t = std::max<qreal>(2.0, box.height() / 8.0);
    const qreal gap = std::max<qreal>(0.6, t / 5.0);
    const qreal left = box.left() + t / 2;
    const qreal right = box.right() - t / 2;
    const qreal top = box.top() + t / 2;
    const qreal bottom = box.bottom() - t / 2;
    const qreal mid = (top + bottom) / 2;

    // The order must follow the segment bits, a to g, because the loop below tests bit i for entry
    // i.
    const QPolygonF segs[7] = {
        horizontalBar(left + gap, right - gap, top, t),
        verticalBar(right, top + gap, mid - gap, t),
        verticalBar(right, mid + gap, bottom - gap, t),
        horizontalBar(left + gap, right - gap, bottom, t),
        verticalBar(left, mid + gap, bottom - gap, t),
        verticalBar(left, top + gap, mid - gap, t),
        horizontalBar(left + gap, right - gap, mid, t),
    };
    for (int i = 0; i < 7; ++i) {
        p.setBrush((lit & (1u << i)) ? on : off);
        p.drawPolygon(segs[i]);
    }
}

// A read-only figure: its name carries the number so that a screen reader
// that reads names only still hears it; the value interface gives it as a
// number.
class LedNumberAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LedNumberAccessible(LedNumber* led)
        : QAccessibleWidget(led, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* led = static_cast<const LedNumber*>(widget());
        if (t == QAccessible::Name)
            return led->spokenText();
        // A disabled display shows no digits, so its value text is empty too.
        if (t == QAccessible::Value)
            return led->isEnabled() ? QString::number(led->value()) : QString();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override {
        return static_cast<const LedNumber*>(widget())->value();
    }
    void setCurrentValue(const QVariant&) override {} // a display, not an input
    QVariant maximumValue() const override { return 9999; }
    QVariant minimumValue() const override { return -999; }
    QVariant minimumStepSize() const override { return 0; }
};

QAccessibleInterface* LedNumberAccessibleFactory(const QString&, QObject* object) {
    if (auto* led = qobject_cast<LedNumber*>(object))
        return new LedNumberAccessible(led);
    return nullptr;
}

} // namespace

LedNumber::LedNumber(QWidget* parent) : QWidget(parent) {
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled,
                   [] { QAccessible::installFactory(LedNumberAccessibleFactory); });
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(84, 35);
}

void LedNumber::setValue(int v) {
    if (v == value_)
        return;
    value_ = v;
    update();
    // The number is part of the name as well as the value, so both changes are announced, once
    // value_ holds what a listener may read back.
    QAccessibleValueChangeEvent valueChanged(this, v);
    QAccessible::updateAccessibility(&valueChanged);
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

int LedNumber::value() const {
    return value_;
}

// Returns exactly Cells characters, which paintEvent relies on when it indexes them: 42 gives
// 0042, -42 gives -042, and 12345 or -1000, five characters each, give four dashes.
QString LedNumber::displayText() const {
    const QString plain = QString::number(value_);
    if (plain.size() > Cells)
        return QString(Cells, u'-');
    if (value_ < 0) // the sign takes the first cell, zeros fill the rest
        return u'-' + QString::number(-static_cast<qint64>(value_)).rightJustified(Cells - 1, u'0');
    return plain.rightJustified(Cells, u'0');
}

// Needs no repaint, as the unit is spoken but not drawn.
void LedNumber::setUnit(const QString& unit) {
    unit_ = unit;
}

QString LedNumber::unit() const {
    return unit_;
}

QString LedNumber::spokenText() const {
    const QString meaning = accessibleName();
    const QString shown = displayText();
    // Four dashes mean the number does not fit, so only the meaning is spoken, as for a disabled
    // display. Otherwise the number goes without leading zeros: the name Speed, value 42 and unit
    // kbit/s give "Speed 42 kbit/s".
    if (!isEnabled() || shown == QString(Cells, u'-'))
        return meaning;
    QString text =
        meaning.isEmpty() ? QString::number(value_) : meaning + u' ' + QString::number(value_);
    if (!unit_.isEmpty())
        text += u' ' + unit_;
    return text;
}

void LedNumber::setActiveColor(const QColor& c) {
    active_ = c;
    update();
}

QColor LedNumber::activeColor() const {
    return active_;
}

void LedNumber::setInactiveColor(const QColor& c) {
    inactive_ = c;
    update();
}

QColor LedNumber::inactiveColor() const {
    return inactive_;
}

void LedNumber::setSunken(bool on) {
    sunken_ = on;
    update();
}

bool LedNumber::isSunken() const {
    return sunken_;
}

QSize LedNumber::sizeHint() const {
    return {84, 35};
}

void LedNumber::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect area = rect();
    if (sunken_) {
        qDrawWinPanel(&p, area, palette(), true);
        // The panel's edge is 2 pixels wide, and the black fill must stay inside it.
        area.adjust(2, 2, -2, -2);
    }
    p.fillRect(area, Qt::black);

    const qreal pad = std::max(2.0, area.height() / 9.0);
    const QRectF inner = QRectF(area).adjusted(pad, pad, -pad, -pad);
    // Checked after the fill, so that a widget too small for digits still has all its pixels
    // painted, as the opaque attribute demands.
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const qreal cellWidth = inner.width() / Cells;
    // The height limit stops digits from growing squat in a wide display. At 84 by 35 without the
    // sunken edge a cell is about 19 wide, and 0.72 of it, about 13.7, is the smaller figure.
    const qreal digitWidth = std::min(cellWidth * 0.72, inner.height() * 0.6);

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QString text = displayText();
    const bool enabled = isEnabled();
    for (int i = 0; i < Cells; ++i) {
        const qreal x = inner.left() + i * cellWidth + (cellWidth - digitWidth) / 2;
        const QRectF box(x, inner.top(), digitWidth, inner.height());
        // A disabled display still draws its bars, all in the inactive colour.
        const unsigned lit = enabled ? segmentsFor(text.at(i)) : 0u;
        paintDigit(p, box, lit, active_, inactive_);
    }
}

void LedNumber::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button());
    // Accepting the event keeps it from going on to the parent widget.
    event->accept();
}

void LedNumber::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button());
    event->accept();
}

} // namespace vantrel::ui
