#include "ui/widgets/caption_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vantrel::ui {

namespace {

const TBakedCaptions* Baked = nullptr;
TCaptionRecorder* Recorder = nullptr;

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

void CaptionLabel::UseBaked(const TBakedCaptions* baked) {
    Baked = baked;
}

void CaptionLabel::SetRecorder(TCaptionRecorder* recorder) {
    Recorder = recorder;
}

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

// Only pictures at device pixel ratio 1 filling the whole label are baked.
bool CaptionLabel::bakeable(const TKey& key) const {
    return key.Ratio == 1.0 && margin() == 0 && contentsRect() == rect();
}

// The picture the build drew for this caption as it stands, or none.
QImage CaptionLabel::bakedPicture(const TKey& key) const {
    if (!Baked || !bakeable(key))
        return {};
    const QByteArray font = this->font().key().toUtf8();
    const QByteArray styleName = style()->name().toUtf8();
    const int flags = drawFlags();
    const auto found = std::find_if(
        Baked->Pictures.begin(), Baked->Pictures.end(), [&](const TBakedCaptionPicture& p) {
            return p.Width == key.Size.width() && p.Height == key.Size.height() &&
                   p.Colour == key.Colour && p.Flags == flags && p.Enabled == isEnabled() &&
                   p.Text == View(key.Text) && p.Font == View(font) && p.Style == View(styleName);
        });
    if (found == Baked->Pictures.end())
        return {};
    // Read-only: the image shows the compiled pixels without copying them.
    return QImage(reinterpret_cast<const uchar*>(found->Pixels), found->Width, found->Height,
                  found->Width * 4, QImage::Format_ARGB32_Premultiplied);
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
    const QString caption = text();
    const QByteArray fontKey = font().key().toUtf8();
    QSize box;
    // Baked at device pixel ratio 1, as the pictures are.
    if (Baked && key.Key.Ratio == 1.0) {
        const auto found = std::find_if(
            Baked->Measures.begin(), Baked->Measures.end(), [&](const TBakedCaptionMeasure& m) {
                return m.AreaWidth == width && m.Flags == flags && m.Text == View(caption) &&
                       m.Font == View(fontKey);
            });
        if (found != Baked->Measures.end())
            box = QSize(found->BoxWidth, found->BoxHeight);
    }
    if (!box.isValid()) {
        box = fontMetrics().boundingRect(0, 0, width, 2000, flags, caption).size();
        if (Recorder) {
            Recorder->Measured(
                {View(caption), View(fontKey), flags, width, box.width(), box.height()}, font());
        }
    }
    hint_ = QSize(box.width() + extra + contents.left() + contents.right(),
                  box.height() + extra + contents.top() + contents.bottom())
                .expandedTo(minimumSize());
    hintKey_ = std::move(key);
    return hint_;
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    if (!isPlainCaption()) {
        baked_ = QImage();
        QLabel::paintEvent(event);
        return;
    }
    const TKey key = currentKey();
    if ((picture_.isNull() && baked_.isNull()) || !(key == key_)) {
        picture_ = QPixmap();
        baked_ = bakedPicture(key);
        if (baked_.isNull()) {
            QPixmap picture(size() * key.Ratio);
            picture.setDevicePixelRatio(key.Ratio);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            drawText(p);
            p.end();
            // A copy: the picture painted on keeps its paint engine, some
            // 2 KB, for as long as it lives.
            picture_ = picture.copy();
            ++renders_;
            if (Recorder && bakeable(key)) {
                const QImage image =
                    picture_.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                const QByteArray font = this->font().key().toUtf8();
                const QByteArray styleName = style()->name().toUtf8();
                Recorder->Drew({View(key.Text), View(font), View(styleName), drawFlags(),
                                isEnabled(), image.width(), image.height(), key.Colour, nullptr},
                               image, this->font());
            }
        }
        key_ = key;
    }
    QPainter p(this);
    if (!baked_.isNull())
        p.drawImage(0, 0, baked_);
    else
        p.drawPixmap(0, 0, picture_);
}

void CaptionLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        picture_ = QPixmap();
        baked_ = QImage();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

} // namespace vantrel::ui
