/*
 * Runs a left-to-right calculator whose current number lives in the display text. Buttons and keys
 * end in the same Private methods: digits, point and backspace edit the entry, while an operator
 * or = folds the shown number into the accumulator through apply(). exec() starts each run from
 * the stored value and writes the shown number back on acceptance alone, so a cancelled run leaves
 * the value as it was.
 */
#include "ui/widgets/calculator_dialog.h"

#include "ui/widgets/fonts.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {

constexpr int DialogHeight = 200;
constexpr int DefaultWidth = 275;
// Longest entry the display takes; more digits than a double holds are noise.
constexpr int MaxEntryLength = 20;

} // namespace

struct CalculatorDialog::Private {
    QLineEdit* display = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
    double value = 0;
    int decimals = 0;
    bool placed = false;
    int left = 0;
    int top = 0;
    int width = DefaultWidth;

    // Running calculation: the left operand, the operator waiting for its
    // right operand, and whether the display holds an entry being typed.
    double accumulator = 0;
    // Null means that no operator is waiting.
    QChar pending;
    bool entering = false;

    QString decimalPoint() const { return QLocale().decimalPoint(); }

    QString format(double v) const {
        if (!std::isfinite(v))
            v = 0;
        QLocale loc = QLocale();
        // Without group separators, digit() can append to the text and shown() can read it back.
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        if (decimals <= 0)
            return loc.toString(std::round(v) + 0.0, 'f', 0);
        // Anything that would round to zero becomes plain zero, so no "-0.00" shows: with 2
        // decimals the limit is 0.005, and -0.004 gives 0.00.
        if (std::abs(v) < 0.5 * std::pow(10.0, -decimals))
            v = 0;
        return loc.toString(v, 'f', decimals);
    }

    // Reads back what the user sees, already rounded to the chosen decimals. Text that is no
    // number counts as 0.
    double shown() const {
        bool read = false;
        const double v = QLocale().toDouble(display->text(), &read);
        return read && std::isfinite(v) ? v : 0;
    }

    void showNumber(double v) { display->setText(format(v)); }

    void reset() {
        accumulator = 0;
        pending = QChar();
        // With entering off, the first digit replaces the starting value instead of extending it.
        entering = false;
        showNumber(value);
    }

    // Starts a new entry unless one is being typed. A lone zero is replaced, so 0 then 7 gives "7"
    // and "-0" then 7 gives "-7".
    void digit(QChar c) {
        QString text = entering ? display->text() : QString();
        entering = true;
        if (text == u'0')
            text.clear();
        else if (text == QStringLiteral("-0"))
            text = QStringLiteral("-");
        // The limit counts the sign and the decimal point too; further digits are ignored.
        if (text.size() >= MaxEntryLength)
            return;
        display->setText(text + c);
    }

    // A fresh entry begins as "0" plus the point, and a second point in the same entry is ignored.
    void point() {
        QString text = entering ? display->text() : QStringLiteral("0");
        entering = true;
        if (!text.contains(decimalPoint()))
            text += decimalPoint();
        display->setText(text);
    }

    // Works on a typed entry and leaves results alone. Deleting from "-5" gives "0" rather than a
    // lone minus.
    void backspace() {
        if (!entering)
            return;
        QString text = display->text();
        text.chop(1);
        if (text.isEmpty() || text == u'-')
            text = QStringLiteral("0");
        display->setText(text);
    }

    // Keeps the accumulator and the waiting operator: 5 + 3, CE, 2 = gives 7. As entering goes
    // off, an operator pressed right after CE replaces the waiting one instead of using the 0.
    void clearEntry() {
        display->setText(QStringLiteral("0"));
        entering = false;
    }

    void clearAll() {
        accumulator = 0;
        pending = QChar();
        clearEntry();
    }

    // A typed entry has its sign changed as text, which keeps unfinished forms such as "1." or "0"
    // intact; a result goes through the number and is formatted again.
    void negate() {
        if (entering) {
            QString text = display->text();
            if (text.startsWith(u'-'))
                text.remove(0, 1);
            else
                text.prepend(u'-');
            display->setText(text);
        } else {
            showNumber(-shown());
        }
    }

