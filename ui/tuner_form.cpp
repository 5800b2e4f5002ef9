#include "ui/tuner_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "engine/precision.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

// Outer widths of the two layouts, and the border the design counts in them:
// the client area is the outer width less that border.
constexpr int ConstantWidth = 352;
constexpr int VariableWidth = 466;
constexpr int DesignBorder = 8;
constexpr int ClientHeight = 74;
constexpr int TopBelowMain = 163;
// The constant layout moves everything right of the VBR displays this far left.
constexpr int ConstantShift = 114;

// The size boxes rest on the window's face.
QColor SizeBoxFace(const QWidget* w) {
    return w->palette().color(QPalette::Button);
}

// The window as designed, in its variable-bitrate layout: every control and
// label with its place, size and caption, and what it means to its user.
// clang-format off
constexpr TControlRow Layout[] = {
    // name                    left  top wide high caption              look
    {"MinimumBitRate",            4,   1,  84,  35, "", TLook::Plain,
        {.Spoken = "Minimum bitrate", .Speech = TSpoken::Led}},
    {"MaximumBitRate",            4,  37,  84,  35, "", TLook::Plain,
        {.Spoken = "Maximum bitrate", .Speech = TSpoken::Led}},
    {"CVButton",                118,   0, 113,  20, "C / V",               TLook::Plain,
        {.Hint = "Toggle between Constant and \nVariable Bitrate.", .HintSilent = true,
         .Spoken = "Toggle constant / variable bitrate", .Tab = 5}},
    {"ConstantBitRate",         118,  19,  84,  35, "", TLook::Plain,
        {.Hint = "Average/Constant Bitrate\nin Kilobits per second",
         .Spoken = "Average/constant bitrate", .Speech = TSpoken::Led}},
    {"VideoBitRate",            200,  20,  31,  32, "", TLook::Plain,
        {.Hint = "Increment/Decrement Bitrate\nin 8 Kilobit per seccond steps", .HintSilent = true,
         .Spoken = "Video bitrate: kbit/s", .Tab = 1}},
    {"Label1",                  236,   6,  78,  65, "={"},
    {"VideoBytes",              312,   2, 121,  21, "", TLook::Plain,
        {.Spoken = "Video storage: bytes", .Buddy = "Label2", .Tab = 2}},
    {"VideoKBytes",             312,  26, 121,  21, "", TLook::Plain,
        {.Spoken = "Video storage: KB", .Buddy = "Label3", .Tab = 3}},
    {"VideoMBytes",             312,  50, 121,  21, "", TLook::Plain,
        {.Spoken = "Video storage: MB", .Buddy = "Label4", .Tab = 4}},
    {"Label2",                  438,   6,   7,  13, "&B"},
    {"Label3",                  438,  28,  14,  13, "&KB"},
    {"Label4",                  438,  52,  16,  13, "&MB"},
};
// clang-format on

const TControlRow& Row(std::string_view name) {
    return LayoutRow(Layout, name);
}

SpinEdit* SizeBox(QWidget* parent, std::string_view name) {
    auto* s = new SpinEdit(parent);
    Place(s, Row(name));
    s->setIncrement(1);
    // Sizes have no limits and may be typed with decimals; the window itself
    // puts in whole numbers.
    s->setUnlimited();
    s->setFractional(true);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s->setFont(LucidaConsole(12));
    s->setBaseColor(SizeBoxFace(s));
    return s;
}

LedNumber* Led(QWidget* parent, std::string_view name) {
    auto* led = new LedNumber(parent);
    Place(led, Row(name));
    led->setSunken(true);
    return led;
}

} // namespace

std::span<const TControlRow> TTunerForm::Layout() {
    return vantrel::ui::Layout;
}

