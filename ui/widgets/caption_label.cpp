#include "ui/widgets/caption_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <utility>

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

// Rich text, pictures, selectable text, frames and indents keep the label's
// own painting and measuring.
bool CaptionLabel::isPlainCaption() const {
    const bool rich = textFormat() == Qt::RichText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    const bool selectable =
        textInteractionFlags() &
        (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    return !rich && !selectable && frameShape() == QFrame::NoFrame && indent() <= 0 &&
           pixmap().isNull() && !text().isEmpty();
}

// The alignment in the text's direction, with the mnemonic underlined where
// the caption names a buddy.
int CaptionLabel::textFlags() const {
    const Qt::LayoutDirection direction =
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int flags = static_cast<int>(QStyle::visualAlignment(direction, alignment()));
    if (buddy() && text().contains(QLatin1Char('&'))) {
        flags |= Qt::TextShowMnemonic;
        QStyleOption option;
        option.initFrom(this);
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
    }
    return flags;
}

int CaptionLabel::drawFlags() const {
    int flags = textFlags();
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    flags |= text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    return flags;
}

// What the label draws for plain text with no frame and no indent: the
// text, aligned within its contents less the margin.
void CaptionLabel::drawText(QPainter& painter) const {
    QRect area = contentsRect();
    area.adjust(margin(), margin(), -margin(), -margin());
    QStyleOption option;
    option.initFrom(this);
    painter.setFont(font());
    style()->drawItemText(&painter, area, drawFlags(), option.palette, isEnabled(), text(),
                          foregroundRole());
}

QSize CaptionLabel::sizeHint() const {
    // A wrapped caption tries several widths; the label's own hint does that.
    if (wordWrap() || !isPlainCaption())
        return QLabel::sizeHint();
    ensurePolished();
    THintKey key{currentKey(), font(), contentsMargins(), minimumSize()};
    if (hint_.isValid() && key == hintKey_)
        return hint_;
    // As the label measures one line: in a box as wide as its minimum width,
    // or 2000 pixels, less the margins, without centring (which only rounds).
    const QMargins& contents = key.Contents;
    const int extra = 2 * margin();
    const int width =
        (minimumWidth() > 0 ? minimumWidth() : 2000) - extra - contents.left() - contents.right();
    const int flags = textFlags() & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const QSize box = fontMetrics().boundingRect(0, 0, width, 2000, flags, text()).size();
    hint_ = QSize(box.width() + extra + contents.left() + contents.right(),
                  box.height() + extra + contents.top() + contents.bottom())
                .expandedTo(minimumSize());
    hintKey_ = std::move(key);
    return hint_;
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    if (!isPlainCaption()) {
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
        // A copy: the picture painted on keeps its paint engine for as long
        // as it lives.
        picture_ = picture.copy();
        ++renders_;
        key_ = key;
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
