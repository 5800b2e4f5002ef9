#pragma once
// Modal calculator: starts from value(), lets the user type a number or
// compute with + - * / and =, answers OK (value() becomes the number shown)
// or Cancel (value() unchanged). A Help button emits helpRequested().
// Keys: digits, the decimal point, + - * / (or x), = ; Enter finishes a
// pending operation and otherwise answers OK; Backspace, Delete clears the
// entry, C clears all, Escape cancels, F1 asks for help. Operations run left
// to right, with the decimals of the numbers shown (TCalculator).

#include <memory>

#include <QDialog>

class QLineEdit;

namespace vantrel::ui {

class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget* parent = nullptr);
    ~CalculatorDialog() override;

    void setValue(double v);
    double value() const;
    void setCaption(const QString& caption);
    // Custom placement: left, top (of the window frame) and width in screen
    // pixels; the height of the dialog's area stays 200.
    void setPlacement(int left, int top, int width);
    void setHelpButtonShown(bool on);

    // The text in the display, for tests and for the edit that pops it up.
    QLineEdit* display() const;

    // Shows the dialog modally, starting from value(). Returns Accepted/Rejected.
    int exec() override;

signals:
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(QChar key);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vantrel::ui