TTunerForm::TTunerForm(TForm1& main, TCalcState& state)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      main_(main), state_(state) {
    setObjectName(QStringLiteral("TunerForm"));
    setWindowTitle(QStringLiteral("Fine-Tune Bitrate or Video Storage"));
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(VariableWidth - DesignBorder, ClientHeight);
    move(207, 121);

    MinimumBitRate = Led(this, "MinimumBitRate");
    MaximumBitRate = Led(this, "MaximumBitRate");

    CVButton = new QPushButton(QString::fromUtf8(Row("CVButton").Caption), this);
    Place(CVButton, Row("CVButton"));

    ConstantBitRate = Led(this, "ConstantBitRate");

    VideoBitRate = new SpinEdit(this);
    Place(VideoBitRate, Row("VideoBitRate"));
    VideoBitRate->setIncrement(8);
    VideoBitRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PaintBoxState(VideoBitRate,
                  StateBoxColours(TColour::Black, palette().color(QPalette::Highlight)));
    VideoBitRate->setFont(LucidaConsole(27));
    VideoBitRate->setValue(8888);
    // At rest the display shows the quantised value of the box.
    ConstantBitRate->setValue(Low32(QuantiseRate(VideoBitRate->value())));

    // Plain labels: through a picture the underlined mnemonics would come
    // out a pixel different from the window as it has always looked.
    Label1 = PlaceLabel(new QLabel(this), Row("Label1"));
    Label1->setFont(LucidaConsole(64));

    VideoBytes = SizeBox(this, "VideoBytes");
    VideoKBytes = SizeBox(this, "VideoKBytes");
    VideoMBytes = SizeBox(this, "VideoMBytes");
    Label2 = PlaceLabel(new QLabel(this), Row("Label2"));
    Label3 = PlaceLabel(new QLabel(this), Row("Label3"));
    Label4 = PlaceLabel(new QLabel(this), Row("Label4"));

    // The displays take no focus; the tab order runs rate, sizes, button.
    for (LedNumber* led : {MinimumBitRate, MaximumBitRate, ConstantBitRate})
        led->setFocusPolicy(Qt::NoFocus);
    OrderTabs(this, Layout());
    VideoBitRate->setFocus();

    // Change, click and both arrows run the same handler; the megabytes box
    // has no click binding.
    using Handler = void (TTunerForm::*)();
    const auto bind = [this](SpinEdit* box, Handler handler, bool click) {
        connect(box, &SpinEdit::changed, this, handler);
        if (click)
            connect(box, &SpinEdit::clicked, this, handler);
        connect(box, &SpinEdit::upClicked, this, handler);
        connect(box, &SpinEdit::downClicked, this, handler);
    };
    bind(VideoBitRate, &TTunerForm::VideoBitRateTopClick, true);
    bind(VideoBytes, &TTunerForm::VideoBytesClick, true);
    bind(VideoKBytes, &TTunerForm::VideoKBytesClick, true);
    bind(VideoMBytes, &TTunerForm::VideoMBytesBottomClick, false);
    connect(MinimumBitRate, &LedNumber::mouseDown, this, &TTunerForm::MinimumBitRateMouseDown);
    connect(MinimumBitRate, &LedNumber::mouseUp, this, &TTunerForm::MinimumBitRateMouseUp);
    connect(MaximumBitRate, &LedNumber::mouseDown, this, &TTunerForm::MaximumBitRateMouseDown);
    connect(MaximumBitRate, &LedNumber::mouseUp, this, &TTunerForm::MaximumBitRateMouseUp);
    connect(CVButton, &QPushButton::clicked, this, &TTunerForm::CVButtonClick);
    ButtonsTakeReturn(this);
}

// ---------------------------------------------------------------------------
// Figures

TTunerFigures TTunerForm::figures(TTunerSource source, double value,
                                  std::optional<double> sizeBytes) const {
    TTunerRequest request;
    request.Source = source;
    request.Value = value;
    request.DVDRomData = main_.DVDRomData->value();
    const QLocale locale;
    request.DecimalSeparator = locale.decimalPoint().toStdString();
    request.GroupSeparator = locale.groupSeparator().toStdString();
    request.SizeBytes = sizeBytes;
    return ComputeTunerFigures(state_, request);
}

TTunerFigures TTunerForm::settled(const TTunerFigures& step) const {
    const double rate = VideoBitRate->value();
    const double bytes = VideoBytes->value();
    if (rate == step.RateBox && bytes == step.VideoBytes)
        return step;
    // A handler run inside the step moved the rate or rewrote the sizes: the
    // figures follow the rate as the box now holds it, the colour the bytes
    // the boxes now show, so a state looks the same whatever path led to it.
    return figures(TTunerSource::Rate, rate, bytes);
}

