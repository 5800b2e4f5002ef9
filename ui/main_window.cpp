#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_plans.h"
#include "engine/result_texts.h"
#include "settings/inputs_table.h"
#include "ui/accessibility.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/disc_window.h"
#include "ui/help/help_file.h"
#include "ui/help/help_router.h"
#include "ui/qt_convert.h"
#include "ui/resources.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/arrow_button.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/frame_box.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

// Size of the client area in pixels. The frame takes the full width of 674 and the upper 285 of
// the 356 rows; the recording modes at 286 and the buttons at 320 to 345 share the remaining 71.
constexpr int ClientWidth = 674;
constexpr int ClientHeight = 356;

// Fill colour of the two labels whose names begin with Label26, set in buildScaleLabels.
const QColor ScaleBandBackground(0xF0, 0xFB, 0xFF);

// The window as designed: every control and label with its place in its
// parent (the window, the frame GroupBox1, VBRPanel or Panel1), its size, its
// caption, and what it means to its user. Right-aligned labels keep their
// right edge, just before the control they name.
// clang-format off
constexpr TControlRow Layout[] = {
    // name                    left  top wide high caption              look
    {"GroupBox1",                 0,   0, 674, 285},

    // Inputs
    {"Label1",                   31,  16,   0,   0, "Disk Type:"},
    {"DiscType",                 84,  12, 275,  20, "", TLook::Plain,
        {.Spoken = "Disk Type", .Buddy = "Label1", .Tab = 1}},
    {"Label5",                    4,  40,   0,   0, "Audio Encoding:"},
    {"AudioBitRate",             84,  36, 221,  20, "", TLook::Plain,
        {.Spoken = "Audio Encoding", .Buddy = "Label5", .Tab = 3}},
    {"AudioKBR",                306,  36,  53,  21, "", TLook::Plain,
        {.Spoken = "Audio Encoding: Kb/s", .Tab = 4}},
    {"Label37",                 361,  40,   0,   0, "Kb/s"},
    {"Label3",                   58,  64,   0,   0, "VTS:"},
    {"VTSCount",                 84,  60,  53,  21, "", TLook::Plain,
        {.Spoken = "VTS", .Buddy = "Label3", .Tab = 5}},
    {"Label14",                 142,  76,   0,   0, "MM",                  TLook::Bold},
    {"Label15",                 186,  76,   0,   0, "SS",                  TLook::Bold},
    {"Label2",                    2,  96,   0,   0, "Motion Menus Running Time:"},
    {"MotionMenuMinutes",       142,  92,  41,  21, "", TLook::Plain,
        {.Spoken = "Motion Menus Running Time: minutes", .Buddy = "Label2", .Tab = 6}},
    {"MotionMenuSeconds",       186,  92,  41,  21, "", TLook::Plain,
        {.Spoken = "Motion Menus Running Time: seconds", .Tab = 7}},
    {"Label4",                   19, 119,   0,   0, "Fixed Menus:"},
    {"MenuCount",                84, 115,  53,  21, "", TLook::Plain,
        {.Spoken = "Fixed Menus", .Buddy = "Label4", .Tab = 8}},
    {"Label32",                 142, 119,  83,   0, "Menu Transitions:",   TLook::Right},
    {"MenuTransitionCount",     228, 115,  53,  21, "", TLook::Plain,
        {.Spoken = "Menu Transitions", .Buddy = "Label32", .Tab = 22}},
    {"Label23",                  15, 144,   0,   0, "Nr of Subtitles:"},
    {"SubtitleCount",            84, 140,  53,  21, "", TLook::Plain,
        {.Spoken = "Nr of Subtitles", .Buddy = "Label23", .Tab = 9}},
    {"Label38",                 143, 144,  82,   0, "Streams per VTS:",    TLook::Right},
    {"SubtitleStreamCount",     228, 140,  53,  21, "", TLook::Plain,
        {.Spoken = "Subtitle Streams per VTS", .Buddy = "Label38", .Tab = 10}},
    {"Label27",                  26, 168,   0,   0, "Total Slides:"},
    {"SlideCount",               84, 164,  53,  21, "", TLook::Plain,
        {.Spoken = "Total Slides", .Buddy = "Label27", .Tab = 11}},
    {"Label39",                 144, 168,  81,   0, "Duration of each:",   TLook::Right},
    {"SlideDuration",           228, 164,  53,  21, "", TLook::Plain,
        {.Spoken = "Duration of each slide: seconds", .Buddy = "Label39", .Tab = 12}},
    {"Label13",                  14, 194,   0,   0, "Safety Margin:"},
    {"SafetyFactor",             84, 190,  53,  21, "", TLook::Plain,
        {.Spoken = "Safety Margin: %", .Buddy = "Label13", .Tab = 13}},
    {"Label25",                 138, 194,   0,   0, "%  ="},
    {"StaticText1",             162, 192,   0,   0, "", TLook::Plain,
        {.Spoken = "Safety Margin", .Speech = TSpoken::Caption}},
    {"Label11",                   5, 219,   0,   0, "DVD-Rom Data:"},
    {"DVDRomData",               84, 215,  53,  21, "", TLook::Plain,
        {.Spoken = "DVD-Rom Data: MB", .Buddy = "Label11", .Tab = 14}},
    {"Label12",                 140, 219,   0,   0, "MB"},
    {"Label8",                  400,  76,   0,   0, "HH",                  TLook::Bold},
    {"Label9",                  444,  76,   0,   0, "MM",                  TLook::Bold},
    {"Label10",                 488,  76,   0,   0, "SS",                  TLook::Bold},
    {"Label6",                  311,  96,  86,   0, "Total Video Time:",   TLook::Right},
    {"VideoTimeHours",          400,  92,  41,  21, "", TLook::Plain,
        {.Spoken = "Total Video Time: hours", .Buddy = "Label6", .Tab = 15}},
    {"VideoTimeMinutes",        444,  92,  41,  21, "", TLook::Plain,
        {.Spoken = "Total Video Time: minutes", .Tab = 16}},
    {"VideoTimeSeconds",        488,  92,  41,  21, "", TLook::Plain,
        {.Spoken = "Total Video Time: seconds", .Tab = 17}},
    {"Label7",                  311, 119,  86,   0, "Total Audio Time:",   TLook::Right},
    {"AudioTimeHours",          400, 115,  41,  21, "", TLook::Plain,
        {.Spoken = "Total Audio Time: hours", .Buddy = "Label7", .Tab = 18}},
    {"AudioTimeMinutes",        444, 115,  41,  21, "", TLook::Plain,
        {.Spoken = "Total Audio Time: minutes", .Tab = 19}},
    {"AudioTimeSeconds",        488, 115,  41,  21, "", TLook::Plain,
        {.Spoken = "Total Audio Time: seconds", .Tab = 20}},
    {"EncodeType",              304, 182,  53,  45, "", TLook::Plain,
        {.Spoken = "Encoding", .Tab = 21}},

    // Results
    {"Label24",                 500,  16,   0,   0, "Capacity:",           TLook::Plain,
        {.Hint = "Capacity, in Bytes, of the selected media"}},
    {"SEdit1",                  548,  12, 121,  21, "", TLook::Plain,
        {.Spoken = "Capacity", .Speech = TSpoken::Caption}},
    {"PULabel",                 464,  40,  81,   0, "Predicted Usage:",    TLook::Right},
    {"SEdit4",                  548,  36, 121,  21, "", TLook::Plain,
        {.Spoken = "Predicted Usage", .Speech = TSpoken::Caption}},
    {"Label31",                 548,  76, 121,   0, "At Recommended Rate", TLook::Centred},
    {"SEdit5",                  548,  92, 121,  21, "", TLook::Plain,
        {.Spoken = "Video at Recommended Rate", .Speech = TSpoken::Caption}},
    {"SEdit3",                  548, 115, 121,  21, "", TLook::Plain,
        {.Spoken = "Audio at Recommended Rate", .Speech = TSpoken::Caption}},
    {"Label29",                 584, 148,  84,  31, "Recommended Bitrate",
                                                    TLook::Bold | TLook::Navy | TLook::Centred | TLook::Wrapped},
    {"ConstantBitrate",         584, 186,  84,  35, "", TLook::Plain,
        {.Spoken = "Recommended bitrate", .Speech = TSpoken::Led}},
    {"VBRPanel",                358, 146, 314,  87},
    {"Label40",                   1,   2, 310,  15, "Recommended Bitrates",
                                                    TLook::Bold | TLook::Navy | TLook::Centred},
    {"Label41",                   8,  24,  84,   0, "Minimum",             TLook::Centred},
    {"Label42",                 117,  24,  84,   0, "Average",             TLook::Centred},
    {"Label43",                 226,  24,  84,   0, "Maximum",             TLook::Centred},
    {"MinimumBitrate",            8,  40,  84,  35, "", TLook::Plain,
        {.Hint = "In Kilobits per second", .Spoken = "Minimum bitrate", .Speech = TSpoken::Led}},
    {"AverageBitrate",          117,  40,  84,  35, "", TLook::Plain,
        {.Hint = "In Kilobits per second", .Spoken = "Average bitrate", .Speech = TSpoken::Led}},
    {"MaximumBitrate",          226,  40,  84,  35, "", TLook::Plain,
        {.Hint = "In Kilobits per second", .Spoken = "Maximum bitrate", .Speech = TSpoken::Led}},
    {"Gauge1",                    2, 260, 670,  23, "", TLook::Plain,
        {.Hint = "Quality Index for Recommended Bitrate",
         .Spoken = "Quality of the recommended bitrate"}},
    {"Panel1",                  361,  12,  22,  20},
    {"DiskSizeCalculatorBtn",     1,   1,  20,  18, "", TLook::Plain,
        {.Spoken = "User-defined capacity calculator", .Tab = 2}},

    // Quality scale above the gauge, each band with its topic
    {"Label16",                   4, 244,  98,   0, "Below Min. for DVD |",   TLook::Plain, {.Help = 700}},
    {"Label17",                 104, 244,  66,   0, "Poor  |",                TLook::Right, {.Help = 710}},
    {"Label18",                 179, 244,  57,   0, "VHS    |       ",        TLook::Right, {.Help = 720}},
    {"Label19",                 228, 244,  43,   0, "S-VHS|   ",              TLook::Right, {.Help = 730}},
    {"Label28",                 272, 244,  92,   0, "Good Quality DVD |",     TLook::Right, {.Help = 740}},
    {"Label20",                 364, 244,  80,   0, "Very Good  |",           TLook::Right, {.Help = 750}},
    {"Label21",                 449, 244,  95,   0, "Exceptional Quality |",  TLook::Right, {.Help = 760}},
    {"Label22",                 544, 244, 125,   0, "Superlative Quality",    TLook::Centred, {.Help = 770}},

    // Recording modes below the frame, each with its topic
    {"Label30",                  50, 286,  54,   0, "SLP/EP+ ^",              TLook::Right, {.Help = 840}},
    {"EP_Label",                134, 286,   0,   0, "EP ^",                   TLook::Plain, {.Help = 830}},
    {"LP_Label",                194, 286,   0,   0, "LP ^",                   TLook::Plain, {.Help = 820}},
    {"SPP_Label",               234, 286,   0,   0, "SP+ ^",                  TLook::Plain, {.Help = 810}},
    {"Label26",                 283, 286, 191,   0, "                  Target Range                     >|",
                                                    TLook::Right, {.Help = 790}},
    {"Label26A",                264, 286,  67,   0, "|<             SP^",     TLook::Right, {.Help = 800}},
    {"HQ_Label",                628, 286,   0,   0, "HQ ^",                   TLook::Plain, {.Help = 780}},

    // Buttons
    {"Bevel2",                    0, 302, 673,  13},
    {"Settings",                  2, 320,  75,  25, "Settings",            TLook::Plain,
        {.Spoken = "Settings", .Tab = 23}},
    {"ResetBtn",                 88, 320,  75,  25, "Reset",               TLook::Plain,
        {.Spoken = "Reset", .Tab = 24}},
    {"ToggleKilobitSize",       174, 320,  25,  25, "", TLook::Plain,
        {.Spoken = "Toggle 1000 / 1024 bits per kilobit", .Tab = 25}},
    {"ToggleByteWordAlignment", 206, 320,  25,  25, "", TLook::Plain,
        {.Spoken = "Toggle 8 / 16 kbit/s alignment", .Tab = 26}},
    {"TunerBtn",                299, 320,  75,  25, "     Tweak",          TLook::Plain,
        {.Spoken = "Tweak: fine-tune bitrate or video storage", .Tab = 27}},
    {"HelpButton",              460, 320,  42,  25, "", TLook::Plain,
        {.Hint = "Help", .Spoken = "Help", .Tab = 28}},
    // In the widest gap of the row, midway between Help and Exit.
    {"DiscBtn",                 511, 320,  75,  25, "Disc...",             TLook::Plain,
        {.Hint = "Plan a whole disc, title by title",
         .Spoken = "Disc: plan a whole disc, title by title", .Tab = 29}},
    {"CalculateBtn",            596, 320,  75,  25, "Exit",                TLook::Plain,
        {.Spoken = "Exit", .Tab = 30}},
};
// clang-format on

