#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/result_texts.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

// The property that marks a label as a result box and holds its caption.
constexpr char CaptionProperty[] = "spokenCaption";
// The warning a result box's figure carries, said after it.
constexpr char WarningProperty[] = "spokenWarning";

// A result box: static text whose name is its caption and current figure.
// QLabel announces a name change whenever its text changes, so a new figure
// is announced and an unchanged one is not.
class ResultBoxAccessible : public QAccessibleWidget {
public:
    explicit ResultBoxAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name) {
            const QString caption = label->property(CaptionProperty).toString();
            const QString figure = label->text().trimmed();
            const QString warning = label->property(WarningProperty).toString();
            QString name = figure.isEmpty() ? caption : caption + QStringLiteral(": ") + figure;
            if (!warning.isEmpty())
                name += QStringLiteral(". ") + warning;
            return name;
        }
        if (t == QAccessible::Value)
            return label->text().trimmed();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ResultBoxFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(CaptionProperty).isValid())
        return new ResultBoxAccessible(label);
    return nullptr;
}

QWidget* Find(QWidget* window, std::string_view name) {
    const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    if (window->objectName() == key)
        return window;
    if (auto* w = window->findChild<QWidget*>(key))
        return w;
    throw std::out_of_range("no control named " + std::string(name));
}

// The announcements held by the batches of the current user action.
struct THeld {
    QPointer<QObject> Object;
    QAccessible::Event Type;
    QVariant Value; // the last value of a value change
};

struct TBatchState {
    int Depth = 0;           // batches alive
    bool Collecting = false; // our handler is installed
    bool FlushPosted = false;
    QAccessible::UpdateHandler Previous = nullptr;
    std::vector<THeld> Held;
};

TBatchState& Batch() {
    static TBatchState state;
    return state;
}

bool IsFigureChange(const QAccessibleEvent* event) {
    const QAccessible::Event t = event->type();
    return (t == QAccessible::NameChanged || t == QAccessible::ValueChanged ||
            t == QAccessible::DescriptionChanged) &&
           event->object() && event->child() < 0;
}

void Collect(QAccessibleEvent* event);

// Sends an event past the collector to whoever handled events before it:
// another handler, or the platform's bridge to the screen readers.
void Forward(QAccessibleEvent* event) {
    QAccessible::installUpdateHandler(Batch().Previous);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(Collect);
}

void Collect(QAccessibleEvent* event) {
    if (!IsFigureChange(event)) {
        Forward(event);
        return;
    }
    std::vector<THeld>& held = Batch().Held;
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    for (THeld& h : held) {
        if (h.Object == event->object() && h.Type == event->type()) {
            h.Value = value;
            return;
        }
    }
    held.push_back({event->object(), event->type(), value});
}

} // namespace

TAnnouncementBatch::TAnnouncementBatch() : counted_(QAccessible::isActive()) {
    if (!counted_)
        return;
    TBatchState& state = Batch();
    ++state.Depth;
    if (!state.Collecting) {
        state.Collecting = true;
        state.Previous = QAccessible::installUpdateHandler(Collect);
    }
}

TAnnouncementBatch::~TAnnouncementBatch() {
    if (!counted_)
        return;
    TBatchState& state = Batch();
    if (--state.Depth > 0 || state.FlushPosted)
        return;
    // The rest of the action (the handler that recalculated, more
    // recalculations after it) runs before the event loop comes back.
    state.FlushPosted = true;
    QMetaObject::invokeMethod(qApp, &SendHeldAnnouncements, Qt::QueuedConnection);
}

void SendHeldAnnouncements() {
    TBatchState& state = Batch();
    state.FlushPosted = false;
    // A flush posted by an earlier batch of this action, reached from the
    // event loop run inside a later one: that one posts its own.
    if (state.Depth > 0 || !state.Collecting)
        return;
    state.Collecting = false;
    // Someone else's handler installed meanwhile stays.
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(state.Previous);
    if (current != Collect)
        QAccessible::installUpdateHandler(current);
    state.Previous = nullptr;
    const std::vector<THeld> held = std::move(state.Held);
    state.Held.clear();
    for (const THeld& h : held) {
        if (!h.Object)
            continue;
        if (h.Type == QAccessible::ValueChanged) {
            QAccessibleValueChangeEvent event(h.Object, h.Value);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleEvent event(h.Object, h.Type);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void SetSpokenWarning(QLabel* box, const QString& warning) {
    if (box->property(WarningProperty).toString() == warning)
        return;
    box->setProperty(WarningProperty, warning);
    // Heard with the figure, as a change of the box's name.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(box, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void NameControls(QWidget* window, std::span<const TControlRow> rows) {
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(ResultBoxFactory); });

    for (const TControlRow& row : rows) {
        const TAbout& about = row.About;
        if (!about.Spoken && about.Buddy.empty())
            continue;
        QWidget* w = Find(window, row.Name);
        if (!about.Buddy.empty()) {
            if (auto* label = qobject_cast<QLabel*>(Find(window, about.Buddy)))
                label->setBuddy(w);
        }
        if (!about.Spoken)
            continue;
        const QString text = QString::fromUtf8(about.Spoken);
        switch (about.Speech) {
        case TSpoken::Caption:
            w->setProperty(CaptionProperty, text);
            break;
        case TSpoken::Led:
            w->setAccessibleName(text);
            if (auto* led = qobject_cast<LedNumber*>(w))
                led->setUnit(QStringLiteral("kbit/s"));
            break;
        case TSpoken::Name:
            w->setAccessibleName(text);
            // The focus lands on the text field inside a spin edit, a
            // calculator edit or an editable list: it carries the name too.
            QLineEdit* inner = nullptr;
            if (auto* spin = qobject_cast<SpinEdit*>(w))
                inner = spin->lineEdit();
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                inner = combo->lineEdit();
            else if (auto* calc = qobject_cast<CalcEdit*>(w))
                inner = calc->lineEdit();
            if (inner)
                inner->setAccessibleName(text);
            break;
        }
    }
}

void NameMainWindow(TForm1& main) {
    NameControls(&main, TForm1::Layout());
    main.Results().Gauge1()->setDescriber([](int progress) {
        const std::string_view band = QualityBandName(progress);
        QString text = QString::number(progress) + QStringLiteral(" kbit/s");
        if (!band.empty())
            text += QStringLiteral(", ") + FromStd(band);
        return text;
    });
}

} // namespace vantrel::ui
