#include "ui/widgets/frame_box.h"

#include <QPainter>

#include <algorithm>
#include <utility>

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
    // Each rounded corner is drawn within its square as a small frame that
    // shares the corner: within the square the two give the same pixels, and
    // the small one's outline is a tiny share of the whole frame's, which the
    // rasterizer would walk in full for every corner. The straight lines
    // between the corners and the fill are rectangles of their colours, the
    // pixels a stroke along them gives.
    const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    const qreal small = 3 * Corner;
    for (const auto& [at, shared] :
         {std::pair{QPoint(l, t), frame.topLeft()},
          std::pair{QPoint(r + 1 - Corner, t), frame.topRight() - QPointF(small, 0)},
          std::pair{QPoint(l, b + 1 - Corner), frame.bottomLeft() - QPointF(0, small)},
          std::pair{QPoint(r + 1 - Corner, b + 1 - Corner),
                    frame.bottomRight() - QPointF(small, small)}}) {
        p.save();
        p.setClipRect(QRect(at, QSize(Corner, Corner)));
        DrawFrame(p, QRectF(shared, QSizeF(small, small)));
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