void TTunerForm::setNotifications(bool on) {
    for (SpinEdit* box : {VideoBytes, VideoKBytes, VideoMBytes, VideoBitRate})
        box->setChangeNotification(on);
}

void TTunerForm::setSizeColour(TColour colour) {
    const TBoxColours look = StateBoxColours(colour, SizeBoxFace(this));
    for (SpinEdit* box : {VideoBytes, VideoKBytes, VideoMBytes})
        PaintBoxState(box, look);
}

// ---------------------------------------------------------------------------
// Showing and closing

int TTunerForm::frameExtraWidth() const {
    const int own = frameGeometry().width() - width();
    if (own > 0)
        return own;
    // Not framed yet: the main window's border is the best guess.
    return main_.frameGeometry().width() - main_.width();
}

void TTunerForm::placeBesideMainWindow(bool top) {
    if (top)
        frameTop_ = main_.frameGeometry().top() + TopBelowMain;
    else if (frameGeometry().size() != size())
        frameTop_ = y(); // where the user may have dragged it
    // Before the window is framed the top asked for last still stands.
    const QRect main = main_.frameGeometry();
    PlaceByFrame(
        this,
        [this, main](QSize outer) {
            return QPoint(main.left() + main.width() - outer.width(), frameTop_);
        },
        &main_);
}

void TTunerForm::FormShow(QObject* sender) {
    placeBesideMainWindow(true);
    const TTunerFigures f = figures(TTunerSource::Show, 0);
    // A maximum of 0 holds the box at 0.
    VideoBitRate->setLimits(0, f.RateMaximum);
    // The notifications are on: a changed text runs the rate's handler here.
    VideoBitRate->setValue(f.RateBox);
    RateToStorage();
    VideoBitRate->setFocus();
    // Opening, the window takes the keyboard once it is on the screen, after
    // this step. A recalculation run while the user types in the main window
    // leaves the keys there: the next digit must not land in this box.
    if (sender == this) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                FocusRateBox();
        });
    }
}

void TTunerForm::FocusRateBox() {
    VideoBitRate->setFocus(Qt::OtherFocusReason);
    raise();
    activateWindow();
}

void TTunerForm::FormClose() {
    main_.Results().Gauge1()->setProgress(Low32(TruncRate(state_.RecommendedBitrate)));
}

void TTunerForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow(this);
    QWidget::showEvent(event);
}

bool TTunerForm::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked) {
        // Above every other window but never above a modal one: while a
        // modal window is up (the settings, the calculator, a message) this
        // one is blocked and stays in the ordinary layer, below it.
        if (QWindow* handle = windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, type == QEvent::WindowUnblocked);
    }
    return QWidget::event(event);
}

void TTunerForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// ---------------------------------------------------------------------------
// Rate and sizes

void TTunerForm::VideoBitRateTopClick() {
    setNotifications(false);
    ConstantBitRate->setValue(Low32(QuantiseRate(VideoBitRate->value())));
    RateToStorage();
}

void TTunerForm::RateToStorage() {
    const TTunerFigures f = figures(TTunerSource::Rate, VideoBitRate->value());
    state_.TunerVideoBytes = f.TunerVideoBytes.value_or(0);
    // With the notifications on (a show, a re-layout, a main-window toggle)
    // a size box whose text changes runs its handler right here.
    VideoBytes->setValue(f.VideoBytes);
    VideoKBytes->setValue(f.VideoKBytes);
    VideoMBytes->setValue(f.VideoMBytes);
    finishStep(f);
}

void TTunerForm::StorageToRate() {
    const TTunerFigures f = figures(TTunerSource::Bytes, VideoBytes->value());
    VideoBitRate->setValue(f.RateBox);
    ConstantBitRate->setValue(Low32(settled(f).ConstantRate));
    finishStep(f);
}

