#pragma once
// A label for the windows' fixed captions. Shaping a caption's text costs far
// more than copying its picture, and a window repaints its captions often
// (every step of the fade-in repaints the whole window), so the label draws
// its text once into a picture and paints that until something it depends on
// changes: the text, the size, the alignment, the device pixel ratio, the
// colour of the text, the font or the style. Its size hint measures the text
// once, where a plain label measures it three times (its minimum size too).
//
// The main window's captions are measured and drawn at build time as well
// (bake_captions): where the program runs with the fonts and font settings
// the build had, a caption takes its size and its picture from there, and
// start-up sets up no face for them and shapes none of their text.

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMargins>
#include <QPixmap>

#include "ui/widgets/baked_captions.h"

class QPainter;

namespace vantrel::ui {

// Sees every measure and picture the captions make themselves (the baking
// tool records them).
class TCaptionRecorder {
public:
    virtual ~TCaptionRecorder() = default;
    virtual void Measured(const TBakedCaptionMeasure& measure, const QFont& font) = 0;
    // `picture` is at device pixel ratio 1; its pixels are the image's.
    virtual void Drew(const TBakedCaptionPicture& picture, const QImage& image,
                      const QFont& font) = 0;
};

class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    // How often the text was drawn into the picture: once per change.
    int renderCount() const { return renders_; }

    // The same size as a plain label's hint.
    QSize sizeHint() const override;

    // The captions take their measures and pictures from `baked` from now
    // on, where they match; null: none. The tables must outlive the labels.
    static void UseBaked(const TBakedCaptions* baked);
    // Every caption reports what it measures and draws itself; null: none.
    static void SetRecorder(TCaptionRecorder* recorder);
    // Whether the picture shown is one the build drew.
    bool showsBakedPicture() const { return !baked_.isNull(); }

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
    bool bakeable(const TKey& key) const;
    QImage bakedPicture(const TKey& key) const;

    QPixmap picture_;
    // The picture the build drew, in place of picture_.
    QImage baked_;
    TKey key_;
    int renders_ = 0;
    mutable QSize hint_;
    mutable THintKey hintKey_;
};

} // namespace vantrel::ui