const TControlRow& Row(std::string_view name) {
    // The helpers below take place and caption from this lookup, so a control's name in the code
    // has to match its row in the table exactly.
    return LayoutRow(Layout, name);
}

// The row's coordinates count from the parent, so the parent passed here has to be the one the row
// was written for. DiskSizeCalculatorBtn at 1, 1 fits inside Panel1; placed in the window it would
// land in the top left corner.
QLabel* Label(QWidget* parent, std::string_view name) {
    return MakeLabel(parent, Row(name));
}

// A spin edit with the limits of its input.
SpinEdit* Spin(QWidget* parent, std::string_view name) {
    const settings::TSpinLimits& l = settings::InputLimits(name);
    return MakeSpin(parent, Row(name), {l.Minimum, l.Maximum, l.Increment, l.Decimals});
}

// Hands back the same pointer with its own type, so a control can be created, placed and stored in
// its typed member in one expression.
template <typename T> T* Placed(T* control, std::string_view name) {
    Place(control, Row(name));
    return control;
}

// A flat button shows its picture on the window's face, a raised one on its
// own.
QToolButton* SpeedButton(QWidget* parent, std::string_view name, TPicture picture,
                         bool flat = false) {
    auto* b = Placed(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(Row(name).Caption));
    b->setAutoRaise(flat);
    ShowPicture(b, picture);
    // The pictures are square, in the button less its bevel.
    const int side = std::min(b->width(), b->height()) - 6;
    b->setIconSize(QSize(side, side));
    // Reached by Tab, not taken by a click.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QPushButton* Button(QWidget* parent, std::string_view name) {
    auto* b = Placed(new QPushButton(parent), name);
    b->setText(QString::fromUtf8(Row(name).Caption));
    return b;
}

} // namespace

