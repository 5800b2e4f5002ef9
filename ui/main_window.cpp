#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include <limits>
#include <string>

#include "engine/catalogues.h"
#include "engine/colours.h"
#include "engine/precision.h"
#include "engine/result_texts.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/resources.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

constexpr int ClientWidth = 674;
constexpr int ClientHeight = 356;
constexpr int LabelHeight = 13;
constexpr int FullScale = 9800;

const QColor Navy(0x00, 0x00, 0x80);
const QColor ScaleBandBackground(0xF0, 0xFB, 0xFF);

QColor ToQColor(TColour c) {
    const TRgb rgb = ColourRgb(c);
    return QColor(rgb.r, rgb.g, rgb.b);
}

QString FromStd(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect rect,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setGeometry(rect);
    if (bold)
        l->setFont(WindowFont(true));
    return l;
}

// A label that ends just before the control it names: its right edge is
// fixed, so a wider face grows it to the left, not over the control.
QLabel* LabelBefore(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int right) {
    return MakeLabel(parent, name, text, QRect(left, top, right - left, LabelHeight),
                     Qt::AlignRight | Qt::AlignVCenter);
}

// A label that starts at its designed left edge and is as wide as its text.
QLabel* AutoLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  bool bold = false) {
    QLabel* l = MakeLabel(parent, name, text, QRect(left, top, 10, LabelHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, bold);
    l->resize(l->sizeHint().width(), LabelHeight);
    return l;
}

QLabel* ResultField(QWidget* parent, const char* name, int left, int top) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(left, top, 121, 21);
    return l;
}

SpinEdit* MakeSpin(QWidget* parent, const char* name, QRect rect, double maximum,
                   double increment = 1, int decimals = 0) {
    auto* s = new SpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setLimits(0, maximum);
    s->setIncrement(increment);
    s->setDecimals(decimals);
    s->setFont(LucidaConsole(12));
    s->setGeometry(rect);
    return s;
}

LedNumber* MakeLed(QWidget* parent, const char* name, int left, int top) {
    auto* led = new LedNumber(parent);
    led->setObjectName(QString::fromLatin1(name));
    led->setGeometry(left, top, 84, 35);
    led->setSunken(true);
    // Unlit cells kept dim, so a lit digit reads at a glance.
    led->setInactiveColor(QColor(0x00, 0x40, 0x00));
    led->setEnabled(false);
    return led;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, QRect rect, const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(rect);
    b->setIcon(icon);
    b->setIconSize(QSize(rect.width() - 6, rect.height() - 6));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vantrel - Version 1.0.5"));
    setWindowIcon(ApplicationPicture());
    setFixedSize(ClientWidth, ClientHeight);
    setFont(WindowFont());
    // Fully transparent until the fade-in, so the design values never show.
    setWindowOpacity(0.0);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, ClientWidth, 285);

    buildInputs();
    buildResults();
    buildScaleLabels();
    buildButtons();
    connectHandlers();

    // Only moves over the window's and the frame's own empty parts count.
    setMouseTracking(true);
    GroupBox1->setMouseTracking(true);
    installEventFilter(this);
    GroupBox1->installEventFilter(this);

    CalculatorDialog = new vantrel::ui::CalculatorDialog(this);
    CalculatorDialog->setObjectName(QStringLiteral("CalculatorDialog"));
    CalculatorDialog->setCaption(QStringLiteral("User-Defined Capacity"));
    CalculatorDialog->setHelpButtonShown(true);

    CalculateBtn->setFocus();
}

