#pragma once
// Control help for every window of the program, watching the keyboard and
// the mouse of the GUI thread:
// - F1: with Shift, What's-this mode; with a menu open, a pop-up for the
//   highlighted item; otherwise a pop-up of the focused control's help over
//   it, or the help topics dialog where it has none.
// - What's-this mode (Shift+F1, the "What's This?" menu item or the help
//   button): help cursor, the item checked and the button shown pressed; the
//   next left click on a control is consumed and pops up its help at the
//   click point. A key, or a click on a title bar or frame, ends the mode.
// - The title bar's "?" (where the window system offers one): the next click
//   on a control pops up its help.
// - Right button released over a control that has a context: a menu with
//   "What's this?" that pops up that context there.
// A table's columns may each have a topic of their own: a click finds the
// column under it (in the cells or the header), F1 the current cell's.

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

#include "ui/help/help_context_map.h"
#include "ui/widgets/arrow_button.h"

class QAction;
class QMenu;
class QWidget;

namespace vantrel::ui {

// A control's or menu item's own help context is the dynamic property of
// this name; absent means 0.
inline constexpr char HelpContextProperty[] = "HelpContext";

void SetHelpContext(QObject* controlOrAction, std::int32_t context);
std::int32_t OwnHelpContext(const QObject* controlOrAction);

// A tree view whose columns have topics names them in this property: a
// list of keys by logical column, looked up as "<window>.<view>.<key>".
inline constexpr char ColumnHelpKeysProperty[] = "ColumnHelpKeys";

// The context of a control: from the control outward through its parents up
// to and including its window, at each level the first non-zero of the
// column's entry (for a tree view with column keys: the column at
// `screenPoint`, or without one the current cell's), its own context, the
// name table's entry, and for a label linked to an input that input's own
// context or entry. 0 when every level gives 0.
std::int32_t ControlHelpContext(const QWidget* control, const THelpContextMap* map,
                                std::optional<QPoint> screenPoint = std::nullopt);

// The context of a menu item: its own, else the table's entry for the window
// owning the menu and the item's name, else that of its parent item, and so on.
std::int32_t MenuItemHelpContext(const QAction* item, const QMenu* menu,
                                 const THelpContextMap* map);

// The table key of a control: "<window>.<control>", a window by its name.
QString HelpContextKey(const QWidget* control);

class TWhatsThis : public QObject {
    Q_OBJECT
public:
    enum TState { wsOff, wsRightClickPending, wsTitleBarPending, wsModeOn };

    explicit TWhatsThis(QObject* parent = nullptr);
    ~TWhatsThis() override;

    // Settings.
    QString PopupCaption() const { return QStringLiteral("What's this?"); }
    std::int32_t PopupHelpContext() const { return 0; }
    QAction* WTMenuItem() const { return menuItem_; }
    void setWTMenuItem(QAction* item);
    ArrowButton* WTToolbarButton() const { return button_; }
    void setWTToolbarButton(ArrowButton* button);
    THelpContextMap* HelpContextMap() const { return map_; }
    void setHelpContextMap(THelpContextMap* map) { map_ = map; }

    // Watching starts when set active (an application-wide event filter).
    bool Active() const { return active_; }
    void setActive(bool on);

    TState State() const;
    bool ModeOn() const { return modeOn_; }
    void SetMode(bool on);
    void ToggleMode() { SetMode(!modeOn_); }

    // The "What's this?" menu of a right click, while it is open.
    QMenu* ContextMenu() const { return contextMenu_; }

    // Pop-up help for a context at a screen point: the position first (from
    // the right-click menu always, otherwise when x and y are both non-zero),
    // then the topic; a negative context asks for the full topic instead.
    static void PopupHelp(std::int32_t context, QPoint screenPoint, bool alwaysSendPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyEvent(QObject* watched, QEvent* event);
    bool mouseEvent(QObject* watched, QEvent* event);
    void offerMenu(QWidget* control, QPoint screenPoint);
    QWidget* controlAt(QObject* receiver, QPoint screenPoint) const;

    QPointer<QAction> menuItem_;
    QPointer<ArrowButton> button_;
    QPointer<THelpContextMap> map_;
    QPointer<QMenu> contextMenu_;
    std::int32_t menuContext_ = 0;
    QPoint menuPoint_;
    bool active_ = false;
    bool modeOn_ = false;
    bool swallowRelease_ = false;
    bool settingMode_ = false;
};

} // namespace vantrel::ui
