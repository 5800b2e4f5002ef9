#include "ui/widgets/spin_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "ui/widgets/spin_edit_accessible.h"

namespace vantrel::ui {

namespace {

// Width of the column holding the two arrow buttons inside the edit's frame.
constexpr int ButtonWidth = 15;

QLocale numberLocale() {
    QLocale loc = QLocale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc;
}

// Reads a number as the user's locale writes it. Some locales put a direction
// mark before the minus sign ("\u200E-5"), which QLocale does not read back,
// and a user types a plain "-": both forms are read.
std::optional<double> readNumber(const QString& typed) {
    const QLocale loc = QLocale();
    QString text = typed.trimmed();
    bool ok = false;
    double v = loc.toDouble(text, &ok);
    if (!ok) {
        static const QString marks = QStringLiteral("\u200E\u200F\u061C");
        text.removeIf([](QChar c) { return marks.contains(c); });
        QString sign = loc.negativeSign();
        sign.removeIf([](QChar c) { return marks.contains(c); });
        if (text.startsWith(u'-') || text.startsWith(QChar(0x2212)))
            text.replace(0, 1, sign);
        v = loc.toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

struct SpinEdit::Private {
    SpinEdit* q = nullptr;
    QLineEdit* edit = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // An infinite bound is no bound; a new box has neither.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    double increment = 1;
    int decimals = 0;
    bool fractional = false;
    bool notify = true;
    QColor textColor = Qt::black;

    bool hasLimits() const { return std::isfinite(min) || std::isfinite(max); }
    bool isFractional() const { return fractional || decimals > 0; }
    bool minusAllowed() const { return min < 0; }
    // What a text that is not a number reads as.
    double fallback() const { return std::isfinite(min) ? min : 0.0; }

    double limited(double v) const {
        if (v > max)
            v = max;
        if (v < min)
            v = min;
        return v;
    }

    // Whether a typed character can be part of a number this edit accepts.
    bool acceptsChar(QChar c) const {
        if (c >= u'0' && c <= u'9')
            return true;
        const QLocale loc = QLocale();
        if (isFractional() && (QString(c) == loc.decimalPoint()))
            return true;
        if (c == u'+')
            return true;
        if (c == u'-' || QString(c) == loc.negativeSign())
            return minusAllowed();
        return false;
    }

    bool acceptsText(const QString& text) const {
        for (QChar c : text) {
            if (!acceptsChar(c))
                return false;
        }
        return true;
    }

    QString format(double v) const {
        if (!std::isfinite(v))
            v = 0;
        const QLocale loc = numberLocale();
        if (decimals <= 0) {
            // Halves go away from zero; adding 0.0 turns a rounded -0 into 0.
            return loc.toString(std::round(v) + 0.0, 'f', 0);
        }
        if (std::abs(v) < 0.5 * std::pow(10.0, -decimals))
            v = 0;
        return loc.toString(v, 'f', decimals);
    }

    double value() const { return readNumber(edit->text()).value_or(fallback()); }

    void show(double v) {
        if (std::isnan(v))
            v = fallback();
        const QString text = format(limited(v));
        if (text != edit->text())
            edit->setText(text); // textChanged raises changed()
    }

    void layoutButtons() {
        const int fw = q->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const int w = edit->width();
        const int h = edit->height();
        const int bw = std::min(ButtonWidth, std::max(0, w / 2));
        const int inner = std::max(0, h - 2 * fw);
        const int h1 = inner / 2;
        up->setGeometry(w - fw - bw, fw, bw, h1);
        down->setGeometry(w - fw - bw, fw + h1, bw, inner - h1);
        edit->setTextMargins(0, 0, bw, 0);
    }
};

namespace {

// Keeps pasted or dropped text to characters a number can hold; typed keys
// are checked earlier so that they can beep.
class NumberCharValidator : public QValidator {
public:
    using Check = bool (*)(const void*, const QString&);
    NumberCharValidator(const void* owner, Check check, QObject* parent)
        : QValidator(parent), owner_(owner), check_(check) {}
    State validate(QString& input, int&) const override {
        return check_(owner_, input) ? Acceptable : Invalid;
    }

private:
    const void* owner_;
    Check check_;
};

} // namespace

SpinEdit::SpinEdit(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
    InstallSpinButtonAccessibility();
    d->q = this;
    d->edit = new QLineEdit(this);
    d->edit->setText(QStringLiteral("0"));
    d->edit->installEventFilter(this);
    d->edit->setValidator(new NumberCharValidator(
        d.get(),
        [](const void* p, const QString& s) {
            return static_cast<const Private*>(p)->acceptsText(s);
        },
        d->edit));
    setFocusProxy(d->edit);
    setFocusPolicy(Qt::StrongFocus);

    auto makeButton = [this](Qt::ArrowType arrow) {
        auto* b = new QToolButton(d->edit);
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setCursor(Qt::ArrowCursor);
        b->setIconSize(QSize(7, 7));
        // Pressing an arrow takes the focus into this box, as a click on any
        // input does, so a value typed elsewhere gets its limits first.
        connect(b, &QToolButton::pressed, this,
                [this] { d->edit->setFocus(Qt::MouseFocusReason); });
        return b;
    };
    d->up = makeButton(Qt::UpArrow);
    d->down = makeButton(Qt::DownArrow);
    d->up->setObjectName(QStringLiteral("upButton"));
    d->down->setObjectName(QStringLiteral("downButton"));
    // Screen readers see the box as one spin button with increase and
    // decrease actions; the arrows are named for anything that asks them.
    d->up->setAccessibleName(QStringLiteral("Up"));
    d->down->setAccessibleName(QStringLiteral("Down"));
    connect(d->up, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(d->down, &QToolButton::clicked, this, &SpinEdit::stepDown);

    connect(d->edit, &QLineEdit::textChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent valueChanged(this, d->value());
            QAccessible::updateAccessibility(&valueChanged);
        }
        if (d->notify)
            emit changed();
    });

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
}

SpinEdit::~SpinEdit() {
    // The base destructor takes the focus out of the line edit, which asks
    // the validator about its text; the edit's events and signals come here.
    // By then the state they read is gone, and a window being torn down must
    // hear nothing: cut every path from the edit back to this box first.
    QValidator* validator = const_cast<QValidator*>(d->edit->validator());
    d->edit->setValidator(nullptr);
    delete validator;
    d->edit->removeEventFilter(this);
    for (QObject* source : {static_cast<QObject*>(d->edit), static_cast<QObject*>(d->up),
                            static_cast<QObject*>(d->down)})
        disconnect(source, nullptr, this, nullptr);
}

namespace {

// A bound given as NaN is no bound.
double lowerBound(double v) {
    return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
}
double upperBound(double v) {
    return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
}

} // namespace

void SpinEdit::setMinimum(double v) {
    d->min = lowerBound(v);
}
double SpinEdit::minimum() const {
    return d->min;
}
void SpinEdit::setMaximum(double v) {
    d->max = upperBound(v);
}
double SpinEdit::maximum() const {
    return d->max;
}

void SpinEdit::setLimits(double minimum, double maximum) {
    d->min = lowerBound(minimum);
    d->max = upperBound(maximum);
}

void SpinEdit::setUnlimited() {
    setLimits(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

bool SpinEdit::hasLimits() const {
    return d->hasLimits();
}

void SpinEdit::setIncrement(double v) {
    d->increment = v;
}
double SpinEdit::increment() const {
    return d->increment;
}

void SpinEdit::setDecimals(int places) {
    places = std::clamp(places, 0, 15);
    if (places == d->decimals)
        return;
    d->decimals = places;
    // A number already shown takes the new format; empty or odd text stays.
    if (readNumber(d->edit->text()))
        d->show(d->value());
}

int SpinEdit::decimals() const {
    return d->decimals;
}
void SpinEdit::setFractional(bool on) {
    d->fractional = on;
}
bool SpinEdit::isFractional() const {
    return d->isFractional();
}
void SpinEdit::setAlignment(Qt::Alignment a) {
    d->edit->setAlignment(a);
}

double SpinEdit::value() const {
    return d->value();
}

int SpinEdit::intValue() const {
    const double r = std::round(d->value());
    if (std::isnan(r))
        return 0;
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

void SpinEdit::setValue(double v) {
    d->show(v);
}

QString SpinEdit::text() const {
    return d->edit->text();
}

void SpinEdit::setTextColor(const QColor& c) {
    d->textColor = c;
    QPalette pal = d->edit->palette();
    pal.setColor(QPalette::Active, QPalette::Text, c);
    pal.setColor(QPalette::Inactive, QPalette::Text, c);
    d->edit->setPalette(pal);
}

QColor SpinEdit::textColor() const {
    return d->textColor;
}

void SpinEdit::setBaseColor(const QColor& c) {
    QPalette pal = d->edit->palette();
    pal.setColor(QPalette::Base, c);
    d->edit->setPalette(pal);
}

QColor SpinEdit::baseColor() const {
    return d->edit->palette().color(QPalette::Base);
}

void SpinEdit::setChangeNotification(bool on) {
    d->notify = on;
}
bool SpinEdit::changeNotification() const {
    return d->notify;
}

void SpinEdit::stepUp() {
    d->show(d->value() + d->increment);
    emit upClicked();
}

void SpinEdit::stepDown() {
    d->show(d->value() - d->increment);
    emit downClicked();
}

QLineEdit* SpinEdit::lineEdit() const {
    return d->edit;
}

QSize SpinEdit::sizeHint() const {
    const QSize hint = d->edit->sizeHint();
    return {hint.width() + ButtonWidth, hint.height()};
}

QSize SpinEdit::minimumSizeHint() const {
    const QSize hint = d->edit->minimumSizeHint();
    return {hint.width() + ButtonWidth, hint.height()};
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != d->edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up) {
            stepUp();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            stepDown();
            return true;
        }
        const QString typed = key->text();
        const bool printable =
            !typed.isEmpty() && typed.front().isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (printable && !d->acceptsText(typed)) {
            QApplication::beep();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            d->edit->rect().contains(mouse->position().toPoint()))
            emit clicked();
        break;
    }
    case QEvent::FocusOut: {
        // Leaving the box brings a typed value into the limits. Switching to
        // another window or opening a pop-up is not leaving it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const double v = d->value();
            const double lv = d->limited(v);
            if (lv != v)
                d->show(lv);
        }
        break;
    }
    case QEvent::Resize:
        d->layoutButtons();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->edit->setGeometry(rect());
    d->layoutButtons();
}

} // namespace vantrel::ui