void TForm1::buildInputs() {
    QWidget* g = GroupBox1;

    LabelBefore(g, "Label1", QStringLiteral("Disk Type:"), 0, 16, 81);
    DiscType = new DropDownList(g);
    DiscType->setObjectName(QStringLiteral("DiscType"));
    for (const TTargetEntry& e : TargetCatalogue)
        DiscType->addItem(FromStd(e.Text));
    DiscType->setMaxVisibleItems(13);
    DiscType->setFont(LucidaConsole(12));
    DiscType->setGeometry(84, 12, 275, 20);
    DiscType->view()->setMinimumWidth(DiscType->view()->sizeHintForColumn(0) + 24);

    LabelBefore(g, "Label5", QStringLiteral("Audio Encoding:"), 0, 40, 81);
    AudioBitRate = new DropDownList(g);
    AudioBitRate->setObjectName(QStringLiteral("AudioBitRate"));
    AudioBitRate->setEditable(true);
    AudioBitRate->setInsertPolicy(QComboBox::NoInsert);
    for (const TAudioEntry& e : AudioCatalogue)
        AudioBitRate->addItem(FromStd(e.Text));
    AudioBitRate->setMaxVisibleItems(15);
    AudioBitRate->setTypingDiscarded(true);
    AudioBitRate->setFont(LucidaConsole(12));
    AudioBitRate->setGeometry(84, 36, 221, 20);
    AudioBitRate->view()->setMinimumWidth(AudioBitRate->view()->sizeHintForColumn(0) + 24);

    AudioKBR = MakeSpin(g, "AudioKBR", QRect(306, 36, 53, 21), 1536, 8);
    AudioKBR->setFractional(true);
    AutoLabel(g, "Label37", QStringLiteral("Kb/s"), 361, 40);

    LabelBefore(g, "Label3", QStringLiteral("VTS:"), 0, 64, 81);
    VTSCount = MakeSpin(g, "VTSCount", QRect(84, 60, 53, 21), 99);

    AutoLabel(g, "Label14", QStringLiteral("MM"), 142, 76, true);
    AutoLabel(g, "Label15", QStringLiteral("SS"), 186, 76, true);
    LabelBefore(g, "Label2", QStringLiteral("Motion Menus Running Time:"), 0, 96, 139);
    MotionMenuMinutes = MakeSpin(g, "MotionMenuMinutes", QRect(142, 92, 41, 21), 60);
    MotionMenuSeconds = MakeSpin(g, "MotionMenuSeconds", QRect(186, 92, 41, 21), 59);

    LabelBefore(g, "Label4", QStringLiteral("Fixed Menus:"), 0, 119, 81);
    MenuCount = MakeSpin(g, "MenuCount", QRect(84, 115, 53, 21), 255);
    LabelBefore(g, "Label32", QStringLiteral("Menu Transitions:"), 140, 119, 225);
    MenuTransitionCount = MakeSpin(g, "MenuTransitionCount", QRect(228, 115, 53, 21), 255);

    LabelBefore(g, "Label23", QStringLiteral("Nr of Subtitles:"), 0, 144, 81);
    SubtitleCount = MakeSpin(g, "SubtitleCount", QRect(84, 140, 53, 21), 9999);
    LabelBefore(g, "Label38", QStringLiteral("Streams per VTS:"), 140, 144, 225);
    SubtitleStreamCount = MakeSpin(g, "SubtitleStreamCount", QRect(228, 140, 53, 21), 32);

    LabelBefore(g, "Label27", QStringLiteral("Total Slides:"), 0, 168, 81);
    SlideCount = MakeSpin(g, "SlideCount", QRect(84, 164, 53, 21), 9999);
    LabelBefore(g, "Label39", QStringLiteral("Duration of each:"), 140, 168, 225);
    SlideDuration = MakeSpin(g, "SlideDuration", QRect(228, 164, 53, 21), 255);

    LabelBefore(g, "Label13", QStringLiteral("Safety Margin:"), 0, 194, 81);
    SafetyFactor = MakeSpin(g, "SafetyFactor", QRect(84, 190, 53, 21), 15, 0.05, 2);
    AutoLabel(g, "Label25", QStringLiteral("%  ="), 139, 194);

    LabelBefore(g, "Label11", QStringLiteral("DVD-Rom Data:"), 0, 219, 81);
    // No negative data, and no upper limit.
    DVDRomData =
        MakeSpin(g, "DVDRomData", QRect(84, 215, 53, 21), std::numeric_limits<double>::infinity());
    AutoLabel(g, "Label12", QStringLiteral("MB"), 140, 219);

    AutoLabel(g, "Label8", QStringLiteral("HH"), 400, 76, true);
    AutoLabel(g, "Label9", QStringLiteral("MM"), 444, 76, true);
    AutoLabel(g, "Label10", QStringLiteral("SS"), 488, 76, true);
    LabelBefore(g, "Label6", QStringLiteral("Total Video Time:"), 284, 96, 397);
    VideoTimeHours = MakeSpin(g, "VideoTimeHours", QRect(400, 92, 41, 21), 24);
    VideoTimeMinutes = MakeSpin(g, "VideoTimeMinutes", QRect(444, 92, 41, 21), 59);
    VideoTimeSeconds = MakeSpin(g, "VideoTimeSeconds", QRect(488, 92, 41, 21), 59);
    LabelBefore(g, "Label7", QStringLiteral("Total Audio Time:"), 284, 119, 397);
    AudioTimeHours = MakeSpin(g, "AudioTimeHours", QRect(400, 115, 41, 21), 24);
    AudioTimeMinutes = MakeSpin(g, "AudioTimeMinutes", QRect(444, 115, 41, 21), 59);
    AudioTimeSeconds = MakeSpin(g, "AudioTimeSeconds", QRect(488, 115, 41, 21), 59);

    EncodeType = new RadioGroup({QStringLiteral("CBR"), QStringLiteral("VBR")}, 1, g);
    EncodeType->setObjectName(QStringLiteral("EncodeType"));
    EncodeType->setGeometry(304, 182, 53, 45);
}

