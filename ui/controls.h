#pragma once
// The rows that describe each window's controls, the makers that build
// controls from them, and small list and choice controls shared by the
// windows, with the event rules the handlers rely on: a choice the user makes
// is reported, a choice made by the program is not.

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <limits>
#include <span>
#include <string_view>

#include "engine/colours.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace vantrel::ui {

class SpinEdit;

// How a caption is drawn; the flags combine.
struct TLook {
    static constexpr unsigned Plain = 0;
    static constexpr unsigned Bold = 1;
    // Right-aligned: the label keeps its right edge (left + width) and grows
    // to the left when its text is wider than its box.
    static constexpr unsigned Right = 2;
    static constexpr unsigned Centred = 4;
    static constexpr unsigned Wrapped = 8;
    // Navy where it reads on the face behind it, else lightened until it does.
    static constexpr unsigned Navy = 16;
    // From the top of its box rather than centred in it (a paragraph).
    static constexpr unsigned TopAligned = 32;
};

// How a screen reader uses a control's spoken text.
enum class TSpoken {
    Name,    // the control's accessible name ("Total Video Time: hours")
    Caption, // a result box: said before its current text ("Capacity: 4,700,000,000 bytes")
    Led,     // an LED's meaning, said before its number and "kbit/s"
};

// What a control means to the person using it, beyond what it shows.
struct TAbout {
    // The tooltip; lines separated by "\n".
    const char* Hint = "";
    // A hint kept for the help (the "Hint" property, lines joined by CR LF)
    // but not shown on hover.
    bool HintSilent = false;
    // What a screen reader says for it, and how; none for a label, which is
    // read by its caption.
    const char* Spoken = nullptr;
    TSpoken Speech = TSpoken::Name;
    // The label that names it, made its buddy: the label's mnemonic and
    // screen readers reach the control through it (on Linux a list's name is
    // its current entry, and the caption comes from the label).
    std::string_view Buddy = {};
    // Its place in the window's tab order, from 1; 0 for none. A radio
    // group's buttons take their turns one after the other.
    int Tab = 0;
    // Its own help topic; 0 for a control whose topic comes from the help's
    // name table or from its window.
    int Help = 0;
};

// One control or label of a window, as the design gives it: its name (the
// help's key and the tests' handle), left and top within its parent, size,
// caption and look, and what it means to its user. A label with no width is
// as wide as its text, from its left edge; one with no height is one line of
// the window's face high. The code that makes the control picks its parent
// and kind and looks its row up by name.
struct TControlRow {
    std::string_view Name;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    const char* Caption = "";
    unsigned Look = TLook::Plain;
    TAbout About = {};
};

// The height of a one-line label in the windows' face.
inline constexpr int LabelHeight = 13;

// The row of `name`; a name the rows do not hold is a programming error and
// throws std::out_of_range.
const TControlRow& LayoutRow(std::span<const TControlRow> rows, std::string_view name);

// The row's name as the control's object name.
QString NameOf(const TControlRow& row);

// Names the control after its row, puts it where the row says and gives it
// the row's hint and help topic.
void Place(QWidget* control, const TControlRow& row);

// A label made from its row, which draws its caption once into a picture.
QLabel* MakeLabel(QWidget* parent, const TControlRow& row);

// Gives a label made by the caller its row's caption, look and place.
QLabel* PlaceLabel(QLabel* label, const TControlRow& row);

// Sets the tab order of `window`'s controls from their rows.
void OrderTabs(QWidget* window, std::span<const TControlRow> rows);

// Sets the text of a right-aligned label, keeping its right edge: it grows
// or shrinks to the left, never below its designed width.
void SetRightAnchoredText(QLabel* label, const QString& text);

// Limits and format of a numeric spin edit. An infinite bound is none.
struct TSpinFormat {
    double Minimum = -std::numeric_limits<double>::infinity();
    double Maximum = std::numeric_limits<double>::infinity();
    double Increment = 1;
    int Decimals = 0;
};

// The contrast of two colours, from 1 (none) to 21 (black on white), as the
// Web Content Accessibility Guidelines measure it.
double ContrastRatio(const QColor& a, const QColor& b);

