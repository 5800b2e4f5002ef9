#pragma once
// A group box without a title, whose frame is drawn here rather than by the
// style.

#include <QGroupBox>

namespace vantrel::ui {

class FrameBox : public QGroupBox {
    Q_OBJECT
public:
    explicit FrameBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantrel::ui
