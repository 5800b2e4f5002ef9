#include "ui/widgets/calc_edit.h"

#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/picture_files.h"
#include "ui/widgets/spin_edit_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cmath>

// Outside any namespace, as Qt's resource initialisation asks.
static void initialiseWidgetPictures() {
    Q_INIT_RESOURCE(widget_pictures);
}

namespace vantrel::ui {

namespace {

constexpr int ButtonWidth = 18;
// The pop-up calculator needs room for its keypad even under a narrow edit.
constexpr int MinimumPopupWidth = 230;

// Switches grouping on even if the default locale omits it. format(), parse() and accepts() share
// this locale, so the separator that is written is also the one accepted and stripped.
QLocale groupingLocale() {
    QLocale loc = QLocale();
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    return loc;
}

// A small calculator that carries its own light face, from the widget kit's
// resources (drawn by tools/draw_pictures).
QIcon calculatorIcon() {
    initialiseWidgetPictures();
    return PictureFiles(QStringLiteral(":/widgets/small-calculator-%1.png"), {12, 24});
}

// Judges characters one at a time and not their order, so an empty text or a lone minus passes
// while the user is still typing; parse() reads those as 0.
class WholeNumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar c : input) {
            if (!accepts(c))
                return Invalid;
        }
        return Acceptable;
    }
    static bool accepts(QChar c) {
        // The locale's own minus is accepted beside the plain hyphen because format() may write
        // it.
        const QLocale loc = QLocale();
        return (c >= u'0' && c <= u'9') || c == u'-' || QString(c) == loc.negativeSign() ||
               QString(c) == groupingLocale().groupSeparator() || c == u' ';
    }
};

} // namespace

struct CalcEdit::Private {
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    double value = 0;

    static QString format(double v) {
        if (!std::isfinite(v))
            v = 0;
        // Adding 0.0 turns negative zero into zero: -0.4 rounds to -0.0 and would otherwise show a
        // minus sign.
        return groupingLocale().toString(std::round(v) + 0.0, 'f', 0);
    }

    static double parse(const QString& text) {
        QString plain = text;
        // Separators are removed first because typing puts them in the wrong place: adding 5 to
        // "1,234" gives "1,2345", which must read as 12345.
        plain.remove(groupingLocale().groupSeparator());
        plain.remove(u' ');
        bool ok = false;
        const double v = QLocale().toDouble(plain, &ok);
        return ok && std::isfinite(v) ? v : 0;
    }
};

CalcEdit::CalcEdit(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
    InstallSpinButtonAccessibility();
    d->edit = new QLineEdit(this);
    d->edit->setValidator(new WholeNumberValidator(d->edit));
    d->edit->setText(Private::format(0));
    d->edit->installEventFilter(this);
    setFocusProxy(d->edit);
    setFocusPolicy(Qt::StrongFocus);

    d->button = new QToolButton(d->edit);
    d->button->setIcon(calculatorIcon());
    d->button->setIconSize(QSize(12, 12));
    d->button->setToolTip(tr("Open Calculator"));
    d->button->setFocusPolicy(Qt::NoFocus);
    d->button->setCursor(Qt::ArrowCursor);
    d->edit->setTextMargins(0, 0, ButtonWidth, 0);

    // A screen reader hears the spin button's value change, typed or put in.
    connect(d->edit, &QLineEdit::textChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent valueChanged(this, Private::parse(d->edit->text()));
            QAccessible::updateAccessibility(&valueChanged);
        }
    });
    connect(d->edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const double v = Private::parse(text);
        if (v != d->value) {
            d->value = v;
            emit changed();
        }
    });
    connect(d->button, &QToolButton::clicked, this, [this] {
        CalculatorDialog dialog(this);
        dialog.setCaption(tr("Calculator"));
        dialog.setHelpButtonShown(false);
        dialog.setValue(d->value);
        const int w = std::max(width(), MinimumPopupWidth);
        QPoint at = mapToGlobal(QPoint(width() - w, height()));
        if (const QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w)));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - 200)));
        }
        dialog.setPlacement(at.x(), at.y(), w);
        if (dialog.exec() == QDialog::Accepted)
            setValue(dialog.value());
        d->edit->setFocus(Qt::OtherFocusReason);
    });

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
}

CalcEdit::~CalcEdit() {
    // The base destructor takes the focus out of the line edit; nothing of
    // this box may answer once its own state is gone.
    d->edit->removeEventFilter(this);
    for (QObject* source : {static_cast<QObject*>(d->edit), static_cast<QObject*>(d->button)})
        disconnect(source, nullptr, this, nullptr);
}

void CalcEdit::setValue(double v) {
    // The edit holds whole numbers, so a value put in keeps only what shows.
    v = std::isfinite(v) ? std::round(v) + 0.0 : 0.0;
    const QString text = Private::format(v);
    // Text and d->value are both updated before changed() goes out, so a slot reads a consistent
    // pair. Putting in 1234.5 stores 1235.
    if (text != d->edit->text())
        d->edit->setText(text);
    if (v != d->value) {
        d->value = v;
        emit changed();
    }
}

double CalcEdit::value() const {
    return d->value;
}
QString CalcEdit::text() const {
    return d->edit->text();
}
QLineEdit* CalcEdit::lineEdit() const {
    return d->edit;
}
QToolButton* CalcEdit::calculatorButton() const {
    return d->button;
}

QSize CalcEdit::sizeHint() const {
    const QSize hint = d->edit->sizeHint();
    return {hint.width() + ButtonWidth, hint.height()};
}

QSize CalcEdit::minimumSizeHint() const {
    const QSize hint = d->edit->minimumSizeHint();
    return {hint.width() + ButtonWidth, hint.height()};
}

bool CalcEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->edit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            const bool printable =
                !typed.isEmpty() && typed.front().isPrint() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            // Returning true swallows the key before the edit sees it. Shortcuts with Ctrl, Alt or
            // Meta pass, so pasted text is left to the validator.
            if (printable &&
                !std::all_of(typed.begin(), typed.end(), WholeNumberValidator::accepts)) {
                QApplication::beep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Typed text gets its grouping back once the user moves on.
            const QString text = Private::format(d->value);
            // An unchanged text is left alone, as setText() would clear the undo history and move
            // the cursor.
            if (text != d->edit->text())
                d->edit->setText(text);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalcEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->edit->setGeometry(rect());
    const int fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, d->edit);
    // In a very narrow edit the button takes at most half: 20 pixels of width give it 10. The text
    // margin is therefore set again to the width in use.
    const int bw = std::min(ButtonWidth, width() / 2);
    d->button->setGeometry(width() - fw - bw, fw, bw, std::max(0, height() - 2 * fw));
    d->edit->setTextMargins(0, 0, bw, 0);
}

} // namespace vantrel::ui