    // Applies the waiting operator; false when it would divide by zero.
    bool apply(double rhs) {
        switch (pending.unicode()) {
        case '+':
            accumulator += rhs;
            break;
        case '-':
            accumulator -= rhs;
            break;
        case '*':
            accumulator *= rhs;
            break;
        case '/':
            // Leaves before the accumulator changes; both callers then reset the whole
            // calculation.
            if (rhs == 0)
                return false;
            accumulator /= rhs;
            break;
        default:
            // With no operator waiting, the number simply becomes the left operand.
            accumulator = rhs;
            break;
        }
        return true;
    }

    // Folds the waiting operation first, so 2 + 3 * 4 = runs as 5 * 4 and gives 20. If an operator
    // waits and nothing was typed since, the new one just replaces it.
    void operation(QChar op) {
        if (pending.isNull() || entering) {
            if (!apply(shown())) {
                divisionByZero();
                return;
            }
            // With 0 decimals, 7 / 2 shows 3.5 as 4, and a following * 2 gives 8.
            showNumber(accumulator);
            // Later steps go on with the number as shown.
            accumulator = shown();
        }
        pending = op;
        entering = false;
    }

    // Without a waiting operator the entry stays open for more digits. If no second number was
    // typed, the shown one is used, so 6 + = gives 12.
    void equals() {
        if (pending.isNull())
            return;
        if (!apply(shown())) {
            divisionByZero();
            return;
        }
        showNumber(accumulator);
        pending = QChar();
        entering = false;
    }

    void divisionByZero() {
        QApplication::beep();
        clearAll();
    }
};

CalculatorDialog::CalculatorDialog(QWidget* parent)
    : QDialog(parent), d(std::make_unique<Private>()) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MsSansSerif(11));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(3);

    d->display = new QLineEdit(this);
    d->display->setObjectName(QStringLiteral("display"));
    // Read-only and without focus, the display changes only through setText(), and the keys stay
    // with the dialog.
    d->display->setReadOnly(true);
    d->display->setFocusPolicy(Qt::NoFocus);
    d->display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->display->setFont(LucidaConsole(16));
    d->display->setText(QStringLiteral("0"));
    grid->addWidget(d->display, 0, 0, 1, 5);

    auto makeButton = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without focus on the buttons, keyPressEvent() receives the typing and Space cannot press
        // one of them by accident.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(20, 18);
        // Ignoring the size hints lets the grid shape the buttons, whatever the length of their
        // captions.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return b;
    };

    // The caption is separate from the action, so a key can show a proper division sign while
    // operation() gets '/'. Digits and operators stand for themselves as actions.
    struct Key {
        const char* text;
        const char* name;
        QChar action;
    };
    // 'c' clears all, 'e' clears the entry, 'b' is backspace, 'n' negates.
    const Key keys[4][5] = {
        {{"7", "key7", u'7'},
         {"8", "key8", u'8'},
         {"9", "key9", u'9'},
         {"\u00f7", "keyDivide", u'/'},
         {"C", "keyClear", u'c'}},
        {{"4", "key4", u'4'},
         {"5", "key5", u'5'},
         {"6", "key6", u'6'},
         {"\u00d7", "keyMultiply", u'*'},
         {"CE", "keyClearEntry", u'e'}},
        {{"1", "key1", u'1'},
         {"2", "key2", u'2'},
         {"3", "key3", u'3'},
         {"\u2212", "keyMinus", u'-'},
         {"\u2190", "keyBackspace", u'b'}},
        {{"0", "key0", u'0'},
         {"\u00b1", "keyNegate", u'n'},
         {".", "keyPoint", u'.'},
         {"+", "keyPlus", u'+'},
         {"=", "keyEquals", u'='}},
    };
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            const Key& k = keys[row][col];
            // The point key shows the locale's decimal sign, which is what point() inserts, while
            // its action stays '.'.
            QString text = QString::fromUtf8(k.text);
            if (k.action == u'.')
                text = d->decimalPoint();
            QPushButton* b = makeButton(text, k.name);
            // Copied for the lambda, because the key table is gone once the constructor returns.
            const QChar action = k.action;
            connect(b, &QPushButton::clicked, this, [this, action] {
                switch (action.unicode()) {
                case '.':
                    d->point();
                    break;
                case '+':
                case '-':
                case '*':
                case '/':
                    d->operation(action);
                    break;
                case '=':
                    d->equals();
                    break;
                case 'c':
                    d->clearAll();
                    break;
                case 'e':
                    d->clearEntry();
                    break;
                case 'b':
                    d->backspace();
                    break;
                case 'n':
                    d->negate();
                    break;
                default:
                    d->digit(action);
                    break;
                }
            });
            grid->addWidget(b, row + 1, col);
        }
    }

    d->help = makeButton(tr("Help"), "helpButton");
    d->ok = makeButton(tr("OK"), "okButton");
    d->cancel = makeButton(tr("Cancel"), "cancelButton");
    grid->addWidget(d->help, 5, 0, 1, 1);
    grid->addWidget(d->ok, 5, 2, 1, 1);
    grid->addWidget(d->cancel, 5, 3, 1, 2);
    connect(d->help, &QPushButton::clicked, this, &CalculatorDialog::helpRequested);
    connect(d->ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->cancel, &QPushButton::clicked, this, &QDialog::reject);

    grid->setRowMinimumHeight(0, 24);
    for (int row = 1; row <= 5; ++row)
        grid->setRowStretch(row, 1);
    resize(DefaultWidth, DialogHeight);
}