// Opens the table lookup to other source files, which cannot reach Row in the unnamed namespace.
const TControlRow& MainWindowRow(std::string_view name) {
    return Row(name);
}

// The table needs its qualified name here: inside the class, plain Layout means this function. The
// span points at a constant with static storage, so callers may keep it as long as the program
// runs.
std::span<const TControlRow> TForm1::Layout() {
    return vantrel::ui::Layout;
}

TForm1::TForm1(TAppWindows& app)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint),
      app_(app), state_(app.State()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FromStd(DesignedCaption));
    setWindowIcon(ApplicationPicture());
    setFixedSize(ClientWidth, ClientHeight);
    setFont(WindowFont());
    // The system menu colour behind everything, as the platform gives it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    setPalette(pal);
    // Fully transparent until the fade-in, so the design values never show.
    setWindowOpacity(0.0);

    GroupBox1 = Placed(new FrameBox(this), "GroupBox1");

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

    results_->ShowNoResults();
    CalculateBtn->setFocus();
}

void TForm1::buildInputs() {
    QWidget* g = GroupBox1;
    const auto list = [g](std::string_view label, std::string_view name) {
        Label(g, label);
        auto* l = Placed(new DropDownList(g), name);
        l->setFont(LucidaConsole(12));
        return l;
    };

    DiscType = list("Label1", "DiscType");
    for (const TTargetEntry& e : TargetCatalogue)
        DiscType->addItem(FromStd(e.Text));
    DiscType->setMaxVisibleItems(13);
    DiscType->setPopupFitsEntries(true);

    AudioBitRate = list("Label5", "AudioBitRate");
    AudioBitRate->makeEditable();
    AudioBitRate->setInsertPolicy(QComboBox::NoInsert);
    for (const TAudioEntry& e : AudioCatalogue)
        AudioBitRate->addItem(FromStd(e.Text));
    AudioBitRate->setMaxVisibleItems(15);
    AudioBitRate->setTypingDiscarded(true);
    AudioBitRate->setPopupFitsEntries(true);

    AudioKBR = Spin(g, "AudioKBR");
    AudioKBR->setFractional(true);
    Label(g, "Label37");

    Label(g, "Label3");
    VTSCount = Spin(g, "VTSCount");

    Label(g, "Label14");
    Label(g, "Label15");
    Label(g, "Label2");
    MotionMenuMinutes = Spin(g, "MotionMenuMinutes");
    MotionMenuSeconds = Spin(g, "MotionMenuSeconds");

    Label(g, "Label4");
    MenuCount = Spin(g, "MenuCount");
    Label(g, "Label32");
    MenuTransitionCount = Spin(g, "MenuTransitionCount");
    Label(g, "Label23");
    SubtitleCount = Spin(g, "SubtitleCount");
    Label(g, "Label38");
    SubtitleStreamCount = Spin(g, "SubtitleStreamCount");
    Label(g, "Label27");
    SlideCount = Spin(g, "SlideCount");
    Label(g, "Label39");
    SlideDuration = Spin(g, "SlideDuration");
    Label(g, "Label13");
    SafetyFactor = Spin(g, "SafetyFactor");
    Label(g, "Label25");
    Label(g, "Label11");
    DVDRomData = Spin(g, "DVDRomData");
    Label(g, "Label12");

    Label(g, "Label8");
    Label(g, "Label9");
    Label(g, "Label10");
    Label(g, "Label6");
    VideoTimeHours = Spin(g, "VideoTimeHours");
    VideoTimeMinutes = Spin(g, "VideoTimeMinutes");
    VideoTimeSeconds = Spin(g, "VideoTimeSeconds");
    Label(g, "Label7");
    AudioTimeHours = Spin(g, "AudioTimeHours");
    AudioTimeMinutes = Spin(g, "AudioTimeMinutes");
    AudioTimeSeconds = Spin(g, "AudioTimeSeconds");

    EncodeType =
        Placed(new RadioGroup({QStringLiteral("CBR"), QStringLiteral("VBR")}, 1, g), "EncodeType");
}

