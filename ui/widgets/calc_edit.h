#pragma once
// Numeric edit without limits that shows whole numbers with thousands
// grouping, with a button at its right end ("Open Calculator") that pops up
// a calculator and takes its result.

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

private:
    struct Private;
    Private* d;
};

} // namespace vantrel::ui
