#pragma once
// Numeric edit without limits that shows whole numbers with thousands
// grouping, with a button at its right end ("Open Calculator") that pops up
// a calculator and takes its result. A value put in (or taken from the
// calculator) is rounded half away from zero, so the edit holds what it shows;
// a decimal point cannot be typed.

#include <memory>

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vantrel::ui {

class CalcEdit : public QWidget {
    Q_OBJECT
public:
    explicit CalcEdit(QWidget* parent = nullptr);
    ~CalcEdit() override;

    void setValue(double v);
    double value() const;
    QString text() const;
    QLineEdit* lineEdit() const;
    QToolButton* calculatorButton() const;

signals:
    void changed();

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
