#include "ui/widgets/gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <mutex>

namespace vantrel::ui {

namespace {

class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(Gauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text t) const override {
        // The description repeats the value text for bridges that pass on
        // only the number of a value.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return gauge()->valueText();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast moves the pointer to the value interface's own base part; a plain this turned
        // into void* could point at the other base.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return gauge()->progress(); }
    void setCurrentValue(const QVariant&) override {} // shows a result, takes no input
    QVariant maximumValue() const override { return gauge()->maxValue(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    const Gauge* gauge() const { return static_cast<const Gauge*>(widget()); }
};

QAccessibleInterface* GaugeAccessibleFactory(const QString&, QObject* object) {
    if (auto* gauge = qobject_cast<Gauge*>(object))
        return new GaugeAccessible(gauge);
    return nullptr;
}

} // namespace

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(GaugeAccessibleFactory); });
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::setMaxValue(int v) {
    max_ = std::max(0, v);
    // Lowering the maximum pulls progress down with it: 80 of 100 becomes 50 when the maximum
    // drops to 50.
    progress_ = std::min(progress_, max_);
    update();
}

int Gauge::maxValue() const {
    return max_;
}

void Gauge::setProgress(int v) {
    v = std::clamp(v, 0, max_);
    if (v == progress_)
        return;
    // Stored before the events go out, as a listener may read the value back while handling them.
    progress_ = v;
    update();
    QAccessibleValueChangeEvent changed(this, v);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

int Gauge::progress() const {
    return progress_;
}

void Gauge::setForeColor(const QColor& c) {
    fore_ = c;
    update();
}

QColor Gauge::foreColor() const {
    return fore_;
}

void Gauge::setBackColor(const QColor& c) {
    back_ = c;
    update();
}

QColor Gauge::backColor() const {
    return back_;
}

void Gauge::setTextColors(const QColor& overBar, const QColor& overRest) {
    textOverBar_ = overBar;
    textOverRest_ = overRest;
    update();
}

QColor Gauge::textColorOverBar() const {
    return textOverBar_.isValid() ? textOverBar_ : back_;
}

QColor Gauge::textColorOverRest() const {
    return textOverRest_.isValid() ? textOverRest_ : fore_;
}

void Gauge::setShowText(bool on) {
    showText_ = on;
    update();
}

bool Gauge::showText() const {
    return showText_;
}

QString Gauge::percentText() const {
    // Widened before multiplying, as progress times 100 leaves the int range above about 21
    // million. A zero maximum gives 0% and no division.
    const qint64 percent = max_ > 0 ? static_cast<qint64>(progress_) * 100 / max_ : 0;
    return QString::number(percent) + u'%';
}

void Gauge::setDescriber(Describer describer) {
    describer_ = std::move(describer);
}

QString Gauge::valueText() const {
    return describer_ ? describer_(progress_) : percentText();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    const int barWidth =
        max_ > 0 ? static_cast<int>(static_cast<qint64>(all.width()) * progress_ / max_) : 0;
    const QRect bar(all.left(), all.top(), barWidth, all.height());
    const QRect rest(all.left() + barWidth, all.top(), all.width() - barWidth, all.height());
    p.fillRect(all, back_);
    p.fillRect(bar, fore_);
    if (!showText_)
        return;

    // The text changes colour where the bar passes under it, so it reads on
    // both parts of the gauge.
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QString text = percentText();
    p.setClipRect(bar);
    p.setPen(textColorOverBar());
    p.drawText(all, Qt::AlignCenter, text);
    p.setClipRect(rest);
    p.setPen(textColorOverRest());
    p.drawText(all, Qt::AlignCenter, text);
}

} // namespace vantrel::ui
