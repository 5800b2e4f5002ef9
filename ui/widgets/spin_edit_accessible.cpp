#include "ui/widgets/spin_edit_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

#include <QToolButton>

#include <cmath>
#include <limits>
#include <mutex>

#include "ui/widgets/calc_edit.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

// What the spin button asks of its box. A spin edit steps by its arrows
// within its limits; an allowance edit has no limits and no arrows, holds
// whole numbers and opens its calculator instead.
const QString OpenCalculatorAction = QStringLiteral("Open Calculator");

double Lowest(const SpinEdit* spin) {
    return spin->minimum();
}
double Lowest(const CalcEdit*) {
    return -std::numeric_limits<double>::infinity();
}
double Highest(const SpinEdit* spin) {
    return spin->maximum();
}
double Highest(const CalcEdit*) {
    return std::numeric_limits<double>::infinity();
}
double Step(const SpinEdit* spin) {
    return spin->increment();
}
double Step(const CalcEdit*) {
    return 1;
}
QStringList BoxActions(const SpinEdit*) {
    return {QAccessibleActionInterface::increaseAction(),
            QAccessibleActionInterface::decreaseAction()};
}
QStringList BoxActions(const CalcEdit*) {
    return {OpenCalculatorAction};
}
void DoBoxAction(SpinEdit* spin, const QString& name) {
    if (name == QAccessibleActionInterface::increaseAction())
        spin->stepUp();
    else if (name == QAccessibleActionInterface::decreaseAction())
        spin->stepDown();
}
void DoBoxAction(CalcEdit* edit, const QString& name) {
    if (name == OpenCalculatorAction)
        edit->calculatorButton()->click();
}
QStringList BoxKeys(const SpinEdit*, const QString& name) {
    if (name == QAccessibleActionInterface::increaseAction())
        return {QStringLiteral("Up")};
    if (name == QAccessibleActionInterface::decreaseAction())
        return {QStringLiteral("Down")};
    return {};
}
QStringList BoxKeys(const CalcEdit*, const QString&) {
    return {};
}

// One spin button; `face` is the widget it stands for, the box itself or the
// text field inside it, and everything it says comes from the box.
template <typename Box>
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface {
public:
    SpinEditAccessible(QWidget* face, Box* spin)
        : QAccessibleWidget(face, QAccessible::SpinBox), spin_(spin) {}

    // The text field outlives the box's own part of the teardown by a little;
    // by then the box reads as a plain widget and nothing here may ask it.
    bool isValid() const override {
        return QAccessibleWidget::isValid() && qobject_cast<const Box*>(spin_);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            QString name = spin_->accessibleName();
            if (name.isEmpty())
                name = spin_->lineEdit()->accessibleName();
            return name;
        }
        // The text as typed, which can differ from currentValue(): an emptied box with minimum 5
        // gives an empty text here and 5 there.
        case QAccessible::Value:
            return spin_->text();
        case QAccessible::Description: {
            const QString own = spin_->accessibleDescription();
            return own.isEmpty() ? spin_->toolTip() : own;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = spin_->isEnabled();
        // Asked of the field, which holds the keyboard focus, so both faces give the same answer.
        s.focused = spin_->lineEdit()->hasFocus();
        s.editable = !spin_->lineEdit()->isReadOnly();
        return s;
    }

    // The field and the arrows are this control's parts, not children.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Each base sits at its own address inside this object, so the cast must come before the
    // conversion to void*; a bare this would point at the wrong part.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Value. An open bound is given as the largest number there is.
    QVariant currentValue() const override { return spin_->value(); }
    void setCurrentValue(const QVariant& value) override { spin_->setValue(value.toDouble()); }
    QVariant maximumValue() const override { return bound(Highest(spin_)); }
    QVariant minimumValue() const override { return bound(Lowest(spin_)); }
    QVariant minimumStepSize() const override { return Step(spin_); }

    // Actions: a spin edit's arrows (and the keys Up and Down), an
    // allowance's calculator.
    QStringList actionNames() const override {
        QStringList names = BoxActions(spin_);
        if (spin_->isEnabled())
            names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (!spin_->isEnabled())
            return;
        if (name == setFocusAction())
            spin_->lineEdit()->setFocus(Qt::OtherFocusReason);
        else
            DoBoxAction(spin_, name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return BoxKeys(spin_, name);
    }

    // Text: the field's, with its caret and selection.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QLineEdit* e = spin_->lineEdit();
        // A line edit has at most one selection, so only index 0 can give a range; "34" selected
        // in "12345" gives 2 and 4, the end being exclusive.
        if (index != 0 || !e->hasSelectedText())
            return;
        *start = static_cast<int>(e->selectionStart());
        *end = *start + static_cast<int>(e->selectedText().size());
    }
    int selectionCount() const override { return spin_->lineEdit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            spin_->lineEdit()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        // QLineEdit takes a length, not an end: 1 to 4 selects three characters.
        if (index == 0)
            spin_->lineEdit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return spin_->lineEdit()->cursorPosition(); }
    void setCursorPosition(int position) override {
        spin_->lineEdit()->setCursorPosition(position);
    }
    QString text(int start, int end) const override {
        return spin_->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(spin_->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        QLineEdit* e = spin_->lineEdit();
        // The point arrives in screen coordinates, while the field expects its own.
        return e->cursorPositionAt(e->mapFromGlobal(point));
    }
    // The line edit keeps its caret in view, so moving the caret does the scrolling; it also
    // clears a selection.
    void scrollToSubstring(int, int end) override { setCursorPosition(end); }
    // The whole text is reported as one run without attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    static double bound(double v) {
        if (std::isfinite(v))
            return v;
        // NaN never gets here, since SpinEdit stores it as an infinity. The lower end needs
        // lowest(), as min() is the smallest positive double.
        return v < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    }

    Box* spin_;
};

template <typename Box> QAccessibleInterface* SpinButtonFor(QObject* object) {
    if (auto* box = qobject_cast<Box*>(object))
        return new SpinEditAccessible<Box>(box, box);
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit)
        return nullptr;
    auto* box = qobject_cast<Box*>(edit->parentWidget());
    if (box && box->lineEdit() == edit)
        return new SpinEditAccessible<Box>(edit, box);
    return nullptr;
}

QAccessibleInterface* SpinEditAccessibleFactory(const QString&, QObject* object) {
    if (QAccessibleInterface* spin = SpinButtonFor<SpinEdit>(object))
        return spin;
    return SpinButtonFor<CalcEdit>(object);
}

} // namespace

void InstallSpinButtonAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(SpinEditAccessibleFactory); });
}

} // namespace vantrel::ui
