#include "ui/widgets/frame_box.h"

#include <QPainter>

#include <algorithm>

namespace vantrel::ui {

namespace {

const QColor FillColour(0, 0, 0, 3);
const QColor ShadowColour(0, 0, 0, 7);
const QColor RimColour(117, 117, 117, 50);

// The frame's lines in `frame`, the rectangle it takes up: a grey rim, a
// faint shadow inside it and a fainter fill, as the Fusion style's picture
// has them.
void DrawFrame(QPainter& p, const QRectF& frame) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(frame.adjusted(2, 2, -2, -2), FillColour);
    p.setPen(QPen(ShadowColour, 1));
    p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 1.5, 1.5);
    p.setPen(QPen(RimColour, 1));
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

// The corners' share of the frame on each side: past it every line is
// straight.
constexpr int Corner = 4;
// The raster engine hands a blend of more than 95 rows to the application's
// thread pool, and the first such blend starts a thread per core, whose
// stacks and heaps cost far more than the frame: tall pieces are filled a
// few rows at a time.
constexpr int BandRows = 64;

void FillInBands(QPainter& p, const QRect& r, const QColor& colour) {
    for (int top = r.top(); top <= r.bottom(); top += BandRows)
        p.fillRect(QRect(r.left(), top, r.width(), std::min(BandRows, r.bottom() + 1 - top)),
                   colour);
}

} // namespace

FrameBox::FrameBox(QWidget* parent) : QGroupBox(parent) {}

void FrameBox::paintEvent(QPaintEvent* event) {
    // A titled or checkable box needs the style's layout of the title.
    if (!title().isEmpty() || isCheckable()) {
        QGroupBox::paintEvent(event);
        return;
    }
    // The Fusion style draws this frame from a picture; decoding a picture
    // loads every image-format plug-in installed, a cost the main window's
    // first frame would pay for one rounded rectangle. The frame starts
    // three pixels down from the top, as the style places it.
    QPainter p(this);
    const QRectF frame = QRectF(rect()).adjusted(1, 4, 0, 0);
    const QRect box = frame.toRect();
    if (devicePixelRatioF() != 1.0 || box.width() < 3 * Corner || box.height() < 3 * Corner) {
        DrawFrame(p, frame);
        return;
    }
    // The rounded corners are drawn whole, each within its square; the
    // straight lines between them and the fill are rectangles of their
    // colours, the pixels a stroke along them gives.
    const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    for (const QPoint& at : {QPoint(l, t), QPoint(r + 1 - Corner, t), QPoint(l, b + 1 - Corner),
                             QPoint(r + 1 - Corner, b + 1 - Corner)}) {
        p.save();
        p.setClipRect(QRect(at, QSize(Corner, Corner)));
        DrawFrame(p, frame);
        p.restore();
    }
    const int across = r + 1 - l - 2 * Corner; // between the corners
    const int down = b + 1 - t - 2 * Corner;
    for (const auto& [inset, colour] : {std::pair{0, RimColour}, std::pair{1, ShadowColour}}) {
        p.fillRect(QRect(l + Corner, t + inset, across, 1), colour);
        p.fillRect(QRect(l + Corner, b - inset, across, 1), colour);
        FillInBands(p, QRect(l + inset, t + Corner, 1, down), colour);
        FillInBands(p, QRect(r - inset, t + Corner, 1, down), colour);
    }
    p.fillRect(QRect(l + Corner, t + 2, across, Corner - 2), FillColour);
    p.fillRect(QRect(l + Corner, b + 1 - Corner, across, Corner - 2), FillColour);
    FillInBands(p, QRect(l + 2, t + Corner, r - l - 3, down), FillColour);
}

} // namespace vantrel::ui
