#include "ui/widgets/caption_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace vantrel::ui {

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
            palette().color(foregroundRole()).rgba()};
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
    // label's own painting.
    const bool rich = textFormat() == Qt::RichText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    const bool selectable =
        textInteractionFlags() &
        (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    if (rich || selectable || frameShape() != QFrame::NoFrame || indent() > 0 ||
        !pixmap().isNull() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    const TKey key = currentKey();
    if (picture_.isNull() || !(key == key_)) {
        QPixmap picture(size() * key.Ratio);
        picture.setDevicePixelRatio(key.Ratio);
        picture.fill(Qt::transparent);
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
