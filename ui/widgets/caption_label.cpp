#include "ui/widgets/caption_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <optional>

namespace vantrel::ui {

namespace {

// The colour behind a child widget: the brush of the nearest ancestor that
// fills its background; none when that brush is not a plain colour.
std::optional<QColor> BackgroundBehind(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->isWindow() || p->autoFillBackground()) {
            const QBrush brush = p->palette().brush(p->backgroundRole());
            if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
                return std::nullopt;
            return brush.color();
        }
    }
    return std::nullopt;
}

} // namespace

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

CaptionLabel::TKey CaptionLabel::currentKey() const {
    return {text(),
            size(),
            devicePixelRatioF(),
            static_cast<int>(alignment()),
            wordWrap(),
            indent(),
            margin(),
            buddy() != nullptr,
            palette().color(foregroundRole()).rgba(),
            0};
}

// What the label draws for plain text with no frame and no indent: the
// text, aligned within its contents less the margin, with the mnemonic
// underlined where it names a buddy.
void CaptionLabel::drawText(QPainter& painter) const {
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int flags = static_cast<int>(QStyle::visualAlignment(direction, alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    flags |= direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft;
    QStyleOption option;
    option.initFrom(this);
    if (buddy() && text().contains(QLatin1Char('&'))) {
        flags |= Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
    }
    painter.setFont(font());
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), text(),
                          foregroundRole());
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    // Rich text, pictures, selectable text, frames and indents keep the
    // label's own painting, and so does a label over a background that is
    // no plain colour.
    const bool rich = textFormat() == Qt::RichText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    const bool selectable =
        textInteractionFlags() &
        (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    const std::optional<QColor> behind = rich || selectable || frameShape() != QFrame::NoFrame ||
                                                 indent() > 0 || !pixmap().isNull() ||
                                                 text().isEmpty()
                                             ? std::nullopt
                                             : BackgroundBehind(this);
    if (!behind) {
        QLabel::paintEvent(event);
        return;
    }
    TKey key = currentKey();
    key.Behind = behind->rgba();
    if (picture_.isNull() || !(key == key_)) {
        // Drawn onto an opaque picture of what lies behind the label, so
        // that the text is smoothed exactly as on the window.
        QPixmap picture(size() * key.Ratio);
        picture.setDevicePixelRatio(key.Ratio);
        picture.fill(*behind);
        QPainter p(&picture);
        drawText(p);
        p.end();
        picture_ = picture;
        key_ = key;
        ++renders_;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void CaptionLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        picture_ = QPixmap();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace vantrel::ui
