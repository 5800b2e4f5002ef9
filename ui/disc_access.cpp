#include "ui/disc_access.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>

#include <iterator>
#include <utility>

#include "ui/disc_model.h"
#include "ui/disc_window.h"
#include "ui/help/whats_this.h"

namespace vantrel::ui {

namespace {

// Left and Right move the current cell along its row, as in a spreadsheet,
// so that the keyboard reaches every cell and a screen reader reads each as
// it is reached; F2 then edits that cell. The selection stays the rows'.
// Left in the first column and Right on a closed title set keep the tree's
// own meaning: close, or go up to the set, and open.
class CellCursor : public QObject {
public:
    explicit CellCursor(QTreeView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid())
            return false;
        const QHeaderView* header = view_->header();
        const bool right =
            (key->key() == Qt::Key_Right) != (view_->layoutDirection() == Qt::RightToLeft);
        int visual = header->visualIndex(current.column());
        if (right && visual == 0 && view_->model()->hasChildren(current.siblingAtColumn(0)) &&
            !view_->isExpanded(current.siblingAtColumn(0)))
            return false;
        do
            visual += right ? 1 : -1;
        while (visual >= 0 && visual < header->count() &&
               header->isSectionHidden(header->logicalIndex(visual)));
        if (visual < 0 || visual >= header->count())
            return visual >= 0; // past the last column: nothing; before the first: the tree's
        const QModelIndex next = current.siblingAtColumn(header->logicalIndex(visual));
        view_->selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        view_->scrollTo(next);
        return true;
    }

private:
    QTreeView* view_;
};

} // namespace

QStringList DiscColumnHelpKeys() {
    // By the model's columns, whatever their order.
    static constexpr std::pair<DiscModel::Column, const char*> Keys[] = {
        {DiscModel::Name, "Name"},         {DiscModel::Time, "Time"},
        {DiscModel::TvSystem, "TvSystem"}, {DiscModel::Aspect, "Aspect"},
        {DiscModel::Audio, "Audio"},       {DiscModel::Subtitles, "Subtitles"},
        {DiscModel::Share, "Share"},       {DiscModel::Rate, "Rate"},
        {DiscModel::Vbr, "Vbr"},           {DiscModel::Size, "Size"},
        {DiscModel::Quality, "Quality"},   {DiscModel::Bound, "Bound"},
    };
    static_assert(std::size(Keys) == DiscModel::ColumnCount, "a key for every column");
    QStringList keys;
    for (int column = 0; column < DiscModel::ColumnCount; ++column)
        keys << QString();
    for (const auto& [column, key] : Keys)
        keys[column] = QString::fromLatin1(key);
    return keys;
}

void NameDiscWindow(DiscWindow& window) {
    QTreeView* titles = window.Titles();
    titles->setProperty(ColumnHelpKeysProperty, DiscColumnHelpKeys());
    new CellCursor(titles);
    // The current cell shows where Left, Right and F2 act.
    titles->setAllColumnsShowFocus(false);
}

} // namespace vantrel::ui
