#pragma once
// Horizontal bar gauge: range 0 to maxValue(), progress kept inside it, blue
// background, bar in the foreground colour, optional centred bold percentage
// text drawn inverted over the bar, no border.
// Screen readers see a progress bar with its value, described by the
// describer when one is set ("4896 kbit/s, Good Quality DVD"), otherwise by
// the percentage; a changed progress is announced.

#include <QColor>
#include <QWidget>

#include <functional>

namespace vantrel::ui {

class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    void setMaxValue(int v);
    int maxValue() const;
    void setProgress(int v); // clamped to 0..maxValue()
    int progress() const;
    void setForeColor(const QColor& c);
    QColor foreColor() const;
    void setBackColor(const QColor& c);
    QColor backColor() const;
    // The percentage's colours over the bar and over the rest; unset, it is
    // drawn inverted (the background's colour over the bar and the bar's over
    // the rest).
    void setTextColors(const QColor& overBar, const QColor& overRest);
    QColor textColorOverBar() const;
    QColor textColorOverRest() const;
    void setShowText(bool on);
    bool showText() const;
    QString percentText() const; // "49%": progress * 100 / maxValue, truncated

    using Describer = std::function<QString(int progress)>;
    void setDescriber(Describer describer);
    QString valueText() const; // what a screen reader says for the value

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int max_ = 100;
    int progress_ = 0;
    QColor fore_{255, 0, 0};
    QColor back_{0, 0, 255};
    QColor textOverBar_;
    QColor textOverRest_;
    bool showText_ = false;
    Describer describer_;
};

} // namespace vantrel::ui