void TForm1::buildResults() {
    QWidget* g = GroupBox1;

    QLabel* capacity = LabelBefore(g, "Label24", QStringLiteral("Capacity:"), 400, 16, 545);
    capacity->setToolTip(QStringLiteral("Capacity, in Bytes, of the selected media"));
    SEdit1 = ResultField(g, "SEdit1", 548, 12);
    PULabel = LabelBefore(g, "PULabel", QStringLiteral("Predicted Usage:"), 390, 40, 545);
    SEdit4 = ResultField(g, "SEdit4", 548, 36);
    MakeLabel(g, "Label31", QStringLiteral("At Recommended Rate"), QRect(548, 76, 121, LabelHeight),
              Qt::AlignCenter);
    SEdit5 = ResultField(g, "SEdit5", 548, 92);
    SEdit3 = ResultField(g, "SEdit3", 548, 115);

    StaticText1 = new QLabel(g);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setLineWidth(1);
    StaticText1->move(162, 192);
    StaticText1->adjustSize();

    QLabel* recommended = MakeLabel(g, "Label29", QStringLiteral("Recommended Bitrate"),
                                    QRect(584, 148, 84, 31), Qt::AlignCenter, true);
    recommended->setWordWrap(true);
    {
        QPalette pal = recommended->palette();
        pal.setColor(QPalette::WindowText, Navy);
        recommended->setPalette(pal);
    }
    ConstantBitrate = MakeLed(g, "ConstantBitrate", 584, 186);

    // Shown for variable bitrate, over the constant-rate display.
    VBRPanel = new QFrame(g);
    VBRPanel->setObjectName(QStringLiteral("VBRPanel"));
    VBRPanel->setGeometry(358, 146, 314, 87);
    VBRPanel->setAutoFillBackground(true);
    QLabel* title = MakeLabel(VBRPanel, "Label40", QStringLiteral("Recommended Bitrates"),
                              QRect(1, 2, 310, LabelHeight + 2), Qt::AlignCenter, true);
    {
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, Navy);
        title->setPalette(pal);
    }
    MakeLabel(VBRPanel, "Label41", QStringLiteral("Minimum"), QRect(8, 24, 84, LabelHeight),
              Qt::AlignCenter);
    MakeLabel(VBRPanel, "Label42", QStringLiteral("Average"), QRect(117, 24, 84, LabelHeight),
              Qt::AlignCenter);
    MakeLabel(VBRPanel, "Label43", QStringLiteral("Maximum"), QRect(226, 24, 84, LabelHeight),
              Qt::AlignCenter);
    MinimumBitrate = MakeLed(VBRPanel, "MinimumBitrate", 8, 40);
    AverageBitrate = MakeLed(VBRPanel, "AverageBitrate", 117, 40);
    MaximumBitrate = MakeLed(VBRPanel, "MaximumBitrate", 226, 40);
    for (LedNumber* led : {MinimumBitrate, AverageBitrate, MaximumBitrate})
        led->setToolTip(QStringLiteral("In Kilobits per second"));
    VBRPanel->hide();

    Gauge1 = new Gauge(g);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(2, 260, 670, 23);
    Gauge1->setMaxValue(FullScale);
    Gauge1->setProgress(0);
    Gauge1->setBackColor(QColor(0x00, 0x00, 0xFF));
    Gauge1->setForeColor(QColor(0xFF, 0x00, 0x00));
    Gauge1->setShowText(false);
    Gauge1->setToolTip(QStringLiteral("Quality Index for Recommended Bitrate"));

    Panel1 = new QFrame(g);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(361, 12, 22, 20);
    DiskSizeCalculatorBtn =
        SpeedButton(Panel1, "DiskSizeCalculatorBtn", QRect(1, 1, 20, 18), CalculatorPicture());
    DiskSizeCalculatorBtn->setAutoRaise(true);
    DiskSizeCalculatorBtn->setEnabled(false);
}

void TForm1::buildScaleLabels() {
    QWidget* g = GroupBox1;
    const int top = 244;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    MakeLabel(g, "Label16", QStringLiteral("Below Min. for DVD |"), QRect(4, top, 98, LabelHeight));
    MakeLabel(g, "Label17", QStringLiteral("Poor  |"), QRect(104, top, 66, LabelHeight), right);
    MakeLabel(g, "Label18", QStringLiteral("VHS    |       "), QRect(179, top, 57, LabelHeight),
              right);
    MakeLabel(g, "Label19", QStringLiteral("S-VHS|   "), QRect(228, top, 43, LabelHeight), right);
    MakeLabel(g, "Label28", QStringLiteral("Good Quality DVD |"), QRect(272, top, 92, LabelHeight),
              right);
    MakeLabel(g, "Label20", QStringLiteral("Very Good  |"), QRect(364, top, 80, LabelHeight),
              right);
    MakeLabel(g, "Label21", QStringLiteral("Exceptional Quality |"),
              QRect(449, top, 95, LabelHeight), right);
    MakeLabel(g, "Label22", QStringLiteral("Superlative Quality"),
              QRect(544, top, 125, LabelHeight), Qt::AlignCenter);

    // Recording modes, under the frame.
    const int modes = 286;
    MakeLabel(this, "Label30", QStringLiteral("SLP/EP+ ^"), QRect(50, modes, 54, LabelHeight),
              right);
    AutoLabel(this, "EP_Label", QStringLiteral("EP ^"), 134, modes);
    AutoLabel(this, "LP_Label", QStringLiteral("LP ^"), 194, modes);
    AutoLabel(this, "SPP_Label", QStringLiteral("SP+ ^"), 234, modes);
    QLabel* target = MakeLabel(
        this, "Label26", QStringLiteral("                  Target Range                     >|"),
        QRect(283, modes, 191, LabelHeight), right);
    QLabel* sp = MakeLabel(this, "Label26A", QStringLiteral("|<             SP^"),
                           QRect(264, modes, 67, LabelHeight), right);
    for (QLabel* l : {target, sp}) {
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, ScaleBandBackground);
        l->setPalette(pal);
    }
    AutoLabel(this, "HQ_Label", QStringLiteral("HQ ^"), 628, modes);
}

