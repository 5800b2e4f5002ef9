#pragma once
// Small list and choice controls shared by the windows, with the event rules
// the handlers rely on: a choice the user makes is reported, a choice made by
// the program is not.

#include <QComboBox>
#include <QFont>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

namespace vantrel::ui {

// The windows' own face, "MS Sans Serif" at 11 pixels. The fall-back faces
// are wider than the designed one, and the labels are laid out for its
// widths, so a fall-back is narrowed to about the same text widths.
QFont WindowFont(bool bold = false);

// Steps a window's opacity from one level to another (0 to 255) by 16,
// repainting at every step: the repaints pace the fade, no timer is used.
void FadeWindow(QWidget* window, int from, int to);

// Drop-down list. `activated` (inherited) is the user's pick; setting the
// index or the text by program raises nothing the windows listen to.
// closedUp() fires whenever the open list closes, before a pick is reported.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent = nullptr);

    // Editable text field whose text the user cannot type into: every typed
    // character is discarded and opens the list instead.
    void setTypingDiscarded(bool on);
    bool typingDiscarded() const { return discardTyping_; }

    void hidePopup() override;

signals:
    void closedUp();
    void keyDiscarded();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool discardTyping_ = false;
};

// Row(s) of radio buttons with one index. changed() fires when the user picks
// another entry; setIndex() by program fires nothing.
class RadioGroup : public QWidget {
    Q_OBJECT
public:
    explicit RadioGroup(const QStringList& items, int columns, QWidget* parent = nullptr);

    int index() const;
    void setIndex(int i);
    QRadioButton* button(int i) const;
    int count() const;

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();

    QButtonGroup* group_;
    int columns_;
    bool settingByProgram_ = false;
};

} // namespace vantrel::ui
