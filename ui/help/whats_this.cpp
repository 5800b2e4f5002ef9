#include "ui/help/whats_this.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTreeView>
#include <QWhatsThis>
#include <QWidget>

#include <mutex>

#include "ui/help/file_help_engine.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_router.h"
#include "ui/widgets/arrow_button.h"

namespace vantrel::ui {

namespace {

// No table and an empty key both give 0, the same as a name that is not in the table, so callers
// can go on to their next source without further checks.
std::int32_t TableEntry(const THelpContextMap* map, const QString& key) {
    return map && !key.isEmpty() ? map->Lookup(key) : 0;
}

// The window that owns a menu: the first widget above it that is no menu.
const QWidget* MenuOwnerWindow(const QMenu* menu) {
    // A submenu usually has its parent menu as parent widget, so several steps may be needed. The
    // result is null when no widget but menus is found above.
    const QWidget* w = menu;
    while (w && qobject_cast<const QMenu*>(w))
        w = w->parentWidget();
    return w ? w->window() : nullptr;
}

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Help takes over from whatever pop-up is open: a menu, an open list or an
// earlier help note.
void CloseOpenPopups() {
    // Closing one pop-up can bring up the one beneath it, as with nested menus, hence the loop. It
    // ends when none is left or one refuses to close; the limit of 16 keeps it from running
    // forever.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->close())
            break;
    }
}

// A pop-up help note, for a screen reader: a tooltip that says its text.
// Showing it raises the usual ObjectShow event, which screen readers take as
// a tooltip appearing and read out.
class HelpNoteAccessible : public QAccessibleWidget {
public:
    explicit HelpNoteAccessible(HelpPopup* note) : QAccessibleWidget(note, QAccessible::ToolTip) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const HelpPopup*>(widget())->Browser()->toPlainText().trimmed();
        return QAccessibleWidget::text(t);
    }
};

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* HelpNoteAccessibleFactory(const QString&, QObject* object) {
    if (auto* note = qobject_cast<HelpPopup*>(object))
        return new HelpNoteAccessible(note);
    return nullptr;
}

// The table entry of a tree view's column: the column under the point, or
// without one the current cell's; 0 where the view names no columns.
std::int32_t ColumnEntry(const QWidget* level, const THelpContextMap* map,
                         std::optional<QPoint> screenPoint) {
    const auto* view = qobject_cast<const QTreeView*>(level);
    if (!view)
        return 0;
    const QStringList keys = view->property(ColumnHelpKeysProperty).toStringList();
    if (keys.isEmpty())
        return 0;
    // The header lies over the columns, so one x serves cells and header.
    const int column =
        screenPoint ? view->header()->logicalIndexAt(view->header()->mapFromGlobal(*screenPoint))
                    : view->currentIndex().column();
    if (column < 0 || column >= keys.size())
        return 0;
    return TableEntry(map, HelpContextKey(view) + QLatin1Char('.') + keys[column]);
}

// Where F1's note opens: over the current cell of a table, else over the
// middle of the control.
QPoint HelpSpot(const QWidget* control) {
    if (const auto* view = qobject_cast<const QTreeView*>(control);
        view && view->currentIndex().isValid())
        return view->viewport()->mapToGlobal(view->visualRect(view->currentIndex()).center());
    return control->mapToGlobal(control->rect().center());
}

} // namespace

void SetHelpContext(QObject* controlOrAction, std::int32_t context) {
    controlOrAction->setProperty(HelpContextProperty, context);
}

std::int32_t OwnHelpContext(const QObject* controlOrAction) {
    if (!controlOrAction)
        return 0;
    // A value that cannot be read as a number also gives 0, so it counts as having no context.
    const QVariant v = controlOrAction->property(HelpContextProperty);
    return v.isValid() ? v.toInt() : 0;
}

QString HelpContextKey(const QWidget* control) {
    if (!control)
        return {};
    const QWidget* window = control->window();
    if (control == window)
        return window->objectName();
    // If either name is missing there is no usable key; an empty one makes TableEntry() give 0
    // without a lookup.
    if (control->objectName().isEmpty() || window->objectName().isEmpty())
        return {};
    return window->objectName() + QLatin1Char('.') + control->objectName();
}

std::int32_t ControlHelpContext(const QWidget* control, const THelpContextMap* map,
                                std::optional<QPoint> screenPoint) {
    for (const QWidget* level = control; level; level = level->parentWidget()) {
        if (const std::int32_t column = ColumnEntry(level, map, screenPoint))
            return column;
        if (const std::int32_t own = OwnHelpContext(level))
            return own;
        if (const std::int32_t entry = TableEntry(map, HelpContextKey(level)))
            return entry;
        if (const auto* label = qobject_cast<const QLabel*>(level); label && label->buddy()) {
            const QWidget* input = label->buddy();
            if (const std::int32_t own = OwnHelpContext(input))
                return own;
            if (const std::int32_t entry = TableEntry(map, HelpContextKey(input)))
                return entry;
        }
        if (level->isWindow())
            break;
    }
    return 0;
}

