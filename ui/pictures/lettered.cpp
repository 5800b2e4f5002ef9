/*
 * Draws the small pictures made of letters and simple shapes, scaled to a square of any requested
 * side. DrawLettered paints on a painter the caller has prepared, while DrawLetteredImage supplies
 * a transparent image and the render hints for the same drawing. BakedSides gives the sides listed
 * for each picture.
 */
#include "ui/pictures/lettered.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>

namespace vantrel::ui {

namespace {

QFont pictureFont(int pixelSize) {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("sans-serif")});
    // The same hint as the window's sans face: the two then share the list
    // of faces that stand in for missing characters, set up once.
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

constexpr int TogglesSides[] = {19, 38};
constexpr int HelpSides[] = {16, 32};
constexpr int DiscSides[] = {16, 32, 48};

} // namespace

// Both toggle pictures share the final return, so a new picture without a test of its own would
// get their sides.
std::span<const int> BakedSides(TLettered which) {
    if (which == TLettered::Help)
        return HelpSides;
    if (which == TLettered::Disc)
        return DiscSides;
    return TogglesSides;
}

// The painter's pen, brush and font are left changed, and the caller sets antialiasing beforehand.
void DrawLettered(TLettered which, QPainter& p, int s) {
    switch (which) {
    case TLettered::KilobitSize:
        p.setPen(QColor(0, 0, 128));
        // Integer division rounds the font size down: side 19 gives 10 pixels here and 5 for the
        // lower text.
        p.setFont(pictureFont(s * 9 / 16));
        p.drawText(QRect(0, 0, s, s / 2 + 1), Qt::AlignCenter, QStringLiteral("K"));
        p.setFont(pictureFont(s * 5 / 16));
        p.setPen(QColor(128, 0, 0));
        p.drawText(QRect(0, s / 2, s, s / 2), Qt::AlignCenter, QStringLiteral("1024"));
        break;
    case TLettered::Alignment:
        p.setFont(pictureFont(s * 7 / 16));
        p.setPen(QColor(0, 0, 128));
        p.drawText(QRect(0, 0, s, s / 2 + 1), Qt::AlignCenter, QStringLiteral("8"));
        p.setPen(QColor(128, 0, 0));
        p.drawText(QRect(0, s / 2 - 1, s, s / 2 + 1), Qt::AlignCenter, QStringLiteral("16"));
        p.setPen(QPen(QColor(64, 64, 64), 1));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        break;
    case TLettered::Help:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 192));
        p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
        p.setPen(QColor(0, 0, 160));
        p.setFont(pictureFont(s * 12 / 16));
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case TLettered::Disc:
        p.setPen(QPen(QColor(64, 64, 64), s / 24.0));
        p.setBrush(QColor(192, 192, 224));
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
        p.setPen(QPen(QColor(0, 160, 0), s / 10.0));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this runs over the top from 30 to 150 degrees.
        p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 30 * 16, 120 * 16);
        break;
    }
}

QImage DrawLetteredImage(TLettered which, int side) {
    // The icon code in ui/resources.cpp reads baked pixels as this same premultiplied format, so
    // the two must change together.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawLettered(which, p, side);
    return image;
}

} // namespace vantrel::ui
