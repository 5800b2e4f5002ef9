#pragma once
// A label for the windows' fixed captions. Shaping a caption's text costs far
// more than copying its picture, and a window repaints its captions often
// (every step of the fade-in repaints the whole window), so the label draws
// its text once into a picture and paints that until something it depends on
// changes: the text, the size, the alignment, the device pixel ratio, the
// colour of the text, the font or the style. Its size hint measures the text
// once, where a plain label measures it three times (its minimum size too).

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QPixmap>

class QPainter;

namespace vantrel::ui {

class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    // How often the text was drawn into the picture: once per change.
    int renderCount() const { return renders_; }

    // The same size as a plain label's hint.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TKey {
        QString Text;
        QSize Size;
        qreal Ratio = 0;
        int Alignment = 0;
        bool Wrapped = false;
        int Indent = 0;
        int Margin = 0;
        bool Mnemonic = false;
        QRgb Colour = 0;
        bool operator==(const TKey&) const = default;
    };
    // What the size hint depends on besides the picture's key.
    struct THintKey {
        TKey Key;
        QFont Font;
        QMargins Contents;
        QSize Minimum;
        bool operator==(const THintKey&) const = default;
    };
    TKey currentKey() const;
    bool isPlainCaption() const;
    int textFlags() const;
    int drawFlags() const;
    void drawText(QPainter& painter) const;

    QPixmap picture_;
    TKey key_;
    int renders_ = 0;
    mutable QSize hint_;
    mutable THintKey hintKey_;
};

} // namespace vantrel::ui
