#include "ui/settings_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <qdrawutil.h>

#include <algorithm>
#include <optional>
#include <variant>

#include "engine/catalogues.h"
#include "settings/settings_values.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

const TCalcSettings Defaults{};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                  int h, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                  bool wrap = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setWordWrap(wrap);
    l->setGeometry(x, y, w, h);
    return l;
}

SettingsBand* makeBand(QWidget* parent, const char* name, const QString& caption, int top,
                       int height) {
    auto* g = new SettingsBand(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(0, top, 674, height);
    return g;
}

CalcEdit* makeAllowance(QWidget* parent, const char* name, int x, int y) {
    auto* e = new CalcEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, 121, 21);
    e->setFont(LucidaConsole(12));
    return e;
}

SpinEdit* makeSpin(QWidget* parent, const char* name, int x, int y, int w, int h,
                   const settings::TSpinLimits& limits) {
    auto* s = new SpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setLimits(limits.Minimum, limits.Maximum);
    s->setIncrement(limits.Increment);
    s->setDecimals(limits.Decimals);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s->setGeometry(x, y, w, h);
    s->setFont(LucidaConsole(12));
    return s;
}

// The settings window's control of a setting: its child of the same name.
template <class T> T* Control(const TSettingsForm& form, const settings::TSetting& setting) {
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

// The window's controls as the storage sees them: every value read from and
// assigned through its control, so limits, rounding and events apply.
class TFormControls : public settings::TStoredControls {
public:
    explicit TFormControls(TSettingsForm& form) : f_(form) {}

    settings::TStoredValue Value(std::size_t property) const override {
        using namespace settings;
        const TStoredProperty& p = StoredProperties[property];
        const TSetting& row = SettingsTable[p.Setting];
        switch (row.Kind) {
        case TSettingKind::Allowance:
            return Control<CalcEdit>(f_, row)->value();
        case TSettingKind::Spin:
        case TSettingKind::AudioRate:
            return Control<SpinEdit>(f_, row)->value();
        case TSettingKind::Choice:
            return Control<RadioGroup>(f_, row)->index();
        case TSettingKind::Check:
            return Control<QCheckBox>(f_, row)->isChecked();
        case TSettingKind::AudioList: {
            const auto* list = Control<DropDownList>(f_, row);
            if (p.Kind == TValueKind::Integer)
                return list->currentIndex();
            return list->currentText().toStdString();
        }
        }
        return 0.0;
    }

    void Assign(std::size_t property, const settings::TStoredValue& value) override {
        using namespace settings;
        const TStoredProperty& p = StoredProperties[property];
        const TSetting& row = SettingsTable[p.Setting];
        switch (row.Kind) {
        case TSettingKind::Allowance:
            Control<CalcEdit>(f_, row)->setValue(std::get<double>(value));
            break;
        case TSettingKind::Spin:
        case TSettingKind::AudioRate:
            Control<SpinEdit>(f_, row)->setValue(std::get<double>(value));
            break;
        case TSettingKind::Choice: {
            auto* group = Control<RadioGroup>(f_, row);
            group->setIndex(std::clamp(std::get<int>(value), 0, group->count() - 1));
            break;
        }
        case TSettingKind::Check:
            Control<QCheckBox>(f_, row)->setChecked(std::get<bool>(value));
            break;
        case TSettingKind::AudioList: {
            auto* list = Control<DropDownList>(f_, row);
            if (p.Kind == TValueKind::Text) {
                list->setEditText(QString::fromStdString(std::get<std::string>(value)));
                break;
            }
            const int i = std::get<int>(value);
            // Selecting the entry already selected would put its text back.
            if (i != list->currentIndex())
                list->setCurrentIndex(i >= 0 && i < list->count() ? i : -1);
            break;
        }
        }
    }

private:
    TSettingsForm& f_;
};

} // namespace

