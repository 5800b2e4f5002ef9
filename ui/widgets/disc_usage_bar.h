#pragma once
// A horizontal bar of what a disc holds: its parts side by side in their
// own colours, the capacity as the bar's end (or a mark inside it when the
// parts run past it), and the safety reserve before the capacity hatched
// and marked. It draws figures it is given; the window names it and says
// the figures for screen readers.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace vantrel::ui {

class DiscUsageBar : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QString name;
        double bytes = 0;
        QColor colour;
    };

    explicit DiscUsageBar(QWidget* parent = nullptr);

    void setUsage(const QList<Part>& parts, double capacity, double reserve);
    const QList<Part>& parts() const { return parts_; }
    double capacity() const { return capacity_; }
    double reserve() const { return reserve_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Part> parts_;
    double capacity_ = 0;
    double reserve_ = 0;
};

} // namespace vantrel::ui
