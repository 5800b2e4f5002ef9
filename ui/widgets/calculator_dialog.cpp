#include "ui/widgets/calculator_dialog.h"

#include "ui/widgets/fonts.h"

#include "engine/calculator.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <type_traits>

namespace vantrel::ui {

namespace {

constexpr int DialogHeight = 200;
constexpr int DefaultWidth = 275;

} // namespace

struct CalculatorDialog::Private {
    QLineEdit* display = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
    double value = 0;
    bool placed = false;
    int left = 0;
    int top = 0;
    int width = DefaultWidth;

    QString decimalPoint() const { return QLocale().decimalPoint(); }

    // The arithmetic and the number shown; the display copies its text.
    TCalculator calc{decimalPoint().toStdString()};

    void showDisplay() { display->setText(QString::fromStdString(calc.Display())); }

    // Runs one step of the calculation and shows where it left the display;
    // a step that gives no number (a division by zero) clears and beeps.
    template <typename Step> void run(Step step) {
        if constexpr (std::is_same_v<decltype(step()), bool>) {
            if (!step())
                QApplication::beep();
        } else {
            step();
        }
        showDisplay();
    }

    void reset() {
        calc = TCalculator(decimalPoint().toStdString());
        calc.Start(value);
        showDisplay();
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
    d->display->setReadOnly(true);
    d->display->setFocusPolicy(Qt::NoFocus);
    d->display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->display->setFont(LucidaConsole(16));
    d->display->setText(QStringLiteral("0"));
    grid->addWidget(d->display, 0, 0, 1, 5);

    auto makeButton = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(20, 18);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return b;
    };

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
            QString text = QString::fromUtf8(k.text);
            if (k.action == u'.')
                text = d->decimalPoint();
            QPushButton* b = makeButton(text, k.name);
            const QChar action = k.action;
            connect(b, &QPushButton::clicked, this, [this, action] { press(action); });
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
    d->value = v;
}
double CalculatorDialog::value() const {
    return d->value;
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
    if (result == Accepted)
        d->value = d->calc.Value();
    return result;
}

// One key of the calculator, as its button names it: a digit, the point,
// an operator, '=', 'c' (clear all), 'e' (clear entry), 'b' (backspace) or
// 'n' (negate).
void CalculatorDialog::press(QChar key) {
    TCalculator& calc = d->calc;
    const char c = key.toLatin1();
    switch (c) {
    case '.':
        d->run([&] { calc.Point(); });
        break;
    case '+':
    case '-':
    case '*':
    case '/':
        d->run([&] { return calc.Operation(c); });
        break;
    case '=':
        d->run([&] { return calc.Equals(); });
        break;
    case 'c':
        d->run([&] { calc.ClearAll(); });
        break;
    case 'e':
        d->run([&] { calc.ClearEntry(); });
        break;
    case 'b':
        d->run([&] { calc.Backspace(); });
        break;
    case 'n':
        d->run([&] { calc.Negate(); });
        break;
    default:
        if (c >= '0' && c <= '9')
            d->run([&] { calc.Digit(c); });
        break;
    }
}

void CalculatorDialog::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.front() : QChar();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter finishes a pending operation first; a second Enter answers OK.
        if (d->calc.Pending())
            press(u'=');
        else
            accept();
        return;
    case Qt::Key_Backspace:
        press(u'b');
        return;
    case Qt::Key_Delete:
        press(u'e');
        return;
    case Qt::Key_F1:
        emit helpRequested();
        return;
    default:
        break;
    }
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=') {
        press(c);
    } else if (c == u'.' || c == u',' || QString(c) == d->decimalPoint()) {
        press(u'.');
    } else if (c == u'x' || c == u'X') {
        press(u'*');
    } else if (c == u'c' || c == u'C') {
        press(u'c');
    } else {
        QDialog::keyPressEvent(event); // Escape cancels
    }
}

} // namespace vantrel::ui