SettingsBand::SettingsBand(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

QRect SettingsBand::captionRect() const {
    // Left edge and margins as a Windows group box draws its caption.
    constexpr int Left = 8;
    constexpr int Margin = 2;
    const QFontMetrics fm = fontMetrics();
    return QRect(Left, 0, fm.horizontalAdvance(title()) + 2 * Margin, fm.height());
}

int SettingsBand::frameTop() const {
    return fontMetrics().height() / 2;
}

void SettingsBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    qDrawShadeRect(&p, rect().adjusted(0, frameTop(), 0, 0), palette(), true, 1);
    const QRect caption = captionRect();
    p.fillRect(caption, palette().brush(backgroundRole()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter, title());
}

namespace {

QString SettingsName() {
    return QString::fromLatin1(settings::SettingsFileName.data(),
                               static_cast<qsizetype>(settings::SettingsFileName.size()));
}

bool Writable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

QString SettingsFilePath(const QString& executableFolder) {
    if (Writable(executableFolder))
        return QDir(executableFolder).absoluteFilePath(SettingsName());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return QDir(config).absoluteFilePath(SettingsName());
}

QString SettingsFallbackPath(const QString& executableFolder) {
    if (Writable(executableFolder))
        return {};
    return QDir(executableFolder).absoluteFilePath(SettingsName());
}

void ReportUnwritableSettings(const QString& fileName, QWidget* parent) {
    QMessageBox box(
        QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
        QStringLiteral("Unable to write to %1.").arg(QDir::toNativeSeparators(fileName)),
        QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SettingsWriteError"));
    box.exec();
}

TSettingsForm::TSettingsForm(const TForm1& main, settings::TFormStorage& storage)
    : FormStorage(storage), main_(main) {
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
    GroupBox1 = makeBand(this, "GroupBox1", QStringLiteral("VMG and VTS Storage"), 0, 65);
    makeLabel(GroupBox1, "Label3",
              QStringLiteral("Define the amount of storage to be allocated to allow for the VMG "
                             "and VTSs in your DVD project in Kilobytes."),
              6, 16, 180, 43, Qt::AlignLeft | Qt::AlignTop, true);
    makeLabel(GroupBox1, "Label1", QStringLiteral("VMG & 1st VTS"), 274, 28, 74, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    FirstVTSAllowance = makeAllowance(GroupBox1, "FirstVTSAllowance", 350, 24);
    makeLabel(GroupBox1, "Label2", QStringLiteral("Extra VTSs"), 487, 28, 53, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    SecondVTSAllowance = makeAllowance(GroupBox1, "SecondVTSAllowance", 542, 24);

    // Menus, slides and subtitles.
    GroupBox2 =
        makeBand(this, "GroupBox2",
                 QStringLiteral("Menu, Slideshow Slide Storage and Subtitle Storage"), 65, 81);
    makeLabel(GroupBox2, "Label6",
              QStringLiteral("Define the amount of storage to be allocated for each minute of "
                             "Motion Menus and the amount of storage for each fixed "
                             "menu/slideshow slide."),
              6, 16, 180, 59, Qt::AlignLeft | Qt::AlignTop, true);
    makeLabel(GroupBox2, "Label4", QStringLiteral("Motion Menus"), 281, 14, 67, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    MotionMenuAllowance = makeAllowance(GroupBox2, "MotionMenuAllowance", 350, 10);
    makeLabel(GroupBox2, "Label5", QStringLiteral("Static Menus"), 478, 14, 62, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    StaticMenuAllowance = makeAllowance(GroupBox2, "StaticMenuAllowance", 542, 10);
    makeLabel(GroupBox2, "Label14", QStringLiteral("Per Static Menu Transition"), 395, 38, 145, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    MenuTransitionStorage = makeAllowance(GroupBox2, "MenuTransitionStorage", 542, 33);
    MenuTransitionStorage->setToolTip(
        JoinLines({"The amount of storage space required for each",
                   "Static Menu Transition. Defaults to 614,400 bytes (16 KB)"}));
    makeLabel(GroupBox2, "Label9", QStringLiteral("Slideshow Slides"), 259, 60, 89, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    SlideAllowance = makeAllowance(GroupBox2, "SlideAllowance", 350, 56);
    makeLabel(GroupBox2, "Label12", QStringLiteral("Subtitles (ea)"), 472, 60, 66, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    SubtitleAllowance = makeAllowance(GroupBox2, "SubtitleAllowance", 542, 56);

    // Kilobit size and alignment.
    GroupBox3 = makeBand(this, "GroupBox3", QStringLiteral("Kilobit Size"), 146, 49);
    makeLabel(GroupBox3, "Label7",
              QStringLiteral("Some encoders define a Kilobit as 1000 bits, others as 1024 "
                             "bits. Select accordingly."),
              4, 16, 213, 31, Qt::AlignLeft | Qt::AlignTop, true);
    KilobitSize = new RadioGroup(
        {QStringLiteral("1 Kilobit = 1000 bits"), QStringLiteral("1 Kilobit = 1024 bits")}, 2,
        GroupBox3);
    KilobitSize->setObjectName(QStringLiteral("KilobitSize"));
    KilobitSize->setGeometry(240, 15, 432, 27);
    WordAlign = new QCheckBox(QStringLiteral("Word-Align Bitrates"), GroupBox3);
    WordAlign->setObjectName(QStringLiteral("WordAlign"));
    // The designed spot lies under the kilobit choices; the box sits between
    // the explanation and the first choice instead.
    WordAlign->setGeometry(222, 16, 130, 27);
    KilobitSize->setGeometry(360, 15, 312, 27);
    WordAlign->setToolTip(JoinLines({"If checked, bitrates will be word-aligned",
                                     "(i.e. exact multiples of 16) otherwise they",
                                     "will be byte-aligned (exact multiples of 8)."}));

    // Default audio encoding.
    GroupBox5 = makeBand(this, "GroupBox5", QStringLiteral("Default Audio Encoding:"), 195, 37);
    makeLabel(GroupBox5, "Label10", QStringLiteral("Audio encoding type and Bitrate"), 175, 14, 171,
              13, Qt::AlignRight | Qt::AlignVCenter);
    AudioBitRate = new DropDownList(GroupBox5);
    AudioBitRate->setObjectName(QStringLiteral("AudioBitRate"));
    AudioBitRate->setEditable(true);
    AudioBitRate->setInsertPolicy(QComboBox::NoInsert);
    for (const TAudioEntry& e : AudioCatalogue)
        AudioBitRate->addItem(QString::fromUtf8(e.Text.data(), static_cast<int>(e.Text.size())));
    AudioBitRate->setMaxVisibleItems(15);
    AudioBitRate->setTypingDiscarded(true);
    AudioBitRate->setCurrentIndex(0);
    AudioBitRate->setEditText(QString::fromStdString(Defaults.AudioBitRate));
    AudioBitRate->setFont(LucidaConsole(12));
    AudioBitRate->setGeometry(350, 10, 221, 20);
    AudioBitRate->setToolTip(QStringLiteral("Audio encoding"));
    AudioKBR = makeSpin(GroupBox5, "AudioKBR", 572, 10, 59, 21, settings::AudioKBRLimits);
    AudioKBR->setFractional(true);
    AudioKBR->setToolTip(QStringLiteral("Audio bit rate"));
    makeLabel(GroupBox5, "Label37", QStringLiteral("Kb/s"), 634, 14, 30, 13);

    // Defaults applied when a disc target is chosen.
    GroupBox4 = makeBand(this, "GroupBox4", QStringLiteral("For Disk Targets"), 232, 37);
    makeLabel(GroupBox4, "Label8", QStringLiteral("Number of Fixed Menus:"), 47, 14, 135, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    DefaultMenuCount =
        makeSpin(GroupBox4, "DefaultMenuCount", 184, 10, 53, 21, settings::DefaultMenuCountLimits);
    DefaultMenuCount->setToolTip(QStringLiteral("Number of static menus in project"));
    makeLabel(GroupBox4, "Label13", QStringLiteral("Safety Margin:"), 258, 14, 88, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    DefaultSafetyFactor = makeSpin(GroupBox4, "DefaultSafetyFactor", 350, 10, 59, 21,
                                   settings::DefaultSafetyFactorLimits);
    DefaultSafetyFactor->setToolTip(
        QStringLiteral("Set minimally at 1% for discs. Can be 0 for file-fitting."));
    makeLabel(GroupBox4, "Label11", QStringLiteral("%"), 412, 14, 10, 13);
    makeLabel(GroupBox4, "Label15", QStringLiteral("Multiplex Overhead:"), 426, 14, 114, 13,
              Qt::AlignRight | Qt::AlignVCenter);
    MultiplexOverhead = makeSpin(GroupBox4, "MultiplexOverhead", 544, 10, 57, 21,
                                 settings::MultiplexOverheadLimits);
    MultiplexOverhead->setToolTip(JoinLines(
        {"Multiplexing audio and video streams results in a larger output stream than the",
         "sum of the sizes of the input streams; this is called the \"Multiplex Overhead\".", "",
         "Depending on the complexity of your project, you should set this to between",
         "0.75% and 2.5%.", "", "This allowance is only used for disk-type targets."}));
    makeLabel(GroupBox4, "Label16", QStringLiteral("%"), 606, 14, 10, 13);

    // Quality reference of the main window's gauge.
    QualityReferenceFrame =
        makeBand(this, "QualityReferenceFrame", QStringLiteral("Quality Reference"), 269, 42);
    QualityReference =
        new RadioGroup({QStringLiteral("Relative to Maximum"), QStringLiteral("Relative to")}, 2,
                       QualityReferenceFrame);
    QualityReference->setObjectName(QStringLiteral("QualityReference"));
    QualityReference->setGeometry(8, 15, 658, 22);
    QualityReferenceFrame->setToolTip(
        JoinLines({"Compare Recommended Bitrate to", "either the maximum available bitrate",
                   "or to a user-specified value. To compare",
                   "with commercial DVDs, set the rate in the", "range 6800 ~ 7600."}));
    QualityIndex = makeSpin(this, "QualityIndex", 582, 286, 53, 20, settings::QualityIndexLimits);
    QualityIndex->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QualityIndex->setToolTip(
        JoinLines({"Rate to which the Recommended Bitrate", "should be compared (1500 ~ 9800)"}));

    DefaultsBtn = new QPushButton(QStringLiteral("Defaults"), this);
    DefaultsBtn->setObjectName(QStringLiteral("DefaultsBtn"));
    DefaultsBtn->setGeometry(2, 320, 75, 25);
    DefaultsBtn->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(596, 320, 75, 25);
    OKBtn->setAutoDefault(false);

    // Tab order: the bands, then the buttons, then the quality reference.
    QWidget* order[] = {FirstVTSAllowance,
                        SecondVTSAllowance,
                        MotionMenuAllowance,
                        StaticMenuAllowance,
                        SlideAllowance,
                        SubtitleAllowance,
                        MenuTransitionStorage,
                        KilobitSize->button(0),
                        KilobitSize->button(1),
                        WordAlign,
                        DefaultsBtn,
                        OKBtn,
                        DefaultMenuCount,
                        DefaultSafetyFactor,
                        MultiplexOverhead,
                        AudioBitRate,
                        AudioKBR,
                        QualityReference->button(0),
                        QualityReference->button(1),
                        QualityIndex};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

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

void TSettingsForm::ShowValues(const TCalcSettings& values, int audioItemIndex) {
    PutValues(*this, values, audioItemIndex);
}

void TSettingsForm::ToggleKilobitSize() {
    KilobitSize->setIndex((KilobitSize->index() + 1) % settings::KilobitSizeCount);
}

void TSettingsForm::ToggleWordAlign() {
    WordAlign->setChecked(!WordAlign->isChecked());
}

void TSettingsForm::RestoreSettings() {
    TFormControls controls(*this);
    FormStorage.RestoreSettings(controls, QLocale().decimalPoint().toStdString());
}

bool TSettingsForm::SaveSettings() {
    const TFormControls controls(*this);
    if (FormStorage.SaveSettings(controls) != settings::TSaveOutcome::Failed)
        return true;
    ReportUnwritableSettings(SettingsFileName(), isVisible() ? this : nullptr);
    return false;
}

void TSettingsForm::FormDestroy() {
    if (FormStorage.Restored() && !FormStorage.SavedSinceRestore())
        SaveSettings();
}

QString TSettingsForm::SettingsFileName() const {
    return QFile::decodeName(QByteArray::fromStdString(FormStorage.IniFileName()));
}

QString TSettingsForm::SettingsSection() const {
    return QString::fromStdString(FormStorage.IniSection());
}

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

void TSettingsForm::FormActivate() {
    if (fadedIn_)
        return;
    FadeWindow(this, 0, 240);
    setWindowOpacity(1.0);
    fadedIn_ = true;
}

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

void TSettingsForm::OKBtnClick() {
    close();
}

void TSettingsForm::AudioBitRateClick() {
    const int i = AudioBitRate->currentIndex();
    if (i >= -1 && i < AudioPresetCount)
        AudioKBR->setValue(AudioPresetRate(i));
}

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
        const double limited = std::max(box->minimum(), std::min(typed, box->maximum()));
        if (limited != typed)
            box->setValue(limited);
    }
}

void TSettingsForm::done(int result) {
    // Every way of closing (OK, the title bar, the system close) ends here.
    if (isVisible()) {
        BringIntoLimits();
        SaveSettings();
        FormClose();
    }
    QDialog::done(result);
}

void TSettingsForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        RestoreSettings();
        FormShow();
        // Faded in once shown, whether or not the window manager activates
        // it (focus-stealing prevention leaves it inactive).
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    FormActivate();
            },
            Qt::QueuedConnection);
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

bool TSettingsForm::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

} // namespace vantrel::ui
