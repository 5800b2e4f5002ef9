#include "ui/widgets/frame_box.h"

#include <QPainter>

namespace vantrel::ui {

FrameBox::FrameBox(QWidget* parent) : QGroupBox(parent) {}

void FrameBox::paintEvent(QPaintEvent* event) {
    // A titled or checkable box needs the style's layout of the title.
    if (!title().isEmpty() || isCheckable()) {
        QGroupBox::paintEvent(event);
        return;
    }
    // The Fusion style draws this frame from a picture; decoding a picture
    // loads every image-format plug-in installed, a cost the main window's
    // first frame would pay for one rounded rectangle. The lines are the
    // picture's: a grey rim, a faint shadow inside it and a fainter fill,
    // three pixels down from the top as the style places it.
    QPainter p(this);
    const QRectF frame = QRectF(rect()).adjusted(1, 4, 0, 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(frame.adjusted(2, 2, -2, -2), QColor(0, 0, 0, 3));
    p.setPen(QPen(QColor(0, 0, 0, 7), 1));
    p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 1.5, 1.5);
    p.setPen(QPen(QColor(117, 117, 117, 50), 1));
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

} // namespace vantrel::ui
