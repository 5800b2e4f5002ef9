/*
 * Splits one button into two zones at width() - ArrowWidth. A left press on the strip and the menu
 * keys go to dropMenu(), which waits in the menu's own event loop, while other input goes on to
 * QAbstractButton and its normal click handling. The base class's down flag, shownPressed_ and
 * menuShown_ are merged in paintEvent() into one sunken look.
 */
#include "ui/widgets/arrow_button.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace vantrel::ui {

ArrowButton::ArrowButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(16, 16));
}

void ArrowButton::setDropDownMenu(QMenu* menu) {
    // Keeps the bare pointer without taking ownership. With null, a press on the strip and the
    // menu keys fall through to the base class.
    menu_ = menu;
}
QMenu* ArrowButton::dropDownMenu() const {
    return menu_;
}

void ArrowButton::setShownPressed(bool on) {
    // Affects painting alone; isDown() and the click logic are untouched.
    shownPressed_ = on;
    update();
}

bool ArrowButton::isShownPressed() const {
    return shownPressed_;
}

QSize ArrowButton::sizeHint() const {
    const QSize icon = iconSize();
    int w = icon.width() + ArrowWidth + 12;
    if (!text().isEmpty())
        w += fontMetrics().horizontalAdvance(text()) + 4;
    // With the 16 by 16 icon and no caption the width is 16 + 13 + 12 = 41, raised to 42, and the
    // height is 16 + 9 = 25.
    return {std::max(w, 42), std::max(icon.height() + 9, 25)};
}

void ArrowButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    const bool sunken = isDown() || shownPressed_ || menuShown_;
    opt.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    if (hasFocus())
        opt.state |= QStyle::State_HasFocus;
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    const int shift = sunken ? 1 : 0;
    const QRect face(0, 0, width() - ArrowWidth, height());
    const QRect strip(width() - ArrowWidth, 0, ArrowWidth, height());

    // Picture (and caption, if any) centred in the part left of the strip.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap pix = icon().pixmap(iconSize(), devicePixelRatio(), mode);
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 4;
    const int iconWidth = pix.isNull() ? 0 : iconSize().width();
    // Without a caption a 42-pixel button has a 29-pixel face, so the icon starts at (29 - 16) / 2
    // = 6, or at 7 when sunken.
    int x = face.left() + (face.width() - iconWidth - textWidth) / 2 + shift;
    if (!pix.isNull()) {
        p.drawPixmap(x, (height() - iconSize().height()) / 2 + shift, pix);
        x += iconWidth + 4;
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(QRect(x, shift, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

    // Divider and the small arrow of the drop-down strip.
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    p.setPen(dark);
    p.drawLine(strip.left(), 4, strip.left(), height() - 5);
    p.setPen(light);
    p.drawLine(strip.left() + 1, 4, strip.left() + 1, height() - 5);

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const qreal cx = strip.left() + 1 + (strip.width() - 1) / 2.0 + shift;
    const qreal cy = height() / 2.0 + shift;
    const QPolygonF arrow({{cx - 3.5, cy - 1.5}, {cx + 3.5, cy - 1.5}, {cx, cy + 2.0}});
    p.drawPolygon(arrow);
}

void ArrowButton::mousePressEvent(QMouseEvent* event) {
    const bool onStrip = event->position().x() >= width() - ArrowWidth;
    // Returning before the base class sees the press keeps the button from going down, so opening
    // the menu emits no click.
    if (event->button() == Qt::LeftButton && onStrip && menu_ && isEnabled()) {
        event->accept();
        dropMenu();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ArrowButton::keyPressEvent(QKeyEvent* event) {
    // The keys that open a drop-down list open the menu too.
    const bool drop = event->key() == Qt::Key_F4 ||
                      (event->key() == Qt::Key_Down &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier);
    if (drop && menu_ && isEnabled()) {
        event->accept();
        dropMenu();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ArrowButton::dropMenu() {
    // Emitted before menu_ is read, so a listener can still fill or replace the menu. exec()
    // returns when the menu closes; until then menuShown_ keeps the button sunken.
    emit menuAboutToDrop();
    menuShown_ = true;
    update();
    menu_->exec(mapToGlobal(rect().bottomLeft()));
    menuShown_ = false;
    update();
}

} // namespace vantrel::ui
