#include "ui/controls.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/help/whats_this.h"
#include "ui/widgets/caption_label.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

const QColor NavyText(0x00, 0x00, 0x80);

// The row's hint and help topic.
void Describe(QWidget* control, const TControlRow& row) {
    QString hint = QString::fromUtf8(row.About.Hint);
    if (row.About.HintSilent)
        control->setProperty("Hint", hint.replace(u'\n', QStringLiteral("\r\n")));
    else if (!hint.isEmpty())
        control->setToolTip(hint);
    if (row.About.Help != 0)
        SetHelpContext(control, row.About.Help);
}

bool Framed(const QWidget* window) {
    return window->frameGeometry().size() != window->size();
}

// The frame's border around the inner area: left and top, right and bottom.
QMargins Border(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Clicks the window's focused button on Return. A key the button leaves
// alone goes on to its window, where this watches.
class TReturnClicks : public QObject {
public:
    explicit TReturnClicks(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QWidget* focused = window_->focusWidget();
        auto* button = qobject_cast<QPushButton*>(focused) ? static_cast<QAbstractButton*>(focused)
                                                           : qobject_cast<QToolButton*>(focused);
        if (!button || !button->isEnabled() || !button->isVisible())
            return false;
        event->accept();
        button->click();
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

QString NameOf(const TControlRow& row) {
    return QString::fromLatin1(row.Name.data(), static_cast<qsizetype>(row.Name.size()));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool DarkGround(const QColor& ground) {
    return ContrastRatio(Qt::white, ground) > ContrastRatio(Qt::black, ground);
}

QColor ReadableOn(const QColor& wanted, const QColor& ground) {
    if (ContrastRatio(wanted, ground) >= MinimumContrast)
        return wanted;
    const auto mix = [&](const QColor& end, int step) {
        const auto channel = [&](int from, int to) { return from + (to - from) * step / 20; };
        return QColor(channel(wanted.red(), end.red()), channel(wanted.green(), end.green()),
                      channel(wanted.blue(), end.blue()));
    };
    // Away from the ground: towards white on a dark one, black on a light
    // one; the other way only where that one cannot reach the contrast.
    const bool darkGround = DarkGround(ground);
    const QColor first = darkGround ? QColor(Qt::white) : QColor(Qt::black);
    const QColor second = darkGround ? QColor(Qt::black) : QColor(Qt::white);
    for (const QColor& end : {first, second}) {
        for (int step = 1; step <= 20; ++step) {
            const QColor mixed = mix(end, step);
            if (ContrastRatio(mixed, ground) >= MinimumContrast)
                return mixed;
        }
    }
    return first;
}

const TControlRow& LayoutRow(std::span<const TControlRow> rows, std::string_view name) {
    for (const TControlRow& row : rows) {
        if (row.Name == name)
            return row;
    }
    throw std::out_of_range("no layout row named " + std::string(name));
}

void Place(QWidget* control, const TControlRow& row) {
    control->setObjectName(NameOf(row));
    control->setGeometry(row.Left, row.Top, row.Width, row.Height);
    Describe(control, row);
}

QLabel* MakeLabel(QWidget* parent, const TControlRow& row) {
    return PlaceLabel(new CaptionLabel(QString::fromUtf8(row.Caption), parent), row);
}

QLabel* PlaceLabel(QLabel* l, const TControlRow& row) {
    l->setText(QString::fromUtf8(row.Caption));
    l->setObjectName(NameOf(row));
    Describe(l, row);
    if (row.Look & TLook::Bold)
        l->setFont(WindowFont(true));
    if (row.Look & TLook::Navy) {
        // Navy on a light face, a light navy on a dark one.
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ReadableOn(NavyText, pal.color(QPalette::Window)));
        l->setPalette(pal);
    }
    l->setWordWrap((row.Look & TLook::Wrapped) != 0);
    const Qt::Alignment horizontal = (row.Look & TLook::Right)     ? Qt::AlignRight
                                     : (row.Look & TLook::Centred) ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
    l->setAlignment(horizontal |
                    ((row.Look & TLook::TopAligned) ? Qt::AlignTop : Qt::AlignVCenter));
    const int height = row.Height > 0 ? row.Height : LabelHeight;
    if (row.Width <= 0) {
        l->setGeometry(row.Left, row.Top, l->sizeHint().width(), height);
    } else {
        l->setGeometry(row.Left, row.Top, row.Width, height);
        if (row.Look & TLook::Right) {
            l->setMinimumWidth(row.Width);
            SetRightAnchoredText(l, l->text());
        }
    }
    return l;
}

void SetRightAnchoredText(QLabel* label, const QString& text) {
    const int right = label->x() + label->width();
    label->setText(text);
    const int width = std::max(label->minimumWidth(), label->sizeHint().width());
    label->setGeometry(right - width, label->y(), width, label->height());
}

TBoxColours StateBoxColours(TColour state, const QColor& restingBase) {
    if (state == TColour::Black) {
        const QColor text = ContrastRatio(Qt::black, restingBase) >= MinimumContrast
                                ? QColor(Qt::black)
                                : QColor(Qt::white);
        return {restingBase, text};
    }
    const TRgb rgb = ColourRgb(state);
    return {QColor(rgb.r, rgb.g, rgb.b), Qt::black};
}

void PaintBoxState(SpinEdit* box, const TBoxColours& colours) {
    box->setBaseColor(colours.Base);
    box->setTextColor(colours.Text);
    QLineEdit* edit = box->lineEdit();
    QPalette pal = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, colours.Text);
        pal.setColor(group, QPalette::HighlightedText, colours.Base);
    }
    edit->setPalette(pal);
}

SpinEdit* MakeSpin(QWidget* parent, const TControlRow& row, const TSpinFormat& format) {
    auto* s = new SpinEdit(parent);
    s->setLimits(format.Minimum, format.Maximum);
    s->setIncrement(format.Increment);
    s->setDecimals(format.Decimals);
    s->setFont(LucidaConsole(12));
    Place(s, row);
    return s;
}

void OrderTabs(QWidget* window, std::span<const TControlRow> rows) {
    std::vector<const TControlRow*> tabbed;
    for (const TControlRow& row : rows) {
        if (row.About.Tab > 0)
            tabbed.push_back(&row);
    }
    std::stable_sort(tabbed.begin(), tabbed.end(), [](const TControlRow* a, const TControlRow* b) {
        return a->About.Tab < b->About.Tab;
    });
    std::vector<QWidget*> order;
    for (const TControlRow* row : tabbed) {
        QWidget* w = window->findChild<QWidget*>(NameOf(*row));
        if (!w)
            throw std::out_of_range("no control named " + std::string(row->Name));
        if (auto* group = qobject_cast<RadioGroup*>(w)) {
            for (int i = 0; i < group->count(); ++i)
                order.push_back(group->button(i));
        } else {
            order.push_back(w);
        }
    }
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void FadeWindow(QWidget* window, int from, int to) {
    const int step = from < to ? 16 : -16;
    for (int level = from; step > 0 ? level <= to : level >= to; level += step) {
        window->setWindowOpacity(level / 255.0);
        window->repaint();
    }
}

bool OnScreen(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed();
}

namespace {

class TFirstFrame : public QObject {
public:
    TFirstFrame(QWidget* window, std::function<void()> then)
        : QObject(window), window_(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window paints before its children: queued here, `then` runs
        // once the whole frame is on screen.
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QMetaObject::invokeMethod(window_, std::move(then_), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
};

} // namespace

void FadeInAfterFirstFrame(QWidget* window, std::function<void()> fadeIn) {
    new TFirstFrame(window, std::move(fadeIn));
}

void ButtonsTakeReturn(QWidget* window) {
    new TReturnClicks(window);
}

void PlaceByFrame(QWidget* window, const TPlaceWhere& where, const QWidget* framedLike) {
    static constexpr char KnownBorder[] = "vantrelFrameBorder";
    // The border is taken from the window's own frame once that is known,
    // else from the last one it had, else from the other window's. The
    // frame the platform reports while the window is being mapped or
    // unmapped may be no frame at all (smaller than the window): that one
    // is not taken.
    const auto plausible = [](const QWidget* w) {
        const QMargins b = Border(w);
        return Framed(w) && b.left() >= 0 && b.top() >= 0 && b.right() >= 0 && b.bottom() >= 0 &&
               b.left() + b.right() < 100 && b.top() + b.bottom() < 200;
    };
    QMargins border;
    if (plausible(window)) {
        border = Border(window);
        window->setProperty(KnownBorder, QVariant::fromValue(border));
    } else if (const QVariant known = window->property(KnownBorder); known.isValid()) {
        border = known.value<QMargins>();
    } else if (framedLike && plausible(framedLike)) {
        border = Border(framedLike);
        if (window->windowHandle())
            window->setProperty(KnownBorder, QVariant::fromValue(border));
    }
    // The inner area is placed, the border inside the frame's corner: that
    // holds whether or not the window manager has framed the window yet.
    const QSize outer =
        window->size() + QSize(border.left() + border.right(), border.top() + border.bottom());
    const QPoint inner = where(outer) + QPoint(border.left(), border.top());
    window->setGeometry(QRect(inner, window->size()));
}

QFont WindowFont(bool bold) {
    return MsSansSerif(11, bold);
}

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {}

void DropDownList::makeEditable() {
    if (isEditable())
        return;
    // What setEditable does besides building the pop-up: a line edit in the
    // list's colours, which makes the list editable.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
}

void DropDownList::setTypingDiscarded(bool on) {
    discardTyping_ = on;
    if (on)
        makeEditable();
    if (QLineEdit* edit = lineEdit()) {
        // Read-only keeps paste, cut, delete and drops out of the text as
        // well; the program still writes it.
        edit->setReadOnly(on);
        edit->setContextMenuPolicy(on ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    }
}

QSize DropDownList::sizeHint() const {
    hintAsked_ = true;
    return QComboBox::sizeHint();
}

QSize DropDownList::minimumSizeHint() const {
    hintAsked_ = true;
    return QComboBox::minimumSizeHint();
}

void DropDownList::changeEvent(QEvent* event) {
    // A new font makes the list forget its size hint, move its line edit
    // and hand the font to its pop-up, which it builds to do so: a list
    // view with its scroll bars and item delegate, memory spent on a list
    // that may never be opened. Before any of
    // them exists there is nothing to tell; the pop-up, built when the list
    // first opens, takes the list's font as every child does.
    if (event->type() == QEvent::FontChange && !hintAsked_ && !lineEdit() &&
        !findChild<QAbstractItemView*>()) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void DropDownList::showPopup() {
    if (popupFitsEntries_)
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
    popupShown_ = true;
    QComboBox::showPopup();
}

void DropDownList::hidePopup() {
    // Asking a list that never opened for its view would build one.
    const bool wasOpen = popupShown_ && view()->isVisible();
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
