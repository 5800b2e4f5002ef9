#include "ui/widgets/disc_usage_bar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

DiscUsageBar::DiscUsageBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void DiscUsageBar::setUsage(const QList<Part>& parts, double capacity, double reserve) {
    parts_ = parts;
    capacity_ = capacity;
    reserve_ = reserve;
    update();
}

QSize DiscUsageBar::sizeHint() const {
    const int line = fontMetrics().height();
    return {line * 20, line * 2};
}

QSize DiscUsageBar::minimumSizeHint() const {
    const int line = fontMetrics().height();
    return {line * 6, line * 2};
}

void DiscUsageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& pal = palette();
    // Room above and below the bar for the capacity and reserve marks.
    const int mark = std::max(2, fontMetrics().height() / 4);
    const QRectF bar = QRectF(rect()).adjusted(1, mark, -1, -mark);
    painter.fillRect(bar, pal.color(QPalette::Base));

    double total = 0;
    for (const Part& p : parts_)
        total += std::max(0.0, p.bytes);
    const double scale = std::max({capacity_, total, 1.0});
    const auto xOf = [&](double bytes) { return bar.left() + bar.width() * bytes / scale; };

    // The reserve: the last stretch before the capacity, hatched.
    if (capacity_ > 0 && reserve_ > 0) {
        const QRectF reserve(QPointF(xOf(capacity_ - reserve_), bar.top()),
                             QPointF(xOf(capacity_), bar.bottom()));
        painter.fillRect(reserve, QBrush(pal.color(QPalette::Mid), Qt::BDiagPattern));
    }
    double at = 0;
    for (const Part& p : parts_) {
        const double bytes = std::max(0.0, p.bytes);
        const QRectF piece(QPointF(xOf(at), bar.top()), QPointF(xOf(at + bytes), bar.bottom()));
        painter.fillRect(piece, p.colour);
        at += bytes;
    }
    // Where the image passes the capacity, hatched over in the text colour.
    if (capacity_ > 0 && total > capacity_) {
        const QRectF over(QPointF(xOf(capacity_), bar.top()), QPointF(xOf(total), bar.bottom()));
        painter.fillRect(over, QBrush(pal.color(QPalette::WindowText), Qt::DiagCrossPattern));
    }
    painter.setPen(QPen(pal.color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    // The marks run past the bar, so they show on any part's colour.
    const auto markAt = [&](double bytes, int width) {
        const double x = std::round(xOf(bytes));
        painter.setPen(QPen(pal.color(QPalette::WindowText), width));
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    };
    if (capacity_ > 0) {
        if (reserve_ > 0)
            markAt(capacity_ - reserve_, 1);
        markAt(capacity_, 2);
    }
}

} // namespace vantrel::ui
