#pragma once
// What a screen reader sees of a SpinEdit or a CalcEdit: one spin button with
// the box's name, its value as text and as a number with the limits and the
// step, the typed text with its caret and selection, and increase / decrease
// actions (for a CalcEdit, which has no limits and no arrows, an action that
// opens its calculator).
// The text field and the two arrow buttons inside are parts of that one
// control, not controls of their own: the spin button lists no children, and
// the text field, which is what holds the keyboard focus, reads as the same
// spin button, so that moving the focus into the box announces its name and
// value rather than an anonymous text field.

namespace vantrel::ui {

// Installs the factory of those spin buttons, once; each box calls it.
void InstallSpinButtonAccessibility();

} // namespace vantrel::ui