void TForm1::buildButtons() {
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel2"));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setGeometry(0, 302, 673, 2);

    Settings = new QPushButton(QStringLiteral("Settings"), this);
    Settings->setObjectName(QStringLiteral("Settings"));
    Settings->setGeometry(2, 320, 75, 25);
    ResetBtn = new QPushButton(QStringLiteral("Reset"), this);
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    ResetBtn->setGeometry(88, 320, 75, 25);

    ToggleKilobitSize =
        SpeedButton(this, "ToggleKilobitSize", QRect(174, 320, 25, 25), KilobitSizePicture());
    ToggleByteWordAlignment =
        SpeedButton(this, "ToggleByteWordAlignment", QRect(206, 320, 25, 25), AlignmentPicture());

    TunerBtn = SpeedButton(this, "TunerBtn", QRect(299, 320, 75, 25), TweakPicture());
    TunerBtn->setIconSize(QSize(16, 16));
    TunerBtn->setText(QStringLiteral("     Tweak"));
    TunerBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TunerBtn->setAutoRaise(true);
    TunerBtn->setEnabled(false);

    HelpMenu = new QMenu(this);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpContents = HelpMenu->addAction(QStringLiteral("Contents"));
    HelpContents->setObjectName(QStringLiteral("HelpContents"));
    HelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    HelpContents->setShortcutContext(Qt::WidgetShortcut);
    HelpWhatIsThis = HelpMenu->addAction(QStringLiteral("What's This?"));
    HelpWhatIsThis->setObjectName(QStringLiteral("HelpWhatIsThis"));
    HelpWhatIsThis->setCheckable(true);
    HelpWhatIsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    HelpWhatIsThis->setShortcutContext(Qt::WidgetShortcut);
    HelpMenu->addSeparator();
    About1 = HelpMenu->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));

    HelpButton = new ArrowButton(this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    HelpButton->setGeometry(460, 320, 42, 25);
    HelpButton->setIcon(HelpPicture());
    HelpButton->setIconSize(QSize(16, 16));
    HelpButton->setToolTip(QStringLiteral("Help"));
    HelpButton->setDropDownMenu(HelpMenu);

    CalculateBtn = new QPushButton(QStringLiteral("Exit"), this);
    CalculateBtn->setObjectName(QStringLiteral("CalculateBtn"));
    CalculateBtn->setGeometry(596, 320, 75, 25);

    // Tab order: the inputs by their numbers, then the buttons.
    QWidget* order[] = {DiscType,
                        AudioBitRate,
                        AudioKBR,
                        VTSCount,
                        MotionMenuMinutes,
                        MotionMenuSeconds,
                        MenuCount,
                        SubtitleCount,
                        SubtitleStreamCount,
                        SlideCount,
                        SlideDuration,
                        SafetyFactor,
                        DVDRomData,
                        VideoTimeHours,
                        VideoTimeMinutes,
                        VideoTimeSeconds,
                        AudioTimeHours,
                        AudioTimeMinutes,
                        AudioTimeSeconds,
                        EncodeType->button(0),
                        EncodeType->button(1),
                        MenuTransitionCount,
                        Settings,
                        ResetBtn,
                        HelpButton,
                        CalculateBtn};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm1::connectHandlers() {
    // A pick in a list is a click followed by a change: the handler runs twice.
    connect(DiscType, &QComboBox::activated, this, [this] {
        DiscTypeChange();
        DiscTypeChange();
    });
    connect(DiscType, &DropDownList::closedUp, this, &TForm1::DiscTypeCloseUp);
    connect(DiskSizeCalculatorBtn, &QToolButton::clicked, this,
            &TForm1::DiskSizeCalculatorBtnClick);
    connect(AudioBitRate, &QComboBox::activated, this, [this] {
        AudioBitRateChange();
        AudioBitRateChange();
    });
    connect(AudioBitRate, &DropDownList::keyDiscarded, this, &TForm1::AudioBitRateKeyPress);

    using Handler = void (TForm1::*)();
    const auto bind = [this](SpinEdit* spin, Handler handler, bool arrows) {
        connect(spin, &SpinEdit::changed, this, handler);
        connect(spin, &SpinEdit::clicked, this, handler);
        if (arrows) {
            connect(spin, &SpinEdit::upClicked, this, handler);
            connect(spin, &SpinEdit::downClicked, this, handler);
        }
    };
    bind(AudioKBR, &TForm1::AudioKBRClick, true);
    for (SpinEdit* s : {VTSCount, MotionMenuMinutes, MotionMenuSeconds, SubtitleCount,
                        AudioTimeHours, AudioTimeMinutes, AudioTimeSeconds})
        bind(s, &TForm1::VTSCountChange, false);
    bind(SubtitleStreamCount, &TForm1::VTSCountChange, true);
    bind(MenuCount, &TForm1::MenuCountChange, false);
    bind(MenuTransitionCount, &TForm1::MenuCountChange, false);
    bind(DVDRomData, &TForm1::DVDRomDataChange, false);
    bind(VideoTimeHours, &TForm1::VideoTimeHoursClick, false);
    bind(VideoTimeMinutes, &TForm1::VideoTimeMinutesClick, false);
    bind(VideoTimeSeconds, &TForm1::VideoTimeSecondsClick, false);
    bind(SafetyFactor, &TForm1::SafetyFactorChange, false);

    connect(SlideCount, &SpinEdit::changed, this, &TForm1::SlideCountBottomClick);
    connect(SlideCount, &SpinEdit::downClicked, this, &TForm1::SlideCountBottomClick);
    connect(SlideCount, &SpinEdit::upClicked, this, &TForm1::SlideCountTopClick);
    connect(SlideDuration, &SpinEdit::changed, this, &TForm1::SlideDurationBottomClick);
    connect(SlideDuration, &SpinEdit::downClicked, this, &TForm1::SlideDurationBottomClick);
    connect(SlideDuration, &SpinEdit::upClicked, this, &TForm1::SlideDurationTopClick);

    connect(EncodeType, &RadioGroup::changed, this, &TForm1::EncodeTypeChange);

    connect(MinimumBitrate, &LedNumber::mouseDown, this, &TForm1::MinimumBitrateMouseDown);
    connect(MinimumBitrate, &LedNumber::mouseUp, this, &TForm1::MinimumBitrateMouseUp);
    connect(MaximumBitrate, &LedNumber::mouseDown, this, &TForm1::MaximumBitrateMouseDown);
    connect(MaximumBitrate, &LedNumber::mouseUp, this, &TForm1::MaximumBitrateMouseUp);

    connect(TunerBtn, &QToolButton::clicked, this, &TForm1::TunerBtnButtonClick);
    connect(ResetBtn, &QPushButton::clicked, this, &TForm1::ResetBtnClick);
    connect(CalculateBtn, &QPushButton::clicked, this, &TForm1::CalculateBtnClick);
    connect(Settings, &QPushButton::clicked, this, &TForm1::SettingsClick);

    // The toggles act on press and again on release, for any mouse button.
    ToggleKilobitSize->installEventFilter(this);
    ToggleByteWordAlignment->installEventFilter(this);
}

TProjectInputs TForm1::Inputs() const {
    TProjectInputs in;
    in.DiscType = DiscType->currentIndex();
    in.AudioBitRate = AudioBitRate->currentIndex();
    in.AudioBitRateText = AudioBitRate->currentText().toStdString();
    in.AudioKBR = AudioKBR->value();
    in.VTSCount = VTSCount->intValue();
    in.MotionMenuMinutes = MotionMenuMinutes->intValue();
    in.MotionMenuSeconds = MotionMenuSeconds->intValue();
    in.MenuCount = MenuCount->intValue();
    in.MenuTransitionCount = MenuTransitionCount->intValue();
    in.VideoTimeHours = VideoTimeHours->intValue();
    in.VideoTimeMinutes = VideoTimeMinutes->intValue();
    in.VideoTimeSeconds = VideoTimeSeconds->intValue();
    in.AudioTimeHours = AudioTimeHours->intValue();
    in.AudioTimeMinutes = AudioTimeMinutes->intValue();
    in.AudioTimeSeconds = AudioTimeSeconds->intValue();
    in.SubtitleCount = SubtitleCount->intValue();
    in.SubtitleStreamCount = SubtitleStreamCount->intValue();
    in.SlideCount = SlideCount->intValue();
    in.SlideDuration = SlideDuration->intValue();
    in.DVDRomData = DVDRomData->value();
    in.SafetyFactor = SafetyFactor->value();
    in.EncodeType = EncodeType->index();
    return in;
}

// ---------------------------------------------------------------------------
// Recalculation and result display

void TForm1::Recalculate() {
    ++RecalculationCount;
    const TProjectInputs inputs = Inputs();
    const TCalcSettings settings = SettingsForm->Settings();
    const QLocale locale;
    const std::string decimal = locale.decimalPoint().toStdString();
    const std::string group = locale.groupSeparator().toStdString();
    const TResultContext context = MakeResultContext(inputs, settings, decimal, group);

    TResultTexts texts;
    bool headerShown = false;
    const TBudgetResult result =
        RecalculateBudget(inputs, settings, CalcState, [&](TBudgetResult& r) {
            BuildHeaderTexts(CalcState, texts);
            showHeader(texts);
            headerShown = true;
            try {
                BuildGuardedTexts(CalcState, r, context, texts);
            } catch (...) {
                // What was built before the failure is shown; the budget
                // then ends in the fault state.
                showGuarded(texts);
                throw;
            }
            showGuarded(texts);
        });
    if (!headerShown) {
        BuildHeaderTexts(CalcState, texts);
        showHeader(texts);
    }
    if (result.Outcome == TBudgetOutcome::NoTarget)
        return;

    TResultTexts rest;
    BuildUnguardedTexts(CalcState, result, context, rest);
    showUnguarded(rest);
}

void TForm1::setHint(QWidget* control, const std::string& crlfText) {
    const QString hint = QString::fromStdString(crlfText);
    control->setProperty("Hint", hint);
    QString shown = hint;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    control->setToolTip(shown);
}

QString TForm1::HintOf(const QWidget* control) {
    return control->property("Hint").toString();
}

void TForm1::showHeader(const TResultTexts& t) {
    if (t.SEdit1Hint)
        setHint(SEdit1, *t.SEdit1Hint);
    if (t.SEdit3Hint)
        setHint(SEdit3, *t.SEdit3Hint);
    if (t.SEdit4Hint)
        setHint(SEdit4, *t.SEdit4Hint);
    if (t.SEdit5Hint)
        setHint(SEdit5, *t.SEdit5Hint);
    if (t.Caption)
        setWindowTitle(QString::fromStdString(*t.Caption));
}

void TForm1::showGuarded(const TResultTexts& t) {
    if (t.SEdit1Hint)
        setHint(SEdit1, *t.SEdit1Hint);
    // Raising the stream count runs its change handler, a full nested
    // recalculation with the raised count, before this one goes on.
    if (t.SubtitleStreamCount)
        SubtitleStreamCount->setValue(*t.SubtitleStreamCount);
    if (t.SEdit3Text)
        SEdit3->setText(QString::fromStdString(*t.SEdit3Text));
    if (t.SEdit3Hint)
        setHint(SEdit3, *t.SEdit3Hint);
    if (t.StaticText1Text) {
        StaticText1->setText(QString::fromStdString(*t.StaticText1Text));
        StaticText1->adjustSize();
    }

    const auto applyLed = [](LedNumber* led, const TLedUpdate& u) {
        if (u.Value)
            led->setValue(*u.Value);
        if (u.Enabled)
            led->setEnabled(*u.Enabled);
        if (u.Colour)
            led->setActiveColor(ToQColor(*u.Colour));
    };
    applyLed(ConstantBitrate, t.ConstantBitrate);
    applyLed(AverageBitrate, t.AverageBitrate);
    applyLed(MinimumBitrate, t.MinimumBitrate);
    applyLed(MaximumBitrate, t.MaximumBitrate);
    if (t.TunerBtnEnabled)
        TunerBtn->setEnabled(*t.TunerBtnEnabled);
    if (t.GaugeShowText)
        Gauge1->setShowText(*t.GaugeShowText);
    if (TunerForm && TunerForm->isVisible()) {
        if (t.Tuner == TTunerAction::Refresh)
            TunerForm->FormShow(this);
        else if (t.Tuner == TTunerAction::Close)
            TunerForm->close();
    }

    if (t.PULabel)
        PULabel->setText(QString::fromStdString(*t.PULabel));
}

void TForm1::showUnguarded(const TResultTexts& t) {
    if (t.PULabel)
        PULabel->setText(QString::fromStdString(*t.PULabel));

    if (t.SEdit4Colour) {
        QPalette pal = SEdit4->palette();
        pal.setColor(QPalette::WindowText, ToQColor(*t.SEdit4Colour));
        SEdit4->setPalette(pal);
    }
    if (t.SEdit4Text)
        SEdit4->setText(QString::fromStdString(*t.SEdit4Text));
    if (t.SEdit4Hint)
        setHint(SEdit4, *t.SEdit4Hint);
    if (t.SEdit5Text)
        SEdit5->setText(QString::fromStdString(*t.SEdit5Text));
    if (t.SEdit5Hint)
        setHint(SEdit5, *t.SEdit5Hint);

    if (t.GaugeMaxValue)
        Gauge1->setMaxValue(*t.GaugeMaxValue);
    if (t.GaugeProgress)
        Gauge1->setProgress(*t.GaugeProgress);
    Gauge1->repaint();
    // Pending input runs here; a change waiting in the queue recalculates
    // in full before the colour and the button below, which therefore read
    // the state afresh.
    QCoreApplication::processEvents();
    if (const auto colour = QualityBandColour(CalcState.RecommendedBitrate))
        Gauge1->setForeColor(ToQColor(*colour));

    DiskSizeCalculatorBtn->setEnabled(DiscType->currentIndex() == UserDefinedTarget);
}

// ---------------------------------------------------------------------------
// Window handlers

void TForm1::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::FormShow() {
    SettingsForm->RestoreSettings();
    EncodeTypeChange();
    ResetBtn->click();
    const QPoint corner = DiscType->mapToGlobal(QPoint(0, 0));
    CalculatorDialog->setPlacement(corner.x(), corner.y(), DiscType->width());
    helpFile_ =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kestrum.hlp"));
}

void TForm1::FormActivate() {
    if (mainFadedIn_)
        return;
    FadeWindow(this, 0, 240);
    setWindowOpacity(1.0);
    mainFadedIn_ = true;
}

void TForm1::FormClose() {
    if (TunerForm && TunerForm->isVisible())
        TunerForm->close();
    if (mainFadedIn_) {
        FadeWindow(this, 240, 0);
        setWindowOpacity(0.0);
    }
}

void TForm1::FormMouseMove() {
    if (TunerForm && TunerForm->isVisible())
        TunerForm->VideoBitRate->setFocus(Qt::MouseFocusReason);
    else
        CalculateBtn->setFocus(Qt::MouseFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ToggleKilobitSize || watched == ToggleByteWordAlignment) {
        // The second press of a double click arrives as a press as well, so
        // the double-click event itself must not count again.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            if (watched == ToggleKilobitSize)
                ToggleKilobitSizeMouseDownUp();
            else
                ToggleByteWordAlignmentMouseDownUp();
        }
        return false;
    }
    if ((watched == this || watched == GroupBox1) && type == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        auto* owner = static_cast<QWidget*>(watched);
        // Moves over a child control belong to that control.
        if (!owner->childAt(move->position().toPoint()))
            FormMouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Buttons

void TForm1::ResetBtnClick() {
    if (TunerForm && TunerForm->isVisible())
        TunerForm->close();
    DiscType->setCurrentIndex(0);
    // Nothing is computed again until a target is chosen.
    CalcState.Capacity = 0;
    AudioBitRate->setCurrentIndex(0);
    AudioBitRate->setEditText(FromStd(AudioCatalogue[0].Text));
    AudioKBR->setValue(0);
    SafetyFactor->setValue(0);
    VTSCount->setValue(0);
    MenuCount->setValue(0);
    MenuTransitionCount->setValue(0);
    MotionMenuMinutes->setValue(0);
    MotionMenuSeconds->setValue(0);
    AudioBitRate->setCurrentIndex(0);
    VideoTimeHours->setValue(0);
    VideoTimeMinutes->setValue(0);
    VideoTimeSeconds->setValue(0);
    SubtitleCount->setValue(0);
    SubtitleStreamCount->setValue(0);
    CalcState.MaxVideoBitrate = TotalMuxRateKbps;
    CalcState.SlideStorage = 0;
    SlideCount->setValue(0);
    SlideDuration->setValue(0);
    Recalculate();
    for (QLabel* field : {SEdit1, SEdit5, SEdit4, SEdit3})
        field->clear();
    Gauge1->setProgress(0);
    for (LedNumber* led : {AverageBitrate, ConstantBitrate, MinimumBitrate, MaximumBitrate})
        led->setEnabled(false);
    CalculatorDialog->setDecimals(0);
    CalcState.MultiplexFraction = 0;
}

void TForm1::CalculateBtnClick() {
    close();
}

void TForm1::SettingsClick() {
    SettingsForm->exec();
    DiscTypeChange();
    Recalculate();
}

void TForm1::TunerBtnButtonClick() {
    if (TunerForm->isVisible()) {
        TunerForm->close();
        return;
    }
    TunerForm->show();
    // Everything else runs inside this loop while the window is open.
    while (TunerForm->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EncodeTypeChange();
    repaint();
    QCoreApplication::processEvents();
}

void TForm1::ToggleKilobitSizeMouseDownUp() {
    RadioGroup* size = SettingsForm->KilobitSize;
    size->setIndex((size->index() + 1) % 2);
    Recalculate();
    if (TunerForm->isVisible())
        TunerForm->RateToStorage();
}

void TForm1::ToggleByteWordAlignmentMouseDownUp() {
    SettingsForm->WordAlign->setChecked(!SettingsForm->WordAlign->isChecked());
    Recalculate();
    if (TunerForm->isVisible())
        TunerForm->RateToStorage();
}

// ---------------------------------------------------------------------------
// Input handlers

void TForm1::DiscTypeChange() {
    const int picked = DiscType->currentIndex();
    if (picked == UserDefinedTarget) {
        // A zero value means the dialog has not been answered for this pick.
        if (CalculatorDialog->value() == 0) {
            CalculatorDialog->setValue(0);
            if (CalculatorDialog->exec() == QDialog::Accepted)
                CalcState.Capacity = CalculatorDialog->value();
            else
                DiscType->setCurrentIndex(0);
        }
    } else {
        CalcState.Capacity = TargetCapacity(picked, CalculatorDialog->value());
    }
    const QLocale locale;
    SEdit1->setText(FromStd(CapacityText(CalcState.Capacity, locale.decimalPoint().toStdString(),
                                         locale.groupSeparator().toStdString())));

    // Read after the capacity step: a Cancel there has gone back to index 0.
    const TTargetDefaults disc = TargetDefaults(DiscType->currentIndex(), SettingsForm->Settings());
    SafetyFactor->setValue(disc.SafetyFactor);
    MenuCount->setValue(disc.MenuCount);
    VTSCount->setValue(disc.VTSCount);
    ApplyTargetMultiplex(disc, CalcState);

    if (disc.AudioFromSettings) {
        AudioBitRate->setEditText(QString::fromStdString(disc.AudioText));
        AudioKBR->setValue(disc.AudioKBR);
    } else {
        AudioBitRate->setCurrentIndex(0);
        AudioKBR->setValue(0);
    }
    SafetyFactorChange();
}

void TForm1::DiscTypeCloseUp() {
    CalculatorDialog->setValue(0);
}

void TForm1::DiskSizeCalculatorBtnClick() {
    CalculatorDialog->setValue(0);
    DiscTypeChange();
}

void TForm1::AudioBitRateChange() {
    AudioKBR->setValue(AudioPresetRate(AudioBitRate->currentIndex()));
    Recalculate();
}

void TForm1::AudioBitRateKeyPress() {
    // The typed character never reaches the text: the list only changes
    // by a pick or by the program.
}

void TForm1::AudioKBRClick() {
    AudioBitRate->setEditText(QString::fromStdString(
        RewriteAudioText(AudioKBR->value(), AudioBitRate->currentText().toStdString())));
    Recalculate();
}

void TForm1::VTSCountChange() {
    Recalculate();
}

void TForm1::MenuCountChange() {
    Recalculate();
}

void TForm1::DVDRomDataChange() {
    Recalculate();
}

void TForm1::VideoTimeHoursClick() {
    AudioTimeHours->setValue(VideoTimeHours->value());
    Recalculate();
}

void TForm1::VideoTimeMinutesClick() {
    AudioTimeMinutes->setValue(VideoTimeMinutes->value());
    Recalculate();
}

void TForm1::VideoTimeSecondsClick() {
    AudioTimeSeconds->setValue(VideoTimeSeconds->value());
    Recalculate();
}

void TForm1::SafetyFactorChange() {
    ApplySafetyFactor(Inputs(), CalcState);
    Recalculate();
}

void TForm1::updateSlides(bool fromCount) {
    const int duration =
        UpdateSlideStorage(Inputs(), SettingsForm->Settings(), CalcState, fromCount);
    if (duration != SlideDuration->intValue())
        SlideDuration->setValue(duration);
    Recalculate();
}

void TForm1::SlideCountBottomClick() {
    updateSlides(true);
}

void TForm1::SlideCountTopClick() {
    updateSlides(false);
}

void TForm1::SlideDurationBottomClick() {
    updateSlides(false);
}

void TForm1::SlideDurationTopClick() {
    updateSlides(false);
}

void TForm1::EncodeTypeChange() {
    const int index = EncodeType->index();
    const bool tunerOpen = TunerForm->isVisible();
    if (!tunerOpen)
        VBRPanel->setVisible(index == 1);
    // The re-layout of an open window shows at once, not move by move.
    if (tunerOpen)
        TunerForm->setUpdatesEnabled(false);
    TunerForm->ApplyLayout(index);
    if (tunerOpen) {
        TunerForm->setUpdatesEnabled(true);
        TunerForm->StorageToRate();
    }
}

// ---------------------------------------------------------------------------
// Result handlers

void TForm1::MinimumBitrateMouseDown() {
    Gauge1->setProgress(MinimumBitrate->value());
}

void TForm1::MinimumBitrateMouseUp() {
    Gauge1->setProgress(Low32(Trunc64(CalcState.RecommendedBitrate)));
}

void TForm1::MaximumBitrateMouseDown() {
    Gauge1->setProgress(MaximumBitrate->value());
}

void TForm1::MaximumBitrateMouseUp() {
    Gauge1->setProgress(Low32(Trunc64(CalcState.RecommendedBitrate)));
}

} // namespace vantrel::ui