void TForm1::buildResults() {
    QWidget* g = GroupBox1;
    results_ = std::make_unique<TResultDisplay>(g, state_, resultWindow());

    Panel1 = Placed(new QFrame(g), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    DiskSizeCalculatorBtn =
        SpeedButton(Panel1, "DiskSizeCalculatorBtn", TPicture::Calculator, true);
}

void TForm1::buildScaleLabels() {
    for (const char* name :
         {"Label16", "Label17", "Label18", "Label19", "Label28", "Label20", "Label21", "Label22"})
        Label(GroupBox1, name);

    // Recording modes, under the frame.
    for (const char* name :
         {"Label30", "EP_Label", "LP_Label", "SPP_Label", "Label26", "Label26A", "HQ_Label"}) {
        QLabel* l = Label(this, name);
        if (l->objectName().startsWith(QLatin1String("Label26"))) {
            l->setAutoFillBackground(true);
            // The strip is light in every theme, and its text black on it.
            QPalette pal = l->palette();
            pal.setColor(QPalette::Window, ScaleBandBackground);
            pal.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(pal);
        }
    }
}

void TForm1::buildButtons() {
    auto* bevel = Placed(new QFrame(this), "Bevel2");
    // Only the top line of the bevel is drawn.
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->resize(bevel->width(), 2);

    Settings = Button(this, "Settings");
    ResetBtn = Button(this, "ResetBtn");
    ToggleKilobitSize = SpeedButton(this, "ToggleKilobitSize", TPicture::KilobitSize);
    ToggleByteWordAlignment = SpeedButton(this, "ToggleByteWordAlignment", TPicture::Alignment);

    TunerBtn = SpeedButton(this, "TunerBtn", TPicture::Tweak, true);
    TunerBtn->setIconSize(QSize(16, 16));
    TunerBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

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

    // Ctrl+C anywhere in the window copies the itemised plan; a text box with
    // a selection keeps the key for its own copy (see eventFilter).
    auto* copyPlan = new QAction(this);
    copyPlan->setObjectName(QStringLiteral("CopyPlan"));
    copyPlan->setShortcut(QKeySequence::Copy);
    copyPlan->setShortcutContext(Qt::WindowShortcut);
    addAction(copyPlan);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(this);
    connect(copyPlan, &QAction::triggered, this, [this] {
        const QLocale locale;
        QApplication::clipboard()->setText(FromStd(
            ItemisedPlanText(Inputs(), app_.Settings(), state_, locale.decimalPoint().toStdString(),
                             locale.groupSeparator().toStdString())));
    });

    HelpButton = Placed(new ArrowButton(this), "HelpButton");
    ShowPicture(HelpButton, TPicture::Help);
    HelpButton->setIconSize(QSize(16, 16));
    HelpButton->setDropDownMenu(HelpMenu);

    DiscBtn = Button(this, "DiscBtn");
    CalculateBtn = Button(this, "CalculateBtn");

    // Tab order: the inputs by their numbers, then the buttons.
    OrderTabs(this, Layout());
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
    for (SpinEdit* s :
         {VTSCount, MotionMenuMinutes, MotionMenuSeconds, SubtitleCount, AudioTimeHours,
          AudioTimeMinutes, AudioTimeSeconds, MenuCount, MenuTransitionCount, DVDRomData})
        bind(s, &TForm1::Recalculate, false);
    bind(SubtitleStreamCount, &TForm1::Recalculate, true);
    for (auto [video, audio] :
         {std::pair{VideoTimeHours, AudioTimeHours}, std::pair{VideoTimeMinutes, AudioTimeMinutes},
          std::pair{VideoTimeSeconds, AudioTimeSeconds}}) {
        const auto copy = [this, video, audio] { VideoTimeClick(video, audio); };
        connect(video, &SpinEdit::changed, this, copy);
        connect(video, &SpinEdit::clicked, this, copy);
    }
    bind(SafetyFactor, &TForm1::SafetyFactorChange, false);

    const auto slides = [this](bool fromCount) {
        return [this, fromCount] { SlideClick(fromCount); };
    };
    connect(SlideCount, &SpinEdit::changed, this, slides(true));
    connect(SlideCount, &SpinEdit::downClicked, this, slides(true));
    connect(SlideCount, &SpinEdit::upClicked, this, slides(false));
    connect(SlideDuration, &SpinEdit::changed, this, slides(false));
    connect(SlideDuration, &SpinEdit::downClicked, this, slides(false));
    connect(SlideDuration, &SpinEdit::upClicked, this, slides(false));

    connect(EncodeType, &RadioGroup::changed, this, &TForm1::EncodeTypeChange);

    connect(TunerBtn, &QToolButton::clicked, this, &TForm1::TunerBtnButtonClick);
    connect(ResetBtn, &QPushButton::clicked, this, &TForm1::ResetBtnClick);
    connect(CalculateBtn, &QPushButton::clicked, this, &TForm1::CalculateBtnClick);
    connect(Settings, &QPushButton::clicked, this, &TForm1::SettingsClick);
    connect(DiscBtn, &QPushButton::clicked, this, &TForm1::DiscBtnClick);
    ButtonsTakeReturn(this);

    // The toggles act on press and again on release, for any mouse button.
    ToggleKilobitSize->installEventFilter(this);
    ToggleByteWordAlignment->installEventFilter(this);
}

// Takes all inputs at one moment as plain data, so the engine never touches a control. Counts and
// times are read as whole numbers; the audio rate, the DVD-Rom data and the safety margin keep
// their fractions.
TProjectInputs TForm1::Inputs() const {
    TProjectInputs in;
    in.DiscType = DiscType->currentIndex();
    in.AudioBitRate = AudioBitRate->currentIndex();
    // Index and text are both passed on because they can differ: setEditText changes the text but
    // leaves the index at the last picked entry, for example after AudioKBRClick has rewritten the
    // text.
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
    // Each changed figure is announced once per user action.
    const TAnnouncementBatch announcements;
    // Sent before anything is computed, so a directly connected slot still sees the previous
    // results.
    emit recalculated();
    // Inputs and settings are copied once and used for the whole run. The display callbacks can
    // change a control in between, such as the subtitle stream count, and the later stages still
    // have to work with the same figures as the first.
    const TProjectInputs inputs = Inputs();
    const TCalcSettings settings = app_.Settings();
    const QLocale locale;
    const std::string decimal = locale.decimalPoint().toStdString();
    const std::string group = locale.groupSeparator().toStdString();
    const TResultContext context = MakeResultContext(inputs, settings, decimal, group);

    TResultTexts texts;
    // The engine fills texts and calls back as each stage is ready, so one part of the results is
    // on screen before the next is computed. The callback runs inside the calculation and reads
    // texts by reference.
    const TBudgetResult result =
        RecalculateDisplay(inputs, settings, state_, context, texts, [&](TDisplayStage stage) {
            // There is no default case, so a compiler that checks enum switches can point out a
            // newly added stage that is not shown here.
            switch (stage) {
            case TDisplayStage::Header:
                results_->ShowHeader(texts);
                break;
            case TDisplayStage::Storage:
                results_->ShowStorage(texts);
                break;
            case TDisplayStage::Rates:
                results_->ShowRates(texts);
                break;
            }
        });
    // Without a target the remaining fields are not touched here and would keep their old figures.
    // ResetBtnClick therefore clears them itself with ShowNoResults.
    if (result.Outcome == TBudgetOutcome::NoTarget)
        return;

    // A fresh set, separate from texts, so that ShowUnguarded receives only what this last step
    // managed to build, even when it stops halfway.
    TResultTexts rest;
    try {
        BuildUnguardedTexts(state_, result, context, rest);
    } catch (const std::exception&) {
        // A figure beyond what a byte count can show (an allowance typed as
        // 1e300): the texts built so far are shown, the rest keep their last
        // values, and the program goes on instead of ending in the handler.
    }
    results_->ShowUnguarded(rest);
}

// Bundles what the result display may do to the window, so that it needs no access to the controls
// themselves. The lambdas hold a bare pointer to the window; this works because the window owns
// results_ and the display does not outlive it.
TResultWindow TForm1::resultWindow() {
    TResultWindow w;
    w.ShowCaption = [this](const QString& caption) { setWindowTitle(caption); };
    w.RaiseSubtitleStreams = [this](int count) { SubtitleStreamCount->setValue(count); };
    w.EnableFineTune = [this](bool enabled) { TunerBtn->setEnabled(enabled); };
    w.FineTune = [this](TTunerAction action) {
        // Does nothing unless the fine-tune window is open: a new result must not bring it up by
        // itself. Actions other than Refresh and Close are ignored.
        if (TTunerForm* tuner = openTuner()) {
            if (action == TTunerAction::Refresh)
                tuner->FormShow(this);
            else if (action == TTunerAction::Close)
                tuner->close();
        }
    };
    w.EnableCapacityCalculator = [this](bool enabled) {
        DiskSizeCalculatorBtn->setEnabled(enabled);
    };
    w.UserDefinedTarget = [this] { return DiscType->currentIndex() == UserDefinedTarget; };
    return w;
}

// Builds the dialog on first use and keeps it afterwards, with the window as its Qt parent and
// owner. Its value survives between openings, and DiscTypeChange uses it to tell whether the user
// has already answered.
CalculatorDialog* TForm1::Calculator() {
    if (!calculator_) {
        calculator_ = new vantrel::ui::CalculatorDialog(this);
        calculator_->setObjectName(QStringLiteral("CalculatorDialog"));
        calculator_->setCaption(QStringLiteral("User-Defined Capacity"));
        calculator_->setHelpButtonShown(true);
        connect(calculator_, &CalculatorDialog::helpRequested, this,
                &TForm1::calculatorHelpRequested);
    }
    return calculator_;
}

// Reads the value without building the dialog. Before the first use it gives 0, the same as an
// unanswered dialog, so DiscTypeChange needs only one test.
double TForm1::calculatorValue() const {
    return calculator_ ? calculator_->value() : 0;
}

void TForm1::placeCalculatorDialog() {
    // Taken when the dialog opens: the window manager places the window after
    // its first show, and the user may move it since.
    const QPoint corner = DiscType->mapToGlobal(QPoint(0, 0));
    // Screen coordinates are needed because the dialog is a window of its own and not a child
    // inside the frame.
    Calculator()->setPlacement(corner.x(), corner.y(), DiscType->width());
}

// ---------------------------------------------------------------------------
// Window handlers

void TForm1::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would reset everything the user has entered.
    if (!event->spontaneous()) {
        FormShow();
        // Faded in once its first frame is on screen, whether or not the
        // window manager activates it (focus-stealing prevention leaves it
        // inactive).
        FadeInAfterFirstFrame(this, [this] {
            // This runs later than the show itself, and the window may have been closed again in
            // the meantime.
            if (isVisible())
                FormActivate();
        });
    }
    QWidget::showEvent(event);
}

