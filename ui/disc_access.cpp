#include "ui/disc_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeView>

#include <iterator>
#include <mutex>
#include <utility>

#include "ui/controls.h"
#include "ui/disc_document.h"
#include "ui/disc_model.h"
#include "ui/disc_window.h"
#include "ui/help/whats_this.h"
#include "ui/widgets/disc_usage_bar.h"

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

// What a screen reader says of each control of the window, by its object
// name: its name (with its unit, as the main window's boxes say theirs) and
// what it is for.
struct TSpokenControl {
    const char* Control;
    const char* Name;
    const char* Description;
};

constexpr TSpokenControl SpokenControls[] = {
    {"DiscTitles", "Titles",
     "The title sets and their titles with their plan. Left and Right move along a row, F2 "
     "edits the cell, Delete removes the selected titles."},
    {"DiscTarget", "Target", "The disc the project is planned for."},
    {"DiscCapacity", "Capacity: MB", "The capacity of a target of your own, in megabytes."},
    {"DiscSafety", "Safety margin: %", "The part of the disc kept free in reserve."},
    {"DiscVbr", nullptr,
     "Whether the hand-off encodes each title over its planned range or at one constant rate; "
     "the plan is the same."},
    {"DiscStillMenus", "Still menus of the disc", "The disc's own still menus."},
    {"DiscMotionMenus", "Motion menus of the disc", "The disc's own motion menus."},
    {"DiscMotionSeconds", "Motion menu length of the disc: seconds",
     "The running time of each of the disc's motion menus."},
    {"SetStillMenus", "Still menus of the title set",
     "The still menus of the title set of the selected title."},
    {"SetMotionMenus", "Motion menus of the title set",
     "The motion menus of the title set of the selected title."},
    {"SetMotionSeconds", "Motion menu length of the title set: seconds",
     "The running time of each of the title set's motion menus."},
    {"DiscSlides", "Slides", "Slides on the disc, each at the settings' slide allowance."},
    {"DiscSlideSeconds", "Seconds a slide", "How long each slide is shown."},
    {"DiscDvdRom", "DVD-ROM data: MB", "Files beside VIDEO_TS on the disc, in megabytes."},
    {"DiscVerdict", nullptr, "Whether the disc fits, and by how much."},
};

// The usage bar to a screen reader: a chart, its figures in its description.
class UsageBarAccessible : public QAccessibleWidget {
public:
    explicit UsageBarAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::Chart) {}
};

QAccessibleInterface* UsageBarAccessibleFactory(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<DiscUsageBar*>(object))
        return new UsageBarAccessible(bar);
    return nullptr;
}

// The legend's coloured squares, which a screen reader would read out as
// "black square", left out of what it hears.
QString LegendSpoken(const QLabel* legend) {
    QString text = legend->text();
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QString());
    text.replace(QStringLiteral("&#9632;"), QString());
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text.simplified().replace(QStringLiteral(" MB "), QStringLiteral(" MB, "));
}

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
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled,
                   [] { QAccessible::installFactory(UsageBarAccessibleFactory); });
    // Naming the bar as it was built made its plain interface; the next one
    // asked for comes from the factory.
    for (DiscUsageBar* bar : window.findChildren<DiscUsageBar*>()) {
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(bar);
            made && made->role() != QAccessible::Chart)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    for (const TSpokenControl& c : SpokenControls) {
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(c.Control));
        if (!control)
            continue;
        if (c.Name)
            control->setAccessibleName(QString::fromUtf8(c.Name));
        control->setAccessibleDescription(QString::fromUtf8(c.Description));
    }
    if (auto* legend = window.findChild<QLabel*>(QStringLiteral("DiscLegend"))) {
        const auto speak = [legend] { legend->setAccessibleName(LegendSpoken(legend)); };
        // After the window has written the legend for the new plan.
        QObject::connect(&window.Document(), &DiscDocument::Changed, legend, speak);
        speak();
    }

    QTreeView* titles = window.Titles();
    // A selected row keeps its text legible: the desktop's selection colour
    // is darkened (or lightened) as far as its text needs.
    QPalette selection = titles->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        selection.setColor(group, QPalette::Highlight,
                           ReadableOn(selection.color(group, QPalette::Highlight),
                                      selection.color(group, QPalette::HighlightedText)));
    titles->setPalette(selection);
    titles->setProperty(ColumnHelpKeysProperty, DiscColumnHelpKeys());
    new CellCursor(titles);
    // The current cell shows where Left, Right and F2 act.
    titles->setAllColumnsShowFocus(false);
}

} // namespace vantrel::ui
