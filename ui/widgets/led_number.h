#pragma once
// Four-digit seven-segment number display. Values are zero-padded ("0800");
// a value whose decimal text is longer than four characters shows "----".
// A negative value keeps its sign in the first cell ("-999", "-005").
// Lit segments take the active colour (default lime), unlit segments a dim
// green, dark enough that a lit digit reads at a glance beside them ("2248",
// not "8888"); a disabled display shows every cell unlit.
// Screen readers hear the display's meaning (its accessible name), the number
// and the unit ("Recommended bitrate 4896 kbit/s"); a changed value is
// announced.

#include <QColor>
#include <QWidget>

namespace vantrel::ui {

class LedNumber : public QWidget {
    Q_OBJECT
public:
    explicit LedNumber(QWidget* parent = nullptr);

    void setValue(int v);
    int value() const;
    QString displayText() const; // "0800", "----"

    // The unit spoken after the number ("kbit/s").
    void setUnit(const QString& unit);
    QString unit() const;
    // What a screen reader says: meaning, number and unit; without the
    // number while the display is off or cannot show it.
    QString spokenText() const;

    void setActiveColor(const QColor& c);
    QColor activeColor() const;
    void setInactiveColor(const QColor& c);
    QColor inactiveColor() const;
    void setSunken(bool on);
    bool isSunken() const;

    QSize sizeHint() const override;

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int value_ = 0;
    QColor active_{0, 255, 0};
    QColor inactive_{0, 64, 0};
    bool sunken_ = false;
    QString unit_;
};

} // namespace vantrel::ui
