#include "ui/result_display.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>

#include <utility>

#include "engine/colours.h"
#include "engine/constants.h"
#include "engine/precision.h"
#include "ui/accessibility.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"

namespace vantrel::ui {

namespace {

// The gauge's range while there are no results; ShowUnguarded replaces it as soon as the texts
// carry a maximum.
constexpr int GaugeFullScale = static_cast<int>(TotalMuxRateKbps);

// Returns the control with its own type, so that creating, placing and storing it fit in one
// expression.
template <typename T> T* PlacedResult(T* control, std::string_view name) {
    Place(control, MainWindowRow(name));
    return control;
}

QLabel* ResultLabel(QWidget* parent, std::string_view name) {
    return MakeLabel(parent, MainWindowRow(name));
}

QLabel* ResultField(QWidget* parent, std::string_view name) {
    auto* l = PlacedResult(new QLabel(parent), name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

LedNumber* ResultLed(QWidget* parent, std::string_view name) {
    auto* led = PlacedResult(new LedNumber(parent), name);
    led->setSunken(true);
    return led;
}

} // namespace

// `state` is kept by reference and must outlive the display. The controls belong to `frame`
// through Qt's parent rule; the pointers kept here don't own them.
TResultDisplay::TResultDisplay(QWidget* frame, const TCalcState& state, TResultWindow window)
    : state_(state), window_(std::move(window)) {
    QWidget* g = frame;

    ResultLabel(g, "Label24");
    sEdit1_ = ResultField(g, "SEdit1");
    puLabel_ = ResultLabel(g, "PULabel");
    sEdit4_ = ResultField(g, "SEdit4");
    ResultLabel(g, "Label31");
    sEdit5_ = ResultField(g, "SEdit5");
    sEdit3_ = ResultField(g, "SEdit3");

    // Sized to its text whenever the text changes.
    staticText1_ = PlacedResult(new QLabel(g), "StaticText1");
    staticText1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    staticText1_->setLineWidth(1);

    ResultLabel(g, "Label29");
    constantBitrate_ = ResultLed(g, "ConstantBitrate");

    // Shown for variable bitrate, over the constant-rate display.
    vbrPanel_ = PlacedResult(new QFrame(g), "VBRPanel");
    // A plain frame paints no background of its own, so without the fill the constant-rate LED
    // beneath would show through.
    vbrPanel_->setAutoFillBackground(true);
    // These labels and the three LEDs are children of the panel, so ShowRateRange shows or hides
    // them together with it.
    for (const char* name : {"Label40", "Label41", "Label42", "Label43"})
        ResultLabel(vbrPanel_, name);
    minimumBitrate_ = ResultLed(vbrPanel_, "MinimumBitrate");
    averageBitrate_ = ResultLed(vbrPanel_, "AverageBitrate");
    maximumBitrate_ = ResultLed(vbrPanel_, "MaximumBitrate");
    vbrPanel_->hide();

    gauge1_ = PlacedResult(new Gauge(g), "Gauge1");
    gauge1_->setBackColor(QColor(0x00, 0x00, 0xFF));

    // The same two handlers serve both ends of the range.
    for (LedNumber* led : {minimumBitrate_, maximumBitrate_}) {
        // `led` is captured by value, so each connection reports its own display. The average and
        // constant LEDs are not connected.
        QObject::connect(led, &LedNumber::mouseDown, &connections_,
                         [this, led] { ledMouseDown(led); });
        QObject::connect(led, &LedNumber::mouseUp, &connections_, [this] { ledMouseUp(); });
    }
}

// Keeps the hint in two forms: for "a\r\nb" the property holds the text unchanged for HintOf,
// while the tooltip gets "a\nb". An empty text clears both, which ShowNoResults relies on.
void TResultDisplay::setHint(QWidget* control, const std::string& crlfText) {
    const QString hint = QString::fromStdString(crlfText);
    control->setProperty("Hint", hint);
    QString shown = hint;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    control->setToolTip(shown);
}

QString TResultDisplay::HintOf(const QWidget* control) {
    return control->property("Hint").toString();
}

void TResultDisplay::ShowCapacity(const QString& text) {
    sEdit1_->setText(text);
}

void TResultDisplay::ShowRateRange(bool shown) {
    vbrPanel_->setVisible(shown);
}

void TResultDisplay::showUsageState(TColour state) {
    // The box rests on the frame behind it; a state fills it.
    const TBoxColours look =
        StateBoxColours(state, sEdit4_->parentWidget()->palette().color(QPalette::Window));
    QPalette pal = sEdit4_->palette();
    pal.setColor(QPalette::Window, look.Base);
    pal.setColor(QPalette::WindowText, look.Text);
    sEdit4_->setPalette(pal);
    sEdit4_->setAutoFillBackground(state != TColour::Black);
}

void TResultDisplay::showGaugeColour(TColour band) {
    // The percentage keeps the gauge's inverted colours where they read,
    // else the least change of them that does (teal and blue, say).
    const QColor bar = ToQColor(band);
    const QColor back = gauge1_->backColor();
    gauge1_->setForeColor(bar);
    gauge1_->setTextColors(ReadableOn(back, bar), ReadableOn(bar, back));
}

void TResultDisplay::ShowHeader(const TResultTexts& t) {
    if (t.CapacityHint)
        setHint(sEdit1_, *t.CapacityHint);
    if (t.AudioBytesHint)
        setHint(sEdit3_, *t.AudioBytesHint);
    if (t.UsageHint) {
        usageHint_ = *t.UsageHint;
        setHint(sEdit4_, usageHint_);
    }
    if (t.VideoBytesHint)
        setHint(sEdit5_, *t.VideoBytesHint);
    if (t.Caption)
        window_.ShowCaption(QString::fromStdString(*t.Caption));
}

void TResultDisplay::ShowStorage(const TResultTexts& t) {
    if (t.CapacityHint)
        setHint(sEdit1_, *t.CapacityHint);
    // The nested recalculation has shown its own figures when this call returns; the lines below
    // then write the values in `t` over them.
    if (t.SubtitleStreamCount)
        window_.RaiseSubtitleStreams(*t.SubtitleStreamCount);
    if (t.AudioBytesText)
        sEdit3_->setText(QString::fromStdString(*t.AudioBytesText));
    if (t.AudioBytesHint)
        setHint(sEdit3_, *t.AudioBytesHint);
    if (t.ReserveText) {
        staticText1_->setText(QString::fromStdString(*t.ReserveText));
        // The label sits in no Qt layout, so it keeps its old size until told to fit the new text.
        staticText1_->adjustSize();
    }
}

void TResultDisplay::ShowRates(const TResultTexts& t) {
    // Value, enabled state and colour are independent: an update may carry just one of them, and
    // the LED keeps the rest.
    const auto applyLed = [](LedNumber* led, const TLedUpdate& u) {
        if (u.Value)
            led->setValue(*u.Value);
        if (u.Enabled)
            led->setEnabled(*u.Enabled);
        if (u.Colour)
            led->setActiveColor(ToQColor(*u.Colour));
    };
    applyLed(constantBitrate_, t.ConstantBitrate);
    applyLed(averageBitrate_, t.AverageBitrate);
    applyLed(minimumBitrate_, t.MinimumBitrate);
    applyLed(maximumBitrate_, t.MaximumBitrate);
    if (t.FineTuneEnabled)
        window_.EnableFineTune(*t.FineTuneEnabled);
    if (t.GaugeShowText)
        gauge1_->setShowText(*t.GaugeShowText);
    if (t.Tuner != TTunerAction::Keep)
        window_.FineTune(t.Tuner);

    if (t.UsageLabel)
        SetRightAnchoredText(puLabel_, QString::fromStdString(*t.UsageLabel));
}

void TResultDisplay::ShowUnguarded(const TResultTexts& t) {
    if (t.UsageLabel)
        SetRightAnchoredText(puLabel_, QString::fromStdString(*t.UsageLabel));

    if (t.UsageState)
        showUsageState(*t.UsageState);
    if (t.UsageText)
        sEdit4_->setText(QString::fromStdString(*t.UsageText));
    if (t.UsageHint)
        usageHint_ = *t.UsageHint;
    if (t.UsageWarning && *t.UsageWarning != usageWarning_) {
        usageWarning_ = *t.UsageWarning;
        SetSpokenWarning(sEdit4_, QString::fromStdString(usageWarning_));
    }
    if (t.UsageHint || t.UsageWarning)
        setHint(sEdit4_, UsageHintWithWarning(usageHint_, usageWarning_));
    if (t.VideoBytesText)
        sEdit5_->setText(QString::fromStdString(*t.VideoBytesText));
    if (t.VideoBytesHint)
        setHint(sEdit5_, *t.VideoBytesHint);

    if (t.GaugeMaxValue)
        gauge1_->setMaxValue(*t.GaugeMaxValue);
    if (t.GaugeProgress)
        gauge1_->setProgress(*t.GaugeProgress);
    gauge1_->repaint();
    // Pending input runs here; a change waiting in the queue recalculates
    // in full before the colour and the button below, which therefore read
    // the state afresh. Only from the outermost display: one nested here
    // would take the next key of a backlog one level deeper again, until a
    // held key's repeats overflow the stack.
    static bool pumping = false;
    if (!pumping) {
        pumping = true;
        QCoreApplication::processEvents();
        pumping = false;
    }
    if (const auto colour = QualityBandColour(state_.RecommendedBitrate))
        showGaugeColour(*colour);

    window_.EnableCapacityCalculator(window_.UserDefinedTarget());
}

void TResultDisplay::ShowNoResults() {
    for (QLabel* field : {sEdit1_, sEdit5_, sEdit4_, sEdit3_, staticText1_}) {
        field->clear();
        setHint(field, {});
    }
    staticText1_->adjustSize();
    usageHint_.clear();
    usageWarning_.clear();
    SetSpokenWarning(sEdit4_, {});
    showUsageState(TColour::Black);
    SetRightAnchoredText(puLabel_, QStringLiteral("Predicted Usage:"));
    for (LedNumber* led : {averageBitrate_, constantBitrate_, minimumBitrate_, maximumBitrate_}) {
        led->setValue(0);
        led->setActiveColor(ToQColor(TColour::Lime));
        led->setEnabled(false);
    }
    window_.EnableFineTune(false);
    gauge1_->setMaxValue(GaugeFullScale);
    gauge1_->setProgress(0);
    showGaugeColour(TColour::Red);
    gauge1_->setShowText(false);
    window_.EnableCapacityCalculator(false);
}

void TResultDisplay::ledMouseDown(const LedNumber* led) {
    gauge1_->setProgress(led->value());
}

// Reads the rate at the moment of release, so a recalculation during the press is reflected and
// the figure from before the press is not brought back.
void TResultDisplay::ledMouseUp() {
    gauge1_->setProgress(Low32(Trunc64(state_.RecommendedBitrate)));
}

} // namespace vantrel::ui
