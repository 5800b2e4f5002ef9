#pragma once
// Button with a picture whose right-hand 13-pixel strip drops down a menu at
// the button's bottom-left corner; a click on the rest is a plain click.
// From the keyboard, Space clicks and Alt+Down or F4 drops the menu.

#include <QAbstractButton>

class QMenu;

namespace vantrel::ui {

class ArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ArrowButton(QWidget* parent = nullptr);

    void setDropDownMenu(QMenu* menu);
    QMenu* dropDownMenu() const;
    void setShownPressed(bool on);
    bool isShownPressed() const;
    static constexpr int ArrowWidth = 13;

    QSize sizeHint() const override;

signals:
    void menuAboutToDrop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dropMenu();

    QMenu* menu_ = nullptr;
    bool shownPressed_ = false;
    bool menuShown_ = false; // drawn sunken while the menu is open
};

} // namespace vantrel::ui