std::int32_t MenuItemHelpContext(const QAction* item, const QMenu* menu,
                                 const THelpContextMap* map) {
    // Without an owner window the table is not consulted and only contexts set on the items
    // themselves count.
    const QWidget* owner = menu ? MenuOwnerWindow(menu) : nullptr;
    const QString prefix = owner ? owner->objectName() + QLatin1Char('.') : QString();
    const QAction* level = item;
    const QMenu* in = menu;
    // Here level is the item being asked and in is the menu that holds it. For an item in a
    // submenu, the next round asks the action that opens the submenu, with the parent menu as in.
    // When the menu's parent is no menu, in becomes null and the next round is the last.
    while (level) {
        if (const std::int32_t own = OwnHelpContext(level))
            return own;
        if (owner && !level->objectName().isEmpty())
            if (const std::int32_t entry = TableEntry(map, prefix + level->objectName()))
                return entry;
        if (!in)
            break;
        // The parent item is the one that opens this menu.
        level = in->menuAction();
        in = qobject_cast<const QMenu*>(in->parentWidget());
        if (!in && level && level->objectName().isEmpty() && !OwnHelpContext(level))
            break;
    }
    return 0;
}

TWhatsThis::TWhatsThis(QObject* parent) : QObject(parent) {
    // The factory serves the whole process, so it is installed once, with the first watcher.
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled,
                   [] { QAccessible::installFactory(HelpNoteAccessibleFactory); });
    setObjectName(QStringLiteral("WhatsThis1"));
}

TWhatsThis::~TWhatsThis() {
    // Qt keeps override cursors on a stack, so the one pushed by SetMode() has to be taken off
    // here if the mode is still on.
    if (modeOn_)
        QApplication::restoreOverrideCursor();
    // The menu is a child of a control's window, not of this object. If that window has already
    // deleted it, the pointer is null and this does nothing.
    delete contextMenu_;
}

void TWhatsThis::setActive(bool on) {
    if (on == active_)
        return;
    active_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TWhatsThis::setWTMenuItem(QAction* item) {
    // Without this the former item would go on toggling the mode.
    if (menuItem_)
        disconnect(menuItem_, nullptr, this, nullptr);
    menuItem_ = item;
    if (item) {
        item->setCheckable(true);
        item->setChecked(modeOn_);
        // Qt emits triggered when the user activates the item but not on setChecked(), so the call
        // in SetMode() does not come back here.
        connect(item, &QAction::triggered, this, [this] { ToggleMode(); });
    }
}

void TWhatsThis::setWTToolbarButton(ArrowButton* button) {
    if (button_)
        disconnect(button_, nullptr, this, nullptr);
    button_ = button;
    if (button) {
        button->setShownPressed(modeOn_);
        connect(button, &QAbstractButton::clicked, this, [this] { ToggleMode(); });
    }
}

TWhatsThis::TState TWhatsThis::State() const {
    if (modeOn_)
        return wsModeOn;
    if (contextMenu_ && contextMenu_->isVisible())
        return wsRightClickPending;
    if (QWhatsThis::inWhatsThisMode())
        return wsTitleBarPending;
    return wsOff;
}

void TWhatsThis::SetMode(bool on) {
    // Done before the early return because Qt flips a checkable item by itself when it is clicked;
    // this brings the tick back in line even if the mode does not change.
    if (menuItem_)
        menuItem_->setChecked(on);
    // Keeps the cursor calls below in pairs: setting the mode on twice would push two override
    // cursors and a single restore would leave one behind.
    if (on == modeOn_)
        return;
    modeOn_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    else
        QApplication::restoreOverrideCursor();
    if (button_)
        button_->setShownPressed(on);
}

void TWhatsThis::PopupHelp(std::int32_t context, QPoint p, bool alwaysSendPosition) {
    // A point with either coordinate at 0, such as (0, 300), is not sent unless the caller
    // insists, as the right-click menu does.
    if (alwaysSendPosition || (p.x() != 0 && p.y() != 0))
        ApplicationHelpCommand(HELP_SETPOPUP_POS, PackPopupPos(p));
    // Context -400 becomes HELP_CONTEXT with 400, while 400 and also 0 go out as
    // HELP_CONTEXTPOPUP. The value is widened to 64 bits before the sign changes because the
    // lowest 32-bit number has no positive counterpart in 32 bits.
    if (context < 0)
        ApplicationHelpCommand(HELP_CONTEXT,
                               static_cast<HelpData>(-static_cast<std::int64_t>(context)));
    else
        ApplicationHelpCommand(HELP_CONTEXTPOPUP, static_cast<HelpData>(context));
}

QWidget* TWhatsThis::controlAt(QObject* receiver, QPoint screenPoint) const {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w)
        return nullptr;
    QWidget* window = w->window();
    // Searches from the window down rather than trusting the receiver, which may be the window or
    // an outer widget; childAt() expects window coordinates. Where no child lies under the point,
    // the window itself is the answer.
    QWidget* child = window->childAt(window->mapFromGlobal(screenPoint));
    return child ? child : window;
}

