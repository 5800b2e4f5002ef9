#pragma once
// Numeric spin edit with the typing and limit rules the windows rely on:
//  - typed characters that cannot belong to a number are refused (beep);
//    a minus sign only when the minimum is below 0;
//  - while typing, changed() fires with the typed value, not yet limited;
//    a text that does not read as a number reads as the minimum (0 when
//    there is none);
//  - on losing focus a value outside the limits becomes the nearest limit
//    (changed() fires if the text changes);
//  - up/down buttons and arrow keys add/subtract the increment, limited,
//    then fire changed() (if the text changed) and then upClicked()/downClicked();
//  - setValue() limits, shows the value rounded (whole numbers half away from
//    zero, otherwise with decimals()) and fires changed() only when the text differs;
//  - a click into the box fires clicked().
// The limits are whatever setLimits() gives: limits of (0, 0) hold the box
// at 0. An infinite bound is no bound: a maximum of +infinity keeps only the
// minimum, and setUnlimited() (the state of a new box) switches both off.
// Numbers are read and shown in the user's locale.

#include <memory>

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vantrel::ui {

class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);
    ~SpinEdit() override;

    void setMinimum(double v);
    double minimum() const;
    void setMaximum(double v);
    double maximum() const;
    // Both bounds; an infinite (or NaN) bound is none.
    void setLimits(double minimum, double maximum);
    // No bound either way; minimum() and maximum() give -inf and +inf.
    void setUnlimited();
    // Whether either bound is finite.
    bool hasLimits() const;

    void setIncrement(double v);
    double increment() const;
    // Places shown after the decimal point; 0 shows whole numbers. More than
    // 0 also makes the edit fractional (see setFractional).
    void setDecimals(int d);
    int decimals() const;
    // Whether the user may type a decimal point. A fractional edit shown with
    // 0 decimals (an audio rate, a size in bytes) accepts a typed 250.7 and
    // reads it as typed, but shows a value put into it rounded to a whole
    // number. Off by default; setDecimals() above 0 switches it on.
    void setFractional(bool on);
    bool isFractional() const;
    void setAlignment(Qt::Alignment a);

    // The value the box holds: the typed text read as a number (not limited
    // while typing), or the minimum for text that is not a number.
    double value() const;
    // value() rounded half away from zero and saturated to int.
    int intValue() const;
    void setValue(double v);
    QString text() const;

    void setTextColor(const QColor& c);
    QColor textColor() const;
    void setBaseColor(const QColor& c);
    QColor baseColor() const;

    // Switches the changed() notification off and on; clicks and button
    // events stay connected.
    void setChangeNotification(bool on);
    bool changeNotification() const;

    void stepUp();   // as the up button
    void stepDown(); // as the down button

    QLineEdit* lineEdit() const;

signals:
    void changed();
    void clicked();
    void upClicked();
    void downClicked();

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vantrel::ui