// Out of line, where Private is complete.
CalculatorDialog::~CalculatorDialog() = default;

void CalculatorDialog::setValue(double v) {
    // Stored only; the display takes it up at the next exec().
    d->value = v;
}
double CalculatorDialog::value() const {
    return d->value;
}
void CalculatorDialog::setDecimals(int places) {
    // Does not reformat a number already on display.
    d->decimals = std::clamp(places, 0, 15);
}
int CalculatorDialog::decimals() const {
    return d->decimals;
}
void CalculatorDialog::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void CalculatorDialog::setPlacement(int left, int top, int width) {
    // Takes effect in exec() and stays in force for later runs.
    d->placed = true;
    d->left = left;
    d->top = top;
    d->width = width;
}

void CalculatorDialog::setHelpButtonShown(bool on) {
    d->help->setVisible(on);
}

QLineEdit* CalculatorDialog::display() const {
    return d->display;
}

int CalculatorDialog::exec() {
    d->reset();
    if (d->placed) {
        resize(d->width, DialogHeight);
        move(d->left, d->top);
    }
    const int result = QDialog::exec();
    // Takes the number on display without finishing a waiting operation: clicking OK after 5 + 3
    // returns 3.
    if (result == Accepted)
        d->value = d->shown();
    return result;
}

void CalculatorDialog::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Keys that give no text or several characters leave c null, which matches none of the tests
    // below and ends in the base class.
    const QChar c = text.size() == 1 ? text.front() : QChar();
    // These keys are sorted out by code first, since some of them also carry a control character
    // as text.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter finishes a pending operation first; a second Enter answers OK.
        if (!d->pending.isNull())
            d->equals();
        else
            accept();
        return;
    case Qt::Key_Backspace:
        d->backspace();
        return;
    case Qt::Key_Delete:
        d->clearEntry();
        return;
    case Qt::Key_F1:
        emit helpRequested();
        return;
    default:
        break;
    }
    if (c >= u'0' && c <= u'9') {
        d->digit(c);
    } else if (c == u'.' || c == u',' || QString(c) == d->decimalPoint()) {
        // Both '.' and ',' are taken whatever the locale, and point() inserts the locale's own
        // sign.
        d->point();
    } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
        d->operation(c);
    } else if (c == u'x' || c == u'X') {
        d->operation(u'*');
    } else if (c == u'=') {
        d->equals();
    } else if (c == u'c' || c == u'C') {
        d->clearAll();
    } else {
        QDialog::keyPressEvent(event); // Escape cancels
    }
}

} // namespace vantrel::ui