void TTunerForm::finishStep(const TTunerFigures& step) {
    const TTunerFigures f = settled(step);
    // The rate box rests on the selection colour; too low a rate turns it red.
    PaintBoxState(VideoBitRate,
                  StateBoxColours(f.RateColour, palette().color(QPalette::Highlight)));
    setSizeColour(f.StorageColour);
    RefreshUsage(f);
    setNotifications(true);
}

void TTunerForm::VideoBytesClick() {
    setNotifications(false);
    const TTunerFigures f = figures(TTunerSource::Bytes, VideoBytes->value());
    VideoKBytes->setValue(f.VideoKBytes);
    VideoMBytes->setValue(f.VideoMBytes);
    StorageToRate();
}

void TTunerForm::VideoKBytesClick() {
    setNotifications(false);
    const TTunerFigures f = figures(TTunerSource::KBytes, VideoKBytes->value());
    VideoBytes->setValue(f.VideoBytes);
    VideoMBytes->setValue(f.VideoMBytes);
    StorageToRate();
}

void TTunerForm::VideoMBytesBottomClick() {
    setNotifications(false);
    const TTunerFigures f = figures(TTunerSource::MBytes, VideoMBytes->value());
    VideoKBytes->setValue(f.VideoKBytes);
    VideoBytes->setValue(f.VideoBytes);
    StorageToRate();
}

void TTunerForm::RefreshUsage(const TTunerFigures& f) {
    state_.TunerUsage = f.Usage.Usage;
    setWindowTitle(QString::fromStdString(f.Title));
    main_.Results().Gauge1()->setProgress(f.GaugePosition);
    ConstantBitRate->setValue(Low32(f.ConstantRate));
    // In the constant layout the two displays are hidden and keep their values.
    if (main_.EncodeType->index() == 1) {
        MinimumBitRate->setValue(Low32(f.Vbr.Minimum));
        MinimumBitRate->setActiveColor(ToQColor(f.Vbr.MinimumColour));
        MaximumBitRate->setValue(Low32(f.Vbr.Maximum));
    }
}

// ---------------------------------------------------------------------------
// VBR displays and the C/V button

void TTunerForm::MinimumBitRateMouseDown() {
    main_.Results().Gauge1()->setProgress(MinimumBitRate->value());
}

void TTunerForm::MinimumBitRateMouseUp() {
    main_.Results().Gauge1()->setProgress(Low32(TruncRate(VideoBitRate->value())));
}

void TTunerForm::MaximumBitRateMouseDown() {
    main_.Results().Gauge1()->setProgress(MaximumBitRate->value());
}

void TTunerForm::MaximumBitRateMouseUp() {
    MinimumBitRateMouseUp();
}

void TTunerForm::CVButtonClick() {
    // Setting the index by program raises no change of its own.
    main_.EncodeType->setIndex(main_.EncodeType->index() == 0 ? 1 : 0);
    main_.EncodeTypeChange();
}

void TTunerForm::ApplyLayout(int encodeType) {
    const bool variable = encodeType != 0;
    const int shift = variable ? 0 : -ConstantShift;
    const int client = (variable ? VariableWidth : ConstantWidth) - DesignBorder;
    // Everything but the two VBR displays moves.
    const auto moveLefts = [&] {
        for (const TControlRow& row : Layout()) {
            auto* w =
                findChild<QWidget*>(QString::fromLatin1(row.Name), Qt::FindDirectChildrenOnly);
            if (w != MinimumBitRate && w != MaximumBitRate)
                w->move(row.Left + shift, w->y());
        }
    };

    if (!variable) {
        CVButton->setText(QStringLiteral("Constant Bitrate"));
        MinimumBitRate->hide();
        MaximumBitRate->hide();
        moveLefts();
        setFixedWidth(client);
        placeBesideMainWindow(false);
        return;
    }
    CVButton->setText(QStringLiteral("Average Bitrate"));
    const QRect main = main_.frameGeometry();
    move(main.left() + main.width() - (client + frameExtraWidth()), y());
    setFixedWidth(client);
    update();
    repaint();
    moveLefts();
    MinimumBitRate->show();
    MaximumBitRate->show();
}

} // namespace vantrel::ui
