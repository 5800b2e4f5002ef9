#include "ui/settings_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <optional>
#include <variant>

#include "engine/catalogues.h"
#include "settings/settings_values.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

// Takes each value from the struct's own initialisers; both the constructor and the Defaults
// button read it.
const TCalcSettings Defaults{};

// The window as designed: the bands across it, and every control and label
// with its place in its band (QualityIndex, the buttons: in the window), its
// size, its caption, and what it means to its user.
// clang-format off
constexpr TControlRow SettingsLayout[] = {
    // name                    left  top wide high caption              look
    // VMG and title sets
    {"GroupBox1",                 0,   0, 674,  65, "VMG and VTS Storage"},
    {"Label3",                    6,  16, 180,  43,
        "Define the amount of storage to be allocated to allow for the VMG and VTSs in your "
        "DVD project in Kilobytes.",                        TLook::Wrapped | TLook::TopAligned},
    {"Label1",                  274,  28,  74,  13, "VMG & 1st VTS",       TLook::Right},
    {"FirstVTSAllowance",       350,  24, 121,  21, "", TLook::Plain,
        {.Spoken = "VMG & 1st VTS: KB", .Tab = 1}},
    {"Label2",                  487,  28,  53,  13, "Extra VTSs",          TLook::Right},
    {"SecondVTSAllowance",      542,  24, 121,  21, "", TLook::Plain,
        {.Spoken = "Extra VTSs: KB", .Tab = 2}},

    // Menus, slides and subtitles
    {"GroupBox2",                 0,  65, 674,  81, "Menu, Slideshow Slide Storage and Subtitle Storage"},
    {"Label6",                    6,  16, 180,  59,
        "Define the amount of storage to be allocated for each minute of Motion Menus and the "
        "amount of storage for each fixed menu/slideshow slide.", TLook::Wrapped | TLook::TopAligned},
    {"Label4",                  281,  14,  67,  13, "Motion Menus",        TLook::Right},
    {"MotionMenuAllowance",     350,  10, 121,  21, "", TLook::Plain,
        {.Spoken = "Motion Menus: bytes per minute", .Tab = 3}},
    {"Label5",                  478,  14,  62,  13, "Static Menus",        TLook::Right},
    {"StaticMenuAllowance",     542,  10, 121,  21, "", TLook::Plain,
        {.Spoken = "Static Menus: bytes each", .Tab = 4}},
    {"Label14",                 395,  38, 145,  13, "Per Static Menu Transition", TLook::Right},
    {"MenuTransitionStorage",   542,  33, 121,  21, "", TLook::Plain,
        {.Hint = "The amount of storage space required for each\n"
                 "Static Menu Transition. Defaults to 614,400 bytes (16 KB)",
         .Spoken = "Per Static Menu Transition: bytes", .Tab = 7}},
    {"Label9",                  259,  60,  89,  13, "Slideshow Slides",    TLook::Right},
    {"SlideAllowance",          350,  56, 121,  21, "", TLook::Plain,
        {.Spoken = "Slideshow Slides: bytes each", .Tab = 5}},
    {"Label12",                 472,  60,  66,  13, "Subtitles (ea)",      TLook::Right},
    {"SubtitleAllowance",       542,  56, 121,  21, "", TLook::Plain,
        {.Spoken = "Subtitles: bytes each", .Tab = 6}},

    // Kilobit size and alignment
    {"GroupBox3",                 0, 146, 674,  49, "Kilobit Size"},
    {"Label7",                    4,  16, 213,  31,
        "Some encoders define a Kilobit as 1000 bits, others as 1024 bits. Select accordingly.",
                                                            TLook::Wrapped | TLook::TopAligned},
    // The designed spot of the check box lies under the kilobit choices; it
    // sits between the explanation and the first choice instead.
    {"KilobitSize",             360,  15, 312,  27, "", TLook::Plain,
        {.Spoken = "Kilobit Size", .Tab = 8}},
    {"WordAlign",               222,  16, 130,  27, "Word-Align Bitrates", TLook::Plain,
        {.Hint = "If checked, bitrates will be word-aligned\n"
                 "(i.e. exact multiples of 16) otherwise they\n"
                 "will be byte-aligned (exact multiples of 8).",
         .Spoken = "Word-Align Bitrates", .Tab = 9}},

    // Default audio encoding
    {"GroupBox5",                 0, 195, 674,  37, "Default Audio Encoding:"},
    {"Label10",                 175,  14, 171,  13, "Audio encoding type and Bitrate", TLook::Right},
    {"AudioBitRate",            350,  10, 221,  20, "", TLook::Plain,
        {.Hint = "Audio encoding", .Spoken = "Default Audio Encoding", .Buddy = "Label10",
         .Tab = 15}},
    {"AudioKBR",                572,  10,  59,  21, "", TLook::Plain,
        {.Hint = "Audio bit rate", .Spoken = "Default Audio Encoding: Kb/s", .Tab = 16}},
    {"Label37",                 634,  14,  30,  13, "Kb/s"},

    // Defaults applied when a disc target is chosen
    {"GroupBox4",                 0, 232, 674,  37, "For Disk Targets"},
    {"Label8",                   47,  14, 135,  13, "Number of Fixed Menus:", TLook::Right},
    {"DefaultMenuCount",        184,  10,  53,  21, "", TLook::Plain,
        {.Hint = "Number of static menus in project", .Spoken = "Number of Fixed Menus",
         .Tab = 12}},
    {"Label13",                 258,  14,  88,  13, "Safety Margin:",      TLook::Right},
    {"DefaultSafetyFactor",     350,  10,  59,  21, "", TLook::Plain,
        {.Hint = "Set minimally at 1% for discs. Can be 0 for file-fitting.",
         .Spoken = "Safety Margin: %", .Tab = 13}},
    {"Label11",                 412,  14,  10,  13, "%"},
    {"Label15",                 426,  14, 114,  13, "Multiplex Overhead:", TLook::Right},
    {"MultiplexOverhead",       544,  10,  57,  21, "", TLook::Plain,
        {.Hint = "Multiplexing audio and video streams results in a larger output stream than the\n"
                 "sum of the sizes of the input streams; this is called the \"Multiplex Overhead\".\n"
                 "\n"
                 "Depending on the complexity of your project, you should set this to between\n"
                 "0.75% and 2.5%.\n"
                 "\n"
                 "This allowance is only used for disk-type targets.",
         .Spoken = "Multiplex Overhead: %", .Tab = 14}},
    {"Label16",                 606,  14,  10,  13, "%"},

    // Quality reference of the main window's gauge
    {"QualityReferenceFrame",     0, 269, 674,  42, "Quality Reference",   TLook::Plain,
        {.Hint = "Compare Recommended Bitrate to\n"
                 "either the maximum available bitrate\n"
                 "or to a user-specified value. To compare\n"
                 "with commercial DVDs, set the rate in the\n"
                 "range 6800 ~ 7600."}},
    {"QualityReference",          8,  15, 658,  22, "", TLook::Plain,
        {.Spoken = "Quality Reference", .Tab = 17}},
    {"QualityIndex",            582, 286,  53,  20, "", TLook::Plain,
        {.Hint = "Rate to which the Recommended Bitrate\n"
                 "should be compared (1500 ~ 9800)",
         .Spoken = "Quality Reference: relative to kbit/s", .Tab = 18}},

    // Buttons
    {"DefaultsBtn",               2, 320,  75,  25, "Defaults",            TLook::Plain,
        {.Spoken = "Defaults", .Tab = 10}},
    {"OKBtn",                   596, 320,  75,  25, "OK",                  TLook::Plain,
        {.Spoken = "OK", .Tab = 11}},
};
// clang-format on