bool TForm1::event(QEvent* event) {
    // The base class handles the event first; FormActivate is an addition and does not change the
    // result returned. It is called at every activation, but after the first fade it returns at
    // once.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The disc window goes with the program; it may keep the program open
    // while its unsaved changes are asked about.
    if (!app_.CloseDisc()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::FormShow() {
    // Settings come first, because the reset below recalculates with them.
    app_.RestoreSettings();
    EncodeTypeChange();
    // Going through click() runs whatever is connected to the button, just as a press by the user
    // does.
    ResetBtn->click();
    // The search starts from the program's own folder and not from the current directory, which
    // depends on how the program was started.
    helpFile_ = LocateHelpFile(QCoreApplication::applicationDirPath());
    SetApplicationHelpFile(helpFile_);
}

// Reached both from window activation and from the first-frame callback. The first call that finds
// the window on screen does the fade, and mainFadedIn_ turns the later ones away.
void TForm1::FormActivate() {
    // An activation before the window is on screen leaves the fade to the
    // first frame.
    if (mainFadedIn_ || !OnScreen(this))
        return;
    FadeWindow(this, 0, 240);
    // The fade stops at 240; full opacity is then set explicitly.
    setWindowOpacity(1.0);
    mainFadedIn_ = true;
}

void TForm1::FormClose() {
    // The wait loop in TunerBtnButtonClick runs until the fine-tune window is hidden, so leaving
    // that window open would keep the loop going after this one has closed.
    if (TTunerForm* tuner = openTuner())
        tuner->close();
    // A window that never faded in is still fully transparent and has nothing to fade out.
    if (mainFadedIn_) {
        FadeWindow(this, 240, 0);
        setWindowOpacity(0.0);
    }
}

// Moving the mouse over an empty part takes the focus out of the input fields: to the rate box if
// the fine-tune window is open, otherwise to the Exit button.
void TForm1::FormMouseMove() {
    if (TTunerForm* tuner = openTuner())
        tuner->FocusRateBox();
    else
        CalculateBtn->setFocus(Qt::MouseFocusReason);
}

// One filter serves the text boxes, the two toggle buttons, the window and the frame; the watched
// object and the event type decide which part applies.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A text box claims Ctrl+C even with nothing selected; then the key is
    // left to the window, which copies the plan.
    if (type == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        const auto* edit = qobject_cast<QLineEdit*>(watched);
        // Returning true stops the event before the text box can claim the key, so the window's
        // CopyPlan shortcut fires. With text selected the event passes through and the box copies
        // its own selection.
        if (edit && !edit->hasSelectedText())
            return true;
    }
    if (watched == ToggleKilobitSize || watched == ToggleByteWordAlignment) {
        // The second press of a double click arrives as a press as well, so
        // the double-click event itself must not count again. Space acts as
        // the mouse button does, once down and once up.
        const bool space = (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                           !static_cast<QKeyEvent*>(event)->isAutoRepeat();
        // Key repeats are excluded above, so holding Space down counts as one press and does not
        // flip the setting over and over.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || space) {
            ToggleMouseDownUp(watched == ToggleKilobitSize ? &TAppWindows::ToggleKilobitSize
                                                           : &TAppWindows::ToggleWordAlign);
        }
        // The event still goes on to the button, which keeps its normal pressed look and focus
        // handling.
        return false;
    }
    if ((watched == this || watched == GroupBox1) && type == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        // The position in the event is relative to the watched widget, so the search for a child
        // has to ask that same widget.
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
    if (TTunerForm* tuner = openTuner())
        tuner->close();
    DiscType->setCurrentIndex(0);
    // Nothing is computed again until a target is chosen.
    state_.Capacity = 0;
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
    state_.MaxVideoBitrate = TotalMuxRateKbps;
    state_.SlideStorage = 0;
    SlideCount->setValue(0);
    SlideDuration->setValue(0);
    Recalculate();
    // With no target the recalculation rewrote only the caption and the
    // hints; everything else goes back to its look before the first plan.
    results_->ShowNoResults();
    state_.MultiplexFraction = 0;
}

void TForm1::CalculateBtnClick() {
    // Goes through closeEvent like the close button in the title bar, so both ways out run
    // FormClose.
    close();
}

void TForm1::SettingsClick() {
    const TCalcSettings before = app_.Settings();
    app_.SettingsWindow()->exec();
    // The target's defaults again, but only where the settings changed them:
    // what the user typed for the project stays otherwise.
    const int picked = DiscType->currentIndex();
    const TTargetDefaults now = TargetDefaults(picked, app_.Settings());
    const TChangedDefaults changed = ChangedDefaults(TargetDefaults(picked, before), now);
    if (changed.SafetyFactor)
        SafetyFactor->setValue(now.SafetyFactor);
    if (changed.MenuCount)
        MenuCount->setValue(now.MenuCount);
    if (changed.Multiplex)
        ApplyTargetMultiplex(now, state_);
    if (changed.Audio)
        ApplyTargetAudio(now);
    SafetyFactorChange();
    Recalculate();
}

void TForm1::DiscBtnClick() {
    app_.ShowDisc();
}

void TForm1::AddDiscTitles(const QStringList& files) {
    app_.ShowDisc()->AddMediaFiles(files);
}

void TForm1::TunerBtnButtonClick() {
    TTunerForm* tuner = app_.Tuner();
    // The button works as a switch. A second press arrives inside the wait loop of the first: it
    // closes the window and returns, and the first call then sees the window hidden and leaves its
    // loop.
    if (tuner->isVisible()) {
        tuner->close();
        return;
    }
    // Shown without exec(), so the main window stays usable beside it. The loop below sleeps until
    // an event arrives and does not spin.
    tuner->show();
    // Everything else runs inside this loop while the window is open.
    while (tuner->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The fine-tune window is hidden by now, so this call updates the rate fields that
    // EncodeTypeChange leaves alone while that window is open.
    EncodeTypeChange();
    repaint();
    QCoreApplication::processEvents();
}

// Receives the setting to flip as a member function pointer chosen by eventFilter. The flip comes
// before Recalculate, which reads the settings, and an open fine-tune window is updated last, once
// the new figures are in state_.
void TForm1::ToggleMouseDownUp(void (TAppWindows::*flip)()) {
    (app_.*flip)();
    Recalculate();
    if (TTunerForm* tuner = openTuner())
        tuner->RateToStorage();
}

// ---------------------------------------------------------------------------
// Input handlers

void TForm1::DiscTypeChange() {
    const int picked = DiscType->currentIndex();
    if (picked == UserDefinedTarget) {
        // A zero value means the dialog has not been answered for this pick.
        if (calculatorValue() == 0) {
            Calculator()->setValue(0);
            placeCalculatorDialog();
            if (Calculator()->exec() == QDialog::Accepted)
                state_.Capacity = Calculator()->value();
            else
                DiscType->setCurrentIndex(0);
        }
    } else {
        state_.Capacity = TargetCapacity(picked, calculatorValue());
    }
    const QLocale locale;
    results_->ShowCapacity(
        FromStd(CapacityText(state_.Capacity, locale.decimalPoint().toStdString(),
                             locale.groupSeparator().toStdString())));

    // Read after the capacity step: a Cancel there has gone back to index 0.
    const TTargetDefaults disc = TargetDefaults(DiscType->currentIndex(), app_.Settings());
    SafetyFactor->setValue(disc.SafetyFactor);
    MenuCount->setValue(disc.MenuCount);
    VTSCount->setValue(disc.VTSCount);
    ApplyTargetMultiplex(disc, state_);

    ApplyTargetAudio(disc);
    SafetyFactorChange();
}

void TForm1::ApplyTargetAudio(const TTargetDefaults& disc) {
    if (disc.AudioFromSettings) {
        AudioBitRate->setEditText(QString::fromStdString(disc.AudioText));
        AudioKBR->setValue(disc.AudioKBR);
    } else {
        AudioBitRate->setCurrentIndex(0);
        AudioKBR->setValue(0);
    }
}

void TForm1::DiscTypeCloseUp() {
    // Zero is the mark DiscTypeChange reads as unanswered, so its next run on the user-defined
    // entry opens the dialog again.
    if (calculator_)
        calculator_->setValue(0);
}

void TForm1::DiskSizeCalculatorBtnClick() {
    // Forgets the earlier answer. Otherwise DiscTypeChange would keep the accepted capacity and
    // the button would not bring up the dialog.
    if (calculator_)
        calculator_->setValue(0);
    DiscTypeChange();
}

void TForm1::AudioBitRateChange() {
    // Takes the rate from the picked preset; AudioKBRClick works the other way and fits the text
    // to a rate that was entered.
    AudioKBR->setValue(AudioPresetRate(AudioBitRate->currentIndex()));
    Recalculate();
}

void TForm1::AudioKBRClick() {
    // Changing the text from code does not raise activated, so AudioBitRateChange does not run and
    // put the preset's rate over the one just entered.
    AudioBitRate->setEditText(QString::fromStdString(
        RewriteAudioText(AudioKBR->value(), AudioBitRate->currentText().toStdString())));
    Recalculate();
}

void TForm1::VideoTimeClick(SpinEdit* video, SpinEdit* audio) {
    // Copies one way and one field at a time. With audio hours set apart from video hours, a
    // change to the video minutes leaves them alone; only a click or change in the video hours
    // field overwrites them.
    audio->setValue(video->value());
    Recalculate();
}

void TForm1::SafetyFactorChange() {
    // Works the margin into state_ before Recalculate uses it; calling Recalculate alone would go
    // on with the previous margin.
    ApplySafetyFactor(Inputs(), state_);
    Recalculate();
}

void TForm1::SlideClick(bool fromCount) {
    // Updates the slide storage in state_ and returns the duration that goes with it, which may
    // differ from the one in the field. The field is written only when the two differ.
    const int duration = UpdateSlideStorage(Inputs(), app_.Settings(), state_, fromCount);
    if (duration != SlideDuration->intValue())
        SlideDuration->setValue(duration);
    Recalculate();
}

void TForm1::EncodeTypeChange() {
    const int index = EncodeType->index();
    TTunerForm* open = openTuner();
    // Index 1 is VBR, which shows a range of rates where CBR shows a single one. With the
    // fine-tune window open the result fields stay as they are until it closes.
    if (!open)
        results_->ShowRateRange(index == 1);
    // A fine-tune window not built yet takes the layout when it is built.
    TTunerForm* tuner = app_.BuiltTuner();
    if (!tuner)
        return;
    // The re-layout of an open window shows at once, not move by move.
    if (open)
        tuner->setUpdatesEnabled(false);
    // A hidden window is laid out as well, so it already fits the encoding when it is next shown.
    tuner->ApplyLayout(index);
    if (open) {
        tuner->setUpdatesEnabled(true);
        // Only an open window has its rate worked out again here, after the new layout is in place
        // and painting is back on.
        tuner->StorageToRate();
    }
}

// Gives the fine-tune window only if it has been built and is visible, otherwise null. It never
// builds one, so handlers can call it at any time and just test the result.
TTunerForm* TForm1::openTuner() const {
    TTunerForm* tuner = app_.BuiltTuner();
    return tuner && tuner->isVisible() ? tuner : nullptr;
}

} // namespace vantrel::ui