// Whether white reads better on `ground` than black does: the face of a dark
// theme.
bool DarkGround(const QColor& ground);

// The contrast every text of the windows keeps with what is behind it.
inline constexpr double MinimumContrast = 4.5;

// `wanted` where it reads on `ground` (MinimumContrast or more); otherwise
// the least mix of it with white or with black that does, so that a colour
// keeps its hue and its meaning on a light and on a dark theme.
QColor ReadableOn(const QColor& wanted, const QColor& ground);

// The colours of a box whose figure the engine gives a state (black; yellow
// for using the reserve; red for over or too low). A coloured state fills the
// box under black text, which reads on it: yellow text on the light window
// face, or red on the selection colour, could hardly be seen. At rest the box
// keeps its own background, with black text where that reads on it (a
// contrast of 4.5:1 or more) and white where it does not (a dark theme).
struct TBoxColours {
    QColor Base;
    QColor Text;
};
TBoxColours StateBoxColours(TColour state, const QColor& restingBase);

// Gives the box the colours, and a selection within it the same two swapped,
// so that selected text reads as well as the rest.
void PaintBoxState(SpinEdit* box, const TBoxColours& colours);

// A spin edit in "Lucida Console" at 12 pixels, made from its row.
SpinEdit* MakeSpin(QWidget* parent, const TControlRow& row, const TSpinFormat& format);

// The windows' own face, "MS Sans Serif" at 11 pixels. The fall-back faces
// are wider than the designed one, and the labels are laid out for its
// widths, so a fall-back is narrowed to about the same text widths.
QFont WindowFont(bool bold = false);

// Steps a window's opacity from one level to another (0 to 255) by 16,
// repainting at every step: the repaints pace the fade, no timer is used.
void FadeWindow(QWidget* window, int from, int to);

// Whether the window is on screen: the platform has exposed it, so a repaint
// reaches the screen. A fade run before that repaints nothing and is never
// seen.
bool OnScreen(const QWidget* window);

// Runs `fadeIn` once, queued after the window's next frame has been painted:
// the first moment a fade can be seen. Called when the window is shown.
void FadeInAfterFirstFrame(QWidget* window, std::function<void()> fadeIn);

// A focused push or tool button of `window` takes Return and Enter as it
// takes Space. The windows have no default button: Return in any other
// control does nothing.
void ButtonsTakeReturn(QWidget* window);

// Where a window's frame goes (its top-left corner), given the frame's size.
using TPlaceWhere = std::function<QPoint(QSize outer)>;

// Moves a window so that its frame's top-left corner is at `where`. The
// inner area is what is placed, its frame's border inside that corner: the
// frame the platform reports is not to be trusted before the window manager
// has framed the window, nor for a moment while it maps or unmaps it. The
// border is the window's own once known, else the one it last had, else
// that of `framedLike` (a window of the program already framed, whose frame
// it will get), so that the first showing sits where every later one does.
void PlaceByFrame(QWidget* window, const TPlaceWhere& where, const QWidget* framedLike);

// Drop-down list. `activated` (inherited) is the user's pick; setting the
// index or the text by program raises nothing the windows listen to.
// closedUp() fires whenever the open list closes, before a pick is reported.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent = nullptr);

    // Makes the list editable, leaving its pop-up to be built when it first
    // opens. QComboBox::setEditable builds the pop-up (a list view with its
    // scroll bars and item delegate) at once, and a window that is only
    // looked at never needs it; built later, it is the same pop-up.
    void makeEditable();

    // Editable text field whose text the user cannot type into: every typed
    // character is discarded and opens the list instead.
    void setTypingDiscarded(bool on);

    // The open list is as wide as its longest entry, however narrow the
    // field. Measured when the list first opens: measuring builds the list's
    // view, which a window that is only looked at never needs.
    void setPopupFitsEntries(bool on) { popupFitsEntries_ = on; }

    void showPopup() override;
    void hidePopup() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void closedUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    mutable bool hintAsked_ = false;
    bool discardTyping_ = false;
    bool popupFitsEntries_ = false;
    bool popupShown_ = false;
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