void TWhatsThis::offerMenu(QWidget* control, QPoint screenPoint) {
    delete contextMenu_;
    // Owned by the control's window, so a modal window does not block it.
    contextMenu_ = new QMenu(control->window());
    contextMenu_->setObjectName(QStringLiteral("WhatsThisMenu"));
    QAction* item = contextMenu_->addAction(PopupCaption());
    SetHelpContext(item, PopupHelpContext());
    menuContext_ = ControlHelpContext(control, map_, screenPoint);
    menuPoint_ = screenPoint;
    connect(item, &QAction::triggered, this, [this] {
        const std::int32_t context = menuContext_;
        const QPoint point = menuPoint_;
        PopupHelp(context, point, true);
    });
    contextMenu_->popup(screenPoint);
}

bool TWhatsThis::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claim the key so no shortcut takes it; the key press follows.
        auto* key = static_cast<QKeyEvent*>(event);
        if (modeOn_ || key->key() == Qt::Key_F1) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        return keyEvent(watched, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonPress:
        return mouseEvent(watched, event);
    case QEvent::ContextMenu: {
        // A control that offers "What's this?" shows no menu of its own.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (menuEvent->reason() != QContextMenuEvent::Mouse || modeOn_)
            return false;
        QWidget* control = controlAt(watched, menuEvent->globalPos());
        if (control && !control->isWindow() &&
            ControlHelpContext(control, map_, menuEvent->globalPos()) != 0) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::QueryWhatsThis:
        // Every control answers, so the help cursor shows everywhere.
        if (watched->isWidgetType()) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::WhatsThis: {
        // The click that follows the title bar's "?".
        if (!watched->isWidgetType())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        QWidget* control = controlAt(watched, help->globalPos());
        const std::int32_t context = ControlHelpContext(control, map_, help->globalPos());
        QWhatsThis::leaveWhatsThisMode();
        PopupHelp(context, help->globalPos(), false);
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

bool TWhatsThis::keyEvent(QObject* watched, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (modeOn_) {
        // Any key ends the mode, without help. A modifier on its own is no
        // key yet (Shift+F1 while on ends it with the F1), and a key held
        // down since Shift+F1 repeats, which is no new press.
        if (!key->isAutoRepeat() && !IsModifierKey(key->key()))
            SetMode(false);
        return true;
    }
    if (key->key() != Qt::Key_F1)
        return false;
    if (key->modifiers() & Qt::ShiftModifier) {
        SetMode(true);
        return true;
    }
    if (QMenu* menu = OpenMenu()) {
        const std::int32_t context =
            menu->activeAction() ? MenuItemHelpContext(menu->activeAction(), menu, map_) : 0;
        const QPoint at = QCursor::pos();
        CloseOpenPopups();
        PopupHelp(context, at, false);
        return true;
    }
    CloseOpenPopups();
    // The key reaches the window first, then the control with the focus.
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        control = QApplication::focusWidget();
    // The focused control's topic, popped up over it as a click in
    // What's-this mode would; the topics where no control has one.
    if (const std::int32_t context = control ? ControlHelpContext(control, map_) : 0) {
        PopupHelp(context, HelpSpot(control), false);
        return true;
    }
    ApplicationHelpCommand(HELP_TAB, 0);
    return true;
}

bool TWhatsThis::mouseEvent(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false; // the window's copy; the control's own follows
    if (event->type() == QEvent::NonClientAreaMouseButtonPress) {
        SetMode(false);
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    const bool release = event->type() == QEvent::MouseButtonRelease;

    if (release && swallowRelease_) {
        if (mouse->button() == Qt::LeftButton)
            swallowRelease_ = false;
        return true;
    }

    if (modeOn_) {
        if (release || mouse->button() != Qt::LeftButton)
            return false;
        // An open menu (the help menu's own "What's This?") works as usual.
        if (qobject_cast<QMenu*>(watched))
            return false;
        QWidget* control = controlAt(watched, at);
        // The help button's own click switches the mode off.
        if (button_ && control && (control == button_ || button_->isAncestorOf(control)))
            return false;
        SetMode(false);
        swallowRelease_ = true;
        PopupHelp(ControlHelpContext(control, map_, at), at, false);
        return true;
    }

    if (!release || mouse->button() != Qt::RightButton)
        return false;

    if (QMenu* menu = OpenMenu()) {
        // Over an item of an open menu: help for that item.
        if (menu == contextMenu_ || watched != menu)
            return false;
        QAction* item = menu->actionAt(menu->mapFromGlobal(at));
        if (!item || item->isSeparator())
            return false;
        const std::int32_t context = MenuItemHelpContext(item, menu, map_);
        CloseOpenPopups();
        PopupHelp(context, at, false);
        return true;
    }

    QWidget* control = controlAt(watched, at);
    if (!control || control->isWindow() || ControlHelpContext(control, map_, at) == 0)
        return false;
    offerMenu(control, at);
    return true;
}

} // namespace vantrel::ui