const TControlRow& SettingsRow(std::string_view name) {
    return LayoutRow(SettingsLayout, name);
}

// Plain labels: through a picture the wrapped paragraphs would come out a
// pixel different from the window as it has always looked.
QLabel* SettingsLabel(QWidget* parent, std::string_view name) {
    return PlaceLabel(new QLabel(parent), SettingsRow(name));
}

// The rows of a band's controls count from the band's corner: MotionMenuAllowance has top 10 in
// GroupBox2, which starts at 65, so it sits at 75 in the window.
SettingsBand* Band(QWidget* parent, std::string_view name) {
    const TControlRow& row = SettingsRow(name);
    auto* band = new SettingsBand(QString::fromUtf8(row.Caption), parent);
    Place(band, row);
    return band;
}

CalcEdit* Allowance(QWidget* parent, std::string_view name) {
    auto* e = new CalcEdit(parent);
    Place(e, SettingsRow(name));
    e->setFont(LucidaConsole(12));
    return e;
}

// The limits come from the settings code, so the box and the setting it edits share one set of
// bounds.
SpinEdit* SettingsSpin(QWidget* parent, std::string_view name,
                       const settings::TSpinLimits& limits) {
    SpinEdit* s = MakeSpin(parent, SettingsRow(name),
                           {limits.Minimum, limits.Maximum, limits.Increment, limits.Decimals});
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return s;
}

