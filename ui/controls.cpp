#include "ui/controls.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "ui/widgets/fonts.h"

namespace vantrel::ui {

void FadeWindow(QWidget* window, int from, int to) {
    const int step = from < to ? 16 : -16;
    for (int level = from; step > 0 ? level <= to : level >= to; level += step) {
        window->setWindowOpacity(level / 255.0);
        window->repaint();
    }
}

QFont WindowFont(bool bold) {
    return MsSansSerif(11, bold);
}

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {}

void DropDownList::setTypingDiscarded(bool on) {
    discardTyping_ = on;
    if (on && !isEditable())
        setEditable(true);
    if (QLineEdit* edit = lineEdit()) {
        // Read-only keeps paste, cut, delete and drops out of the text as
        // well; the program still writes it.
        edit->setReadOnly(on);
        edit->setContextMenuPolicy(on ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    }
}

void DropDownList::hidePopup() {
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
        emit closedUp();
}

void DropDownList::keyPressEvent(QKeyEvent* event) {
    if (discardTyping_) {
        const QString typed = event->text();
        const bool character =
            (!typed.isEmpty() && typed.front().isPrint() &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) ||
            event->key() == Qt::Key_Backspace;
        const bool editing =
            event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) ||
            event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
            event->matches(QKeySequence::Redo);
        if (character) {
            // The character goes nowhere; the list opens so that the user
            // picks an entry instead.
            emit keyDiscarded();
            if (!view()->isVisible())
                showPopup();
            event->accept();
            return;
        }
        if (editing) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

RadioGroup::RadioGroup(const QStringList& items, int columns, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)), columns_(std::max(1, columns)) {
    group_->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
    }
    if (QAbstractButton* first = group_->button(0))
        first->setChecked(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !settingByProgram_)
            emit changed();
    });
    layoutButtons();
}

int RadioGroup::index() const {
    return group_->checkedId();
}

void RadioGroup::setIndex(int i) {
    QAbstractButton* b = group_->button(i);
    if (!b || b->isChecked())
        return;
    settingByProgram_ = true;
    b->setChecked(true);
    settingByProgram_ = false;
}

QRadioButton* RadioGroup::button(int i) const {
    return static_cast<QRadioButton*>(group_->button(i));
}

int RadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

void RadioGroup::layoutButtons() {
    const int n = count();
    if (n == 0)
        return;
    const int rows = (n + columns_ - 1) / columns_;
    const int cellW = width() / columns_;
    const int cellH = rows > 0 ? height() / rows : height();
    for (int i = 0; i < n; ++i) {
        const int col = i % columns_;
        const int row = i / columns_;
        button(i)->setGeometry(col * cellW, row * cellH, cellW, cellH);
    }
}

} // namespace vantrel::ui
