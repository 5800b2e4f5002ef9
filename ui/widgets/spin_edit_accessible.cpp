/*
 * Answers accessibility queries for a SpinEdit and for the line edit inside it, so that both
 * widgets report the same name, value, text and actions. The factory at the end recognises either
 * widget and builds an adapter that keeps only a pointer to the box. Nothing is cached: each query
 * reads the live box, so there is no copy to keep in step. Changes asked for by a screen reader go
 * through the box's own setValue(), stepUp() and stepDown(), and so get the same limits, rounding
 * and signals as keys and arrows.
 */
#include "ui/widgets/spin_edit_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

#include <cmath>
#include <limits>

#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

// One spin button; `face` is the widget it stands for, the SpinEdit itself
// or the text field inside it, and everything it says comes from the box.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface {
public:
    SpinEditAccessible(QWidget* face, SpinEdit* spin)
        : QAccessibleWidget(face, QAccessible::SpinBox), spin_(spin) {}

    // The text field outlives the box's own part of the teardown by a little;
    // by then the box reads as a plain widget and nothing here may ask it.
    bool isValid() const override {
        // The order matters: the face is the box or its child, so while the base check passes,
        // spin_ still points at a live QObject. Once ~SpinEdit has run, the cast yields null
        // because the object's meta-object is then QWidget's.
        return QAccessibleWidget::isValid() && qobject_cast<const SpinEdit*>(spin_);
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
    // With a maximum of 100, a request for 250 shows 100.
    void setCurrentValue(const QVariant& value) override { spin_->setValue(value.toDouble()); }
    QVariant maximumValue() const override { return bound(spin_->maximum()); }
    QVariant minimumValue() const override { return bound(spin_->minimum()); }
    QVariant minimumStepSize() const override { return spin_->increment(); }

    // Actions: the arrows and the keys Up and Down.
    QStringList actionNames() const override {
        QStringList names = {increaseAction(), decreaseAction()};
        if (spin_->isEnabled())
            names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (!spin_->isEnabled())
            return;
        if (name == increaseAction())
            spin_->stepUp();
        else if (name == decreaseAction())
            spin_->stepDown();
        else if (name == setFocusAction())
            spin_->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
    // These must match the keys handled in SpinEdit::eventFilter().
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == increaseAction())
            return {QStringLiteral("Up")};
        if (name == decreaseAction())
            return {QStringLiteral("Down")};
        return {};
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

    SpinEdit* spin_;
};

} // namespace

QAccessibleInterface* SpinEditAccessibleFactory(const QString&, QObject* object) {
    if (auto* spin = qobject_cast<SpinEdit*>(object))
        return new SpinEditAccessible(spin, spin);
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit)
        return nullptr;
    auto* spin = qobject_cast<SpinEdit*>(edit->parentWidget());
    // Only the box's own field is matched; for another line edit the null result leaves the choice
    // to Qt.
    if (spin && spin->lineEdit() == edit)
        return new SpinEditAccessible(edit, spin);
    return nullptr;
}

} // namespace vantrel::ui