QPushButton* SettingsButton(QWidget* parent, std::string_view name) {
    const TControlRow& row = SettingsRow(name);
    auto* b = new QPushButton(QString::fromUtf8(row.Caption), parent);
    Place(b, row);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return in a value box
    // would then press one of them and could close the window.
    b->setAutoDefault(false);
    return b;
}

template <typename T> T* PlacedIn(T* control, std::string_view name) {
    Place(control, SettingsRow(name));
    return control;
}

// The settings window's control of a setting: its child of the same name.
template <class T> T* Control(const TSettingsForm& form, const settings::TSetting& setting) {
    // The search goes through all levels of children, so controls inside the bands are found from
    // the form. It also hands out a changeable control from a const form, which Settings() and
    // TFormControls::Value use. Both the name and the type T must match; the assertion below is
    // compiled out of release builds.
    T* control = form.findChild<T*>(
        QString::fromLatin1(setting.Name.data(), static_cast<qsizetype>(setting.Name.size())));
    Q_ASSERT(control);
    return control;
}

// Puts `values` into the window's controls, in the table's order; the audio
// list selects entry `audioItemIndex` unless that is not given, and takes
// its text at the end.
void PutValues(TSettingsForm& form, const TCalcSettings& values,
               std::optional<int> audioItemIndex) {
    using namespace settings;
    // Setting the controls runs their change handlers just as an edit does, so a new audio rate
    // rewrites the audio text on the way. The second loop puts the wanted text back.
    for (const TSetting& row : SettingsTable) {
        switch (row.Kind) {
        case TSettingKind::Allowance:
            Control<CalcEdit>(form, row)->setValue(NumberValue(values, row));
            break;
        case TSettingKind::Spin:
        case TSettingKind::AudioRate:
            Control<SpinEdit>(form, row)->setValue(NumberValue(values, row));
            break;
        case TSettingKind::Choice:
            Control<RadioGroup>(form, row)->setIndex(Member<int>(values, row));
            break;
        case TSettingKind::Check:
            Control<QCheckBox>(form, row)->setChecked(Member<bool>(values, row));
            break;
        case TSettingKind::AudioList:
            if (audioItemIndex) {
                auto* list = Control<DropDownList>(form, row);
                // Selecting an entry from code does not emit `activated`, so the rate assigned
                // from `values` is not replaced by the entry's preset.
                if (*audioItemIndex != list->currentIndex())
                    list->setCurrentIndex(*audioItemIndex);
            }
            break;
        }
    }
    // The rate box rewrites the text when its rate changes: the text last.
    for (const TSetting& row : SettingsTable)
        if (row.Kind == TSettingKind::AudioList)
            Control<DropDownList>(form, row)->setEditText(
                QString::fromStdString(Member<std::string>(values, row)));
}

} // namespace

SettingsBand::SettingsBand(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

// The strip the caption covers on the frame's top line. A title 60 pixels wide in a font 13 high
// gives a strip at 8, 0 that is 64 wide and 13 high.
QRect SettingsBand::captionRect() const {
    // Left edge and margins as a Windows group box draws its caption.
    constexpr int Left = 8;
    constexpr int Margin = 2;
    const QFontMetrics fm = fontMetrics();
    return QRect(Left, 0, fm.horizontalAdvance(title()) + 2 * Margin, fm.height());
}

// Half the text height, so the frame's top line runs through the middle of the caption: a font 13
// high puts it at 6.
int SettingsBand::frameTop() const {
    return fontMetrics().height() / 2;
}

// Draws the whole band itself and doesn't call the QGroupBox painting. The order matters: the
// frame first, then the background over the caption's strip to cut a gap in the line, then the
// text in that gap.
void SettingsBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    qDrawShadeRect(&p, rect().adjusted(0, frameTop(), 0, 0), palette(), true, 1);
    const QRect caption = captionRect();
    p.fillRect(caption, palette().brush(backgroundRole()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter, title());
}

// The table is a compile-time constant with static lifetime, so the span stays valid without a
// form.
std::span<const TControlRow> TSettingsForm::Layout() {
    return SettingsLayout;
}

TSettingsForm::TSettingsForm(const TForm1& main, TAppWindows& app) : main_(main), app_(app) {
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Vantrel - Default Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setFixedSize(674, 356);
    setFont(WindowFont());
    setModal(true);
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowOpacity(0.0);

    // VMG and title sets.
    GroupBox1 = Band(this, "GroupBox1");
    SettingsLabel(GroupBox1, "Label3");
    SettingsLabel(GroupBox1, "Label1");
    FirstVTSAllowance = Allowance(GroupBox1, "FirstVTSAllowance");
    SettingsLabel(GroupBox1, "Label2");
    SecondVTSAllowance = Allowance(GroupBox1, "SecondVTSAllowance");

    // Menus, slides and subtitles.
    GroupBox2 = Band(this, "GroupBox2");
    SettingsLabel(GroupBox2, "Label6");
    SettingsLabel(GroupBox2, "Label4");
    MotionMenuAllowance = Allowance(GroupBox2, "MotionMenuAllowance");
    SettingsLabel(GroupBox2, "Label5");
    StaticMenuAllowance = Allowance(GroupBox2, "StaticMenuAllowance");
    SettingsLabel(GroupBox2, "Label14");
    MenuTransitionStorage = Allowance(GroupBox2, "MenuTransitionStorage");
    SettingsLabel(GroupBox2, "Label9");
    SlideAllowance = Allowance(GroupBox2, "SlideAllowance");
    SettingsLabel(GroupBox2, "Label12");
    SubtitleAllowance = Allowance(GroupBox2, "SubtitleAllowance");

    // Kilobit size and alignment.
    GroupBox3 = Band(this, "GroupBox3");
    SettingsLabel(GroupBox3, "Label7");
    KilobitSize = PlacedIn(new RadioGroup({QStringLiteral("1 Kilobit = 1000 bits"),
                                           QStringLiteral("1 Kilobit = 1024 bits")},
                                          2, GroupBox3),
                           "KilobitSize");
    WordAlign = PlacedIn(
        new QCheckBox(QString::fromUtf8(SettingsRow("WordAlign").Caption), GroupBox3), "WordAlign");

    // Default audio encoding.
    GroupBox5 = Band(this, "GroupBox5");
    SettingsLabel(GroupBox5, "Label10");
    AudioBitRate = new DropDownList(GroupBox5);
    AudioBitRate->makeEditable();
    AudioBitRate->setInsertPolicy(QComboBox::NoInsert);
    for (const TAudioEntry& e : AudioCatalogue)
        AudioBitRate->addItem(FromStd(e.Text));
    AudioBitRate->setMaxVisibleItems(15);
    AudioBitRate->setTypingDiscarded(true);
    AudioBitRate->setCurrentIndex(0);
    AudioBitRate->setEditText(QString::fromStdString(Defaults.AudioBitRate));
    AudioBitRate->setFont(LucidaConsole(12));
    PlacedIn(AudioBitRate, "AudioBitRate");
    AudioKBR = SettingsSpin(GroupBox5, "AudioKBR", settings::AudioKBRLimits);
    AudioKBR->setFractional(true);
    SettingsLabel(GroupBox5, "Label37");

    // Defaults applied when a disc target is chosen.
    GroupBox4 = Band(this, "GroupBox4");
    SettingsLabel(GroupBox4, "Label8");
    DefaultMenuCount =
        SettingsSpin(GroupBox4, "DefaultMenuCount", settings::DefaultMenuCountLimits);
    SettingsLabel(GroupBox4, "Label13");
    DefaultSafetyFactor =
        SettingsSpin(GroupBox4, "DefaultSafetyFactor", settings::DefaultSafetyFactorLimits);
    SettingsLabel(GroupBox4, "Label11");
    SettingsLabel(GroupBox4, "Label15");
    MultiplexOverhead =
        SettingsSpin(GroupBox4, "MultiplexOverhead", settings::MultiplexOverheadLimits);
    SettingsLabel(GroupBox4, "Label16");

    // Quality reference of the main window's gauge.
    QualityReferenceFrame = Band(this, "QualityReferenceFrame");
    QualityReference = PlacedIn(
        new RadioGroup({QStringLiteral("Relative to Maximum"), QStringLiteral("Relative to")}, 2,
                       QualityReferenceFrame),
        "QualityReference");
    QualityIndex = SettingsSpin(this, "QualityIndex", settings::QualityIndexLimits);
    QualityIndex->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    DefaultsBtn = SettingsButton(this, "DefaultsBtn");
    OKBtn = SettingsButton(this, "OKBtn");

    // Tab order: the bands, then the buttons, then the quality reference.
    OrderTabs(this, SettingsLayout);

    connect(DefaultsBtn, &QPushButton::clicked, this, &TSettingsForm::DefaultsBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TSettingsForm::OKBtnClick);
    connect(AudioBitRate, &QComboBox::activated, this, [this] {
        // A pick is a click and then a change.
        AudioBitRateClick();
        AudioBitRateClick();
    });
    for (auto signal :
         {&SpinEdit::changed, &SpinEdit::clicked, &SpinEdit::upClicked, &SpinEdit::downClicked})
        connect(AudioKBR, signal, this, &TSettingsForm::AudioKBRBottomClick);

    DefaultsBtnClick();
    OKBtn->setFocus();
}

// Collects the values from the controls without storing or changing anything, so it also reports
// edits made since the last save.
TCalcSettings TSettingsForm::Settings() const {
    using namespace settings;
    TCalcSettings s;
    for (const TSetting& row : SettingsTable) {
        switch (row.Kind) {
        case TSettingKind::Allowance:
            SetNumberValue(s, row, Control<CalcEdit>(*this, row)->value());
            break;
        case TSettingKind::Spin:
        case TSettingKind::AudioRate: {
            // `member` points at a pointer to member held in the variant, so the assignment below
            // reads as s.*(*member). Settings with a fractional member take the other branch.
            const SpinEdit* box = Control<SpinEdit>(*this, row);
            // A whole-number setting is what the box shows, even while typing.
            if (const auto* member = std::get_if<int TCalcSettings::*>(&row.Member))
                s.** member = box->intValue();
            else
                SetNumberValue(s, row, box->value());
            break;
        }
        case TSettingKind::Choice:
            Member<int>(s, row) = Control<RadioGroup>(*this, row)->index();
            break;
        case TSettingKind::Check:
            Member<bool>(s, row) = Control<QCheckBox>(*this, row)->isChecked();
            break;
        case TSettingKind::AudioList:
            Member<std::string>(s, row) =
                Control<DropDownList>(*this, row)->currentText().toStdString();
            break;
        }
    }
    return s;
}

// Changes the controls only; nothing is written to the storage here.
void TSettingsForm::ShowValues(const TCalcSettings& values, int audioItemIndex) {
    PutValues(*this, values, audioItemIndex);
}

int TSettingsForm::AudioItemIndex() const {
    return AudioBitRate->currentIndex();
}

// The first showing is centred on the main window, later ones share its top left corner. For a
// main window at 100, 100 of 800 by 600 and an outer size of 680 by 386, the first place is 160,
// 207. A main window narrower than this one could give a negative position, which is raised to 0.
void TSettingsForm::FormShow() {
    const bool first = !shownBefore_;
    shownBefore_ = true;
    const QRect main = main_.frameGeometry();
    PlaceByFrame(
        this,
        [main, first](QSize outer) {
            if (!first)
                return main.topLeft();
            // The first showing of the run is centred over the main window.
            return QPoint(std::max(0, main.left() + (main.width() - outer.width()) / 2),
                          std::max(0, main.top() + (main.height() - outer.height()) / 2));
        },
        &main_);
}

// Called both on window activation and after the first frame, in either order; `fadedIn_` lets
// only one of them run the fade in each showing.
void TSettingsForm::FormActivate() {
    // An activation before the window is on screen leaves the fade to the
    // first frame.
    if (fadedIn_ || !OnScreen(this))
        return;
    FadeWindow(this, 0, 240);
    // The fade stops at its own last step, so the opacity is then set to exactly full.
    setWindowOpacity(1.0);
    fadedIn_ = true;
}

// Does nothing for a window closed before it was faded in. Otherwise it leaves the window
// transparent and clears `fadedIn_`, so that the next showing starts like the first.
void TSettingsForm::FormClose() {
    if (!fadedIn_)
        return;
    FadeWindow(this, 240, 0);
    setWindowOpacity(0.0);
    fadedIn_ = false;
}

void TSettingsForm::DefaultsBtnClick() {
    // The audio list keeps its entry; only its text goes back.
    PutValues(*this, Defaults, std::nullopt);
}

// close() leads through QDialog's reject() to done(), the same way as the title bar. The dialog's
// result is therefore Rejected after OK too, and a caller can't tell the two apart by it.
void TSettingsForm::OKBtnClick() {
    close();
}

// Index -1, no entry selected, is passed on as well. Entries from AudioPresetCount upwards have no
// preset and leave the rate untouched. A changed rate then reaches AudioKBRBottomClick, which
// rewrites the text.
void TSettingsForm::AudioBitRateClick() {
    const int i = AudioBitRate->currentIndex();
    if (i >= -1 && i < AudioPresetCount)
        AudioKBR->setValue(AudioPresetRate(i));
}

// Builds the new text from the rate and the text now shown. Setting the edit text does not emit
// `activated`, so this doesn't lead back to AudioBitRateClick.
void TSettingsForm::AudioKBRBottomClick() {
    AudioBitRate->setEditText(QString::fromStdString(
        RewriteAudioText(AudioKBR->value(), AudioBitRate->currentText().toStdString())));
}

void TSettingsForm::BringIntoLimits() {
    // The box that had the focus when the window closed never lost it, so
    // its typed value may still lie outside its limits.
    for (SpinEdit* box : findChildren<SpinEdit*>()) {
        if (!box->hasLimits())
            continue;
        const double typed = box->value();
        // With limits of 1500 and 9800, a typed 20000 becomes 9800, a typed 900 becomes 1500, and
        // 7000 stays.
        const double limited = std::max(box->minimum(), std::min(typed, box->maximum()));
        // Writes only a value that changed, so that boxes within their limits don't set off their
        // change handlers during closing.
        if (limited != typed)
            box->setValue(limited);
    }
}

void TSettingsForm::done(int result) {
    // Every way of closing (OK, the title bar, the system close) ends here.
    if (isVisible()) {
        BringIntoLimits();
        app_.TakeSettings(Settings(), AudioItemIndex());
        app_.SaveSettings(this);
        FormClose();
    }
    QDialog::done(result);
}

void TSettingsForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        app_.RestoreSettings();
        ShowValues(app_.Settings(), app_.AudioItemIndex());
        FormShow();
        // Faded in once its first frame is on screen, whether or not the
        // window manager activates it (focus-stealing prevention leaves it
        // inactive).
        FadeInAfterFirstFrame(this, [this] {
            if (isVisible())
                FormActivate();
        });
    }
    QDialog::showEvent(event);
}

void TSettingsForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // There is no cancel: the window closes by OK, the title bar or the
        // system close, and every close saves.
        event->accept();
        return;
    // Enter on the number pad carries the keypad modifier, which is ignored here. With Ctrl, Shift
    // or Alt held, or with the focus outside an enabled button, the key goes on to QDialog.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Return as it takes Space; the buttons are
        // no dialog defaults, so Return in a box does nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && button->isEnabled() &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            button->click();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Activation also arrives each time the window regains the focus; FormActivate returns at once
// when the window is already faded in.
bool TSettingsForm::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

} // namespace vantrel::ui
