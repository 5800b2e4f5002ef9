#include "ui/disc_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_handoff.h"
#include "engine/disc_usage.h"
#include "engine/shown_name.h"
#include "planner/disc_handoff_text.h"
#include "ui/disc_model.h"
#include "ui/disc_title_editor.h"
#include "ui/qt_string.h"
#include "ui/widgets/disc_usage_bar.h"

namespace vantrel::ui {

namespace {

constexpr double BytesPerMB = static_cast<double>(BytesPerMegabyte);
const char* const ProjectFilter = "Disc projects (*.json);;All files (*)";
const char* const ScriptFilter = "Shell scripts (*.sh);;All files (*)";

// Colours of the usage bar's parts: the title sets in turn from one family,
// menus, structure, slides and DVD-ROM files each their own; light on a dark
// palette and dark on a light one, so that each stands off the bar's base
// at 3:1.
QColor PartColour(TDiscUsageKind kind, int index, bool dark) {
    static constexpr int TitleSetHues[] = {210, 150, 260, 180, 230, 120};
    int hue = 0;
    int saturation = 150;
    switch (kind) {
    case TDiscUsageKind::TitleSet:
        hue = TitleSetHues[index % std::size(TitleSetHues)];
        break;
    case TDiscUsageKind::Menus:
        hue = 30;
        break;
    case TDiscUsageKind::Structure:
        saturation = 0;
        break;
    case TDiscUsageKind::Slides:
        hue = 300;
        break;
    case TDiscUsageKind::DvdRom:
        hue = 50;
        break;
    }
    return QColor::fromHsv(hue, saturation, dark ? 235 : 140);
}

bool IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

// How long a new motion menu runs: as the motion menus there already do.
double MotionSeconds(const std::vector<TDiscMenu>& menus) {
    for (const TDiscMenu& m : menus) {
        if (m.Kind == TMenuKind::Motion)
            return m.Seconds;
    }
    return 30;
}

// The menus of one kind brought to `count`, those of the other kind and
// those already there kept: new ones at their defaults, the last removed.
void SetMenuCount(std::vector<TDiscMenu>& menus, TMenuKind kind, int count) {
    const auto mine = [kind](const TDiscMenu& m) { return m.Kind == kind; };
    auto have = std::count_if(menus.begin(), menus.end(), mine);
    TDiscMenu added;
    added.Kind = kind;
    if (kind == TMenuKind::Motion)
        added.Seconds = MotionSeconds(menus);
    for (; have < count; ++have)
        menus.push_back(added);
    for (auto it = menus.end(); have > count && it != menus.begin();) {
        if (mine(*--it)) {
            it = menus.erase(it);
            --have;
        }
    }
}

QSpinBox* CountBox(int most, const QString& name) {
    auto* box = new QSpinBox;
    box->setRange(0, most);
    box->setKeyboardTracking(false);
    box->setAccessibleName(name);
    return box;
}

} // namespace

QString DiscWindow::ShownFile(const QString& path) {
    const std::string name = QFile::encodeName(QFileInfo(path).fileName()).toStdString();
    return FromStd(ShownName(name));
}

DiscWindow::DiscWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("DiscWindow"));
    setAcceptDrops(true);
    document_ = new DiscDocument(this);
    model_ = new DiscModel(document_, this);

    titles_ = new QTreeView;
    titles_->setObjectName(QStringLiteral("DiscTitles"));
    titles_->setAccessibleName(QStringLiteral("Titles"));
    titles_->setModel(model_);
    titles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    titles_->setSelectionBehavior(QAbstractItemView::SelectRows);
    titles_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    titles_->setDragEnabled(true);
    titles_->setAcceptDrops(true);
    titles_->setDropIndicatorShown(true);
    titles_->setDragDropMode(QAbstractItemView::DragDrop);
    titles_->setDefaultDropAction(Qt::MoveAction);
    titles_->setAlternatingRowColors(true);
    titles_->setUniformRowHeights(true);
    titles_->setAllColumnsShowFocus(true);
    titles_->header()->setStretchLastSection(false);
    titles_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    titles_->viewport()->installEventFilter(this);
    connect(titles_, &QTreeView::activated, this, &DiscWindow::editTitle);
    connect(titles_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DiscWindow::refreshSetMenus);

    buildActions();
    buildPanel();

    // The table with what the disc uses under it, the disc's settings beside.
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(titles_, 1);
    leftColumn->addWidget(findChild<QWidget*>(QStringLiteral("DiscUsageBox")));
    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    // The panel scrolls up and down where the screen is shorter than it
    // (a large scale on a small screen), never sideways.
    auto* side = new QScrollArea;
    side->setObjectName(QStringLiteral("DiscPanelScroll"));
    side->setFrameShape(QFrame::NoFrame);
    side->setWidgetResizable(true);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from the table to the panel's controls, not to the frame around them.
    side->setFocusPolicy(Qt::NoFocus);
    side->setAccessibleName(QStringLiteral("Disc settings"));
    QWidget* panel = findChild<QWidget*>(QStringLiteral("DiscPanel"));
    side->setWidget(panel);
    side->setMinimumWidth(panel->minimumSizeHint().width() +
                          side->verticalScrollBar()->sizeHint().width());
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    setCentralWidget(split);
    statusBar(); // where saves and copies are confirmed

    connect(document_, &DiscDocument::Changed, this, [this] {
        // A check of an authored disc was against the plan before this change.
        check_->clear();
        check_->setVisible(false);
        refresh();
    });
    connect(document_, &DiscDocument::FileChanged, this, &DiscWindow::refreshFileState);
    connect(model_, &QAbstractItemModel::modelReset, titles_, &QTreeView::expandAll);
    connect(model_, &QAbstractItemModel::rowsInserted, titles_, &QTreeView::expandAll);
    refresh();
    refreshFileState();
    titles_->expandAll();

    // Wide enough at first for every column of a few titles, the panel at
    // its narrowest: at 70 % of 90 lines the results were cut off the table.
    const int line = fontMetrics().height();
    const QSize room = screen()->availableSize() * 9 / 10;
    resize(std::min(line * 108, room.width()), std::min(line * 44, room.height()));
    split->setSizes({width() - side->minimumWidth(), side->minimumWidth()});
}

DiscWindow::~DiscWindow() {
    // The table goes before the model and the model before the document it
    // reads; its viewport's events are not ours while it goes.
    titles_->viewport()->removeEventFilter(this);
    delete titles_;
    delete model_;
}

DiscDocument& DiscWindow::Document() {
    return *document_;
}

QTreeView* DiscWindow::Titles() {
    return titles_;
}

QMessageBox* DiscWindow::Note() const {
    return note_;
}

QString DiscWindow::CheckText() const {
    return check_->text();
}

void DiscWindow::buildActions() {
    const auto action = [this](const char* name, const QString& text, QStyle::StandardPixmap icon,
                               const QKeySequence& keys, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* newAct = action("DiscNew", QStringLiteral("&New"), QStyle::SP_FileIcon,
                             QKeySequence::New, &DiscWindow::newProject);
    QAction* open = action("DiscOpen", QStringLiteral("&Open..."), QStyle::SP_DialogOpenButton,
                           QKeySequence::Open, &DiscWindow::openProject);
    save_ = action("DiscSave", QStringLiteral("&Save"), QStyle::SP_DialogSaveButton,
                   QKeySequence::Save, [this] { SaveProject(); });
    QAction* saveAs = action("DiscSaveAs", QStringLiteral("Save &As..."), QStyle::SP_CustomBase,
                             QKeySequence::SaveAs, &DiscWindow::saveProjectAs);
    QAction* addFiles = action("DiscAddFiles", QStringLiteral("&Add Media Files..."),
                               QStyle::SP_FileDialogNewFolder, QKeySequence(Qt::CTRL | Qt::Key_I),
                               &DiscWindow::addFiles);
    addFiles->setToolTip(QStringLiteral("Add a title for each media file (or drop them here)"));
    QAction* addSet =
        action("DiscNewTitleSet", QStringLiteral("New &Title Set"), QStyle::SP_CustomBase,
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), &DiscWindow::addTitleSet);
    saveScript_ = action("DiscSaveScript", QStringLiteral("Save Sc&ript..."), QStyle::SP_CustomBase,
                         QKeySequence(), &DiscWindow::saveScript);
    QAction* close = action("DiscClose", QStringLiteral("&Close"), QStyle::SP_CustomBase,
                            QKeySequence::Close, &QWidget::close);

    QUndoStack* stack = document_->UndoStack();
    QAction* undo = stack->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("DiscUndo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    QAction* redo = stack->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("DiscRedo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    copyCommands_ = action(
        "DiscCopyCommands", QStringLiteral("&Copy Commands"), QStyle::SP_FileDialogDetailedView,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &DiscWindow::copyCommands);
    QAction* edit = action("DiscEditTitle", QStringLiteral("&Edit Title..."), QStyle::SP_CustomBase,
                           QKeySequence(), [this] { editTitle(titles_->currentIndex()); });
    // Delete removes only while the table has the focus: in a field it deletes text.
    remove_ = action("DiscRemove", QStringLiteral("&Remove"), QStyle::SP_TrashIcon,
                     QKeySequence::Delete, &DiscWindow::removeSelected);
    remove_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    titles_->addAction(remove_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({newAct, open, save_, saveAs});
    file->addSeparator();
    file->addActions({addFiles, saveScript_});
    file->addSeparator();
    file->addAction(close);
    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu->addActions({undo, redo});
    editMenu->addSeparator();
    editMenu->addAction(copyCommands_);
    editMenu->addSeparator();
    editMenu->addActions({addSet, edit, remove_});

    QToolBar* bar = addToolBar(QStringLiteral("Disc"));
    bar->setObjectName(QStringLiteral("DiscToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addActions({newAct, open, save_});
    bar->addSeparator();
    bar->addActions({undo, redo});
    bar->addSeparator();
    bar->addAction(addFiles);
    bar->addAction(copyCommands_);
}

void DiscWindow::buildPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("DiscPanel"));
    auto* column = new QVBoxLayout(panel);

    auto* disc = new QGroupBox(QStringLiteral("Disc"));
    auto* discForm = new QFormLayout(disc);
    discForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    target_ = new QComboBox;
    target_->setObjectName(QStringLiteral("DiscTarget"));
    for (int i = 1; i < TargetCount; ++i)
        target_->addItem(FromStd(TargetText(i)).simplified(), i);
    // Wide enough for most entries; the open list shows each whole.
    target_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    target_->setMinimumContentsLength(22);
    capacity_ = new QDoubleSpinBox;
    capacity_->setObjectName(QStringLiteral("DiscCapacity"));
    capacity_->setRange(1, 1e9);
    capacity_->setDecimals(0);
    capacity_->setSuffix(QStringLiteral(" MB"));
    capacity_->setKeyboardTracking(false);
    safety_ = new QDoubleSpinBox;
    safety_->setObjectName(QStringLiteral("DiscSafety"));
    safety_->setRange(0, 15);
    safety_->setDecimals(1);
    safety_->setSingleStep(0.5);
    safety_->setSuffix(QStringLiteral(" %"));
    safety_->setKeyboardTracking(false);
    discForm->addRow(QStringLiteral("&Target:"), target_);
    discForm->addRow(QStringLiteral("Ca&pacity:"), capacity_);
    discForm->addRow(QStringLiteral("Safety &margin:"), safety_);
    vbr_ = new QCheckBox(QStringLiteral("Encode at a variable &bitrate"));
    vbr_->setObjectName(QStringLiteral("DiscVbr"));
    discForm->addRow(vbr_);
    column->addWidget(disc);

    discMenus_ = buildMenuBoxes(QStringLiteral("Disc menus"), QStringLiteral("Disc"), false);
    setMenus_ = buildMenuBoxes(QStringLiteral("Menus of title set 1"), QStringLiteral("Set"), true);
    column->addWidget(discMenus_.Box);
    column->addWidget(setMenus_.Box);

    auto* extras = new QGroupBox(QStringLiteral("Slides and data"));
    auto* extraForm = new QFormLayout(extras);
    extraForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    slides_ = CountBox(99999, QStringLiteral("Slides"));
    slides_->setObjectName(QStringLiteral("DiscSlides"));
    slideSeconds_ = CountBox(255, QStringLiteral("Seconds a slide"));
    slideSeconds_->setObjectName(QStringLiteral("DiscSlideSeconds"));
    slideSeconds_->setSuffix(QStringLiteral(" s"));
    dvdRom_ = new QDoubleSpinBox;
    dvdRom_->setObjectName(QStringLiteral("DiscDvdRom"));
    dvdRom_->setRange(0, 1e8);
    dvdRom_->setDecimals(0);
    dvdRom_->setSuffix(QStringLiteral(" MB"));
    dvdRom_->setKeyboardTracking(false);
    extraForm->addRow(QStringLiteral("Sli&des:"), slides_);
    extraForm->addRow(QStringLiteral("Seconds a sl&ide:"), slideSeconds_);
    extraForm->addRow(QStringLiteral("D&VD-ROM data:"), dvdRom_);
    column->addWidget(extras);

    auto* use = new QGroupBox(QStringLiteral("Usage"), this);
    use->setObjectName(QStringLiteral("DiscUsageBox"));
    auto* useColumn = new QVBoxLayout(use);
    usage_ = new DiscUsageBar;
    usage_->setObjectName(QStringLiteral("DiscUsage"));
    usage_->setAccessibleName(QStringLiteral("Disc usage"));
    legend_ = new QLabel;
    legend_->setObjectName(QStringLiteral("DiscLegend"));
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    verdict_ = new QLabel;
    verdict_->setObjectName(QStringLiteral("DiscVerdict"));
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont bold = verdict_->font();
    bold.setBold(true);
    verdict_->setFont(bold);
    binding_ = new QLabel;
    binding_->setObjectName(QStringLiteral("DiscBinding"));
    binding_->setWordWrap(true);
    check_ = new QLabel;
    check_->setObjectName(QStringLiteral("DiscCheck"));
    check_->setWordWrap(true);
    check_->setVisible(false);
    handoffNote_ = new QLabel;
    handoffNote_->setObjectName(QStringLiteral("DiscHandoffNote"));
    handoffNote_->setWordWrap(true);
    useColumn->addWidget(usage_);
    useColumn->addWidget(legend_);
    useColumn->addWidget(verdict_);
    useColumn->addWidget(binding_);
    useColumn->addWidget(check_);
    useColumn->addWidget(handoffNote_);
    column->addStretch(1);

    // Each control's change is one edit of the project.
    const auto edit = [this](const QString& text, auto change) {
        if (!refreshing_)
            document_->Edit(text, change);
    };
    connect(target_, &QComboBox::activated, this, [this, edit](int row) {
        const int index = target_->itemData(row).toInt();
        edit(QStringLiteral("Target"), [this, index](TDiscProject& p) {
            p.Target = index;
            if (index == UserDefinedTarget && p.Capacity <= 0)
                p.Capacity = capacity_->value() * BytesPerMB;
        });
    });
    connect(capacity_, &QDoubleSpinBox::valueChanged, this, [edit](double mb) {
        edit(QStringLiteral("Capacity"), [mb](TDiscProject& p) { p.Capacity = mb * BytesPerMB; });
    });
    connect(safety_, &QDoubleSpinBox::valueChanged, this, [edit](double percent) {
        edit(QStringLiteral("Safety margin"),
             [percent](TDiscProject& p) { p.SafetyFactor = percent; });
    });
    connect(vbr_, &QCheckBox::toggled, this, [edit](bool on) {
        edit(QStringLiteral("Variable bitrate"), [on](TDiscProject& p) { p.Vbr = on; });
    });
    connect(slides_, &QSpinBox::valueChanged, this, [edit](int n) {
        edit(QStringLiteral("Slides"), [n](TDiscProject& p) { p.Slides = n; });
    });
    connect(slideSeconds_, &QSpinBox::valueChanged, this, [edit](int n) {
        edit(QStringLiteral("Seconds a slide"), [n](TDiscProject& p) { p.SlideDuration = n; });
    });
    connect(dvdRom_, &QDoubleSpinBox::valueChanged, this, [edit](double mb) {
        edit(QStringLiteral("DVD-ROM data"),
             [mb](TDiscProject& p) { p.DvdRomBytes = std::round(mb * BytesPerMB); });
    });
}

DiscWindow::MenuBoxes DiscWindow::buildMenuBoxes(const QString& title, const QString& prefix,
                                                 bool ofSet) {
    MenuBoxes boxes;
    boxes.Box = new QGroupBox(title);
    auto* form = new QFormLayout(boxes.Box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Spoken with whose menus they count: the two boxes' labels are the same.
    const QString whose =
        ofSet ? QStringLiteral(" of the title set") : QStringLiteral(" of the disc");
    boxes.Still = CountBox(99, QStringLiteral("Still menus") + whose);
    boxes.Still->setObjectName(prefix + QStringLiteral("StillMenus"));
    boxes.Motion = CountBox(99, QStringLiteral("Motion menus") + whose);
    boxes.Motion->setObjectName(prefix + QStringLiteral("MotionMenus"));
    boxes.Seconds = CountBox(3600, QStringLiteral("Motion menu length") + whose);
    boxes.Seconds->setObjectName(prefix + QStringLiteral("MotionSeconds"));
    boxes.Seconds->setRange(1, 3600);
    boxes.Seconds->setSuffix(QStringLiteral(" s"));
    form->addRow(ofSet ? QStringLiteral("St&ill menus:") : QStringLiteral("&Still menus:"),
                 boxes.Still);
    form->addRow(ofSet ? QStringLiteral("Moti&on menus:") : QStringLiteral("M&otion menus:"),
                 boxes.Motion);
    form->addRow(QStringLiteral("Motion menu length:"), boxes.Seconds);

    // The disc's menus, or those of the title set the table is on.
    const auto edit = [this, ofSet](const QString& text, auto change) {
        if (refreshing_)
            return;
        const int set = menuSet_;
        document_->Edit(text, [ofSet, set, change](TDiscProject& p) {
            if (!ofSet)
                change(p.Menus);
            else if (set < static_cast<int>(p.TitleSets.size()))
                change(p.TitleSets[set].Menus);
        });
    };
    connect(boxes.Still, &QSpinBox::valueChanged, this, [edit, whose](int n) {
        edit(QStringLiteral("Still menus") + whose,
             [n](std::vector<TDiscMenu>& menus) { SetMenuCount(menus, TMenuKind::Still, n); });
    });
    connect(boxes.Motion, &QSpinBox::valueChanged, this, [edit, whose](int n) {
        edit(QStringLiteral("Motion menus") + whose,
             [n](std::vector<TDiscMenu>& menus) { SetMenuCount(menus, TMenuKind::Motion, n); });
    });
    connect(boxes.Seconds, &QSpinBox::valueChanged, this, [edit, whose](int seconds) {
        edit(QStringLiteral("Motion menu length") + whose,
             [seconds](std::vector<TDiscMenu>& menus) {
                 for (TDiscMenu& m : menus) {
                     if (m.Kind == TMenuKind::Motion)
                         m.Seconds = seconds;
                 }
             });
    });
    return boxes;
}

void DiscWindow::refreshSetMenus() {
    const TDiscProject& p = document_->Project();
    const bool was = refreshing_;
    refreshing_ = true;
    menuSet_ = std::max(0, targetSet());
    setMenus_.Box->setTitle(QStringLiteral("Menus of title set %1").arg(menuSet_ + 1));
    showMenus(setMenus_,
              p.TitleSets.empty() ? std::vector<TDiscMenu>{} : p.TitleSets[menuSet_].Menus);
    setMenus_.Box->setEnabled(!p.TitleSets.empty());
    refreshing_ = was;
}

void DiscWindow::showMenus(const MenuBoxes& boxes, const std::vector<TDiscMenu>& menus) {
    const auto motion = std::count_if(
        menus.begin(), menus.end(), [](const TDiscMenu& m) { return m.Kind == TMenuKind::Motion; });
    boxes.Still->setValue(static_cast<int>(std::ssize(menus) - motion));
    boxes.Motion->setValue(static_cast<int>(motion));
    boxes.Seconds->setValue(static_cast<int>(std::lround(MotionSeconds(menus))));
    boxes.Seconds->setEnabled(motion > 0);
}

void DiscWindow::refresh() {
    refreshing_ = true;
    const TDiscProject& p = document_->Project();
    const TDiscPlan& plan = document_->Plan();

    target_->setCurrentIndex(target_->findData(p.Target));
    const bool own = p.Target == UserDefinedTarget;
    // The target's own capacity is shown, legible, but only the user-defined
    // target's is typed, and Tab passes over it as over a disabled field.
    capacity_->setReadOnly(!own);
    capacity_->setFocusPolicy(own ? Qt::WheelFocus : Qt::NoFocus);
    capacity_->setButtonSymbols(own ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    capacity_->setValue(own ? std::round(p.Capacity / BytesPerMB) : DiscCapacity(p) / BytesPerMB);
    safety_->setValue(p.SafetyFactor);
    vbr_->setChecked(p.Vbr);
    showMenus(discMenus_, p.Menus);
    refreshSetMenus();
    slides_->setValue(p.Slides);
    slideSeconds_->setValue(p.SlideDuration);
    dvdRom_->setValue(std::round(p.DvdRomBytes / BytesPerMB));
    refreshing_ = false;

    const bool dark = IsDark(palette());
    QList<DiscUsageBar::Part> parts;
    QStringList legend;
    int sets = 0;
    if (plan.Faults.empty()) {
        for (const TDiscUsagePart& part : DiscUsageParts(plan)) {
            const QColor colour =
                PartColour(part.Kind, part.Kind == TDiscUsageKind::TitleSet ? sets++ : 0, dark);
            parts.append({FromStd(part.Name), part.Bytes, colour});
            legend << QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2&nbsp;%3")
                          .arg(colour.name(), FromStd(part.Name).toHtmlEscaped(),
                               FromStd(DiscMegabytes(part.Bytes))
                                   .replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
        }
    }
    usage_->setUsage(parts, plan.Capacity, plan.Reserve);
    usage_->setAccessibleDescription(FromStd(DiscUsageDescription(plan)));
    usage_->setToolTip(FromStd(DiscUsageDescription(plan)));
    legend_->setText(legend.join(QStringLiteral(" &nbsp; ")));

    if (plan.Faults.empty()) {
        QString verdict = FromStd(DiscUsageVerdict(plan));
        verdict[0] = verdict[0].toUpper();
        verdict_->setText(verdict + QLatin1Char('.'));
        QString binding =
            QStringLiteral("Estimated image %1 of %2, with a safety reserve of %3. %4.")
                .arg(FromStd(DiscMegabytes(static_cast<double>(plan.DiscBytes))),
                     FromStd(DiscMegabytes(plan.Capacity)), FromStd(DiscMegabytes(plan.Reserve)),
                     FromStd(DiscBindingText(plan)));
        for (std::size_t s = 0; s < plan.TitleSets.size(); ++s) {
            if (!plan.TitleSets[s].LayoutFault.empty())
                binding += QStringLiteral("\nTitle set %1: %2")
                               .arg(s + 1)
                               .arg(FromStd(plan.TitleSets[s].LayoutFault));
        }
        binding_->setText(binding);
    } else {
        const TDiscFault& f = plan.Faults.front();
        const bool empty = std::all_of(p.TitleSets.begin(), p.TitleSets.end(),
                                       [](const TDiscTitleSet& s) { return s.Titles.empty(); });
        verdict_->setText(empty ? QStringLiteral("No titles yet: drop media files here, or add "
                                                 "them from the File menu.")
                                : QStringLiteral("Not planned: %1%2")
                                      .arg(f.Where.empty() ? QString() : FromStd(f.Where) + ": ",
                                           FromStd(f.What)));
        binding_->clear();
    }

    QString why;
    const bool handoff = !HandoffScript(&why).isEmpty();
    copyCommands_->setEnabled(handoff);
    saveScript_->setEnabled(handoff);
    const QString tip = handoff ? QStringLiteral("The encoder and authoring commands of this disc")
                                : QStringLiteral("Not available: %1").arg(why);
    copyCommands_->setToolTip(tip);
    copyCommands_->setStatusTip(tip);
    saveScript_->setStatusTip(tip);
    handoffNote_->setText(handoff ? QString()
                                  : QStringLiteral("Hand-off not available: %1").arg(why));
    handoffNote_->setVisible(!handoff);
    remove_->setEnabled(model_->rowCount() > 0);
}

void DiscWindow::refreshFileState() {
    const QString path = document_->FilePath();
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : ShownFile(path);
    setWindowTitle(QStringLiteral("%1[*] - Vantrel Disc").arg(name));
    setWindowFilePath(path);
    setWindowModified(document_->IsModified());
}

void DiscWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && usage_ != nullptr)
        refresh();
}

QString DiscWindow::HandoffScript(QString* why) const {
    const TDiscPlan& plan = document_->Plan();
    QString reason;
    const auto& sets = document_->Project().TitleSets;
    if (std::all_of(sets.begin(), sets.end(), [](const auto& s) { return s.Titles.empty(); })) {
        reason = QStringLiteral("the disc has no titles yet");
    } else if (!plan.Faults.empty()) {
        const TDiscFault& f = plan.Faults.front();
        reason = QStringLiteral("the plan has a fault (%1%2)")
                     .arg(f.Where.empty() ? QString() : FromStd(f.Where) + QStringLiteral(": "),
                          FromStd(f.What));
    } else {
        try {
            return FromStd(plan::DiscHandoffScript(DiscHandoff(document_->Project(), plan)));
        } catch (const std::exception& e) {
            reason = FromStd(e.what());
        }
    }
    if (why != nullptr)
        *why = reason;
    return {};
}

void DiscWindow::copyCommands() {
    QString why;
    const QString script = HandoffScript(&why);
    if (script.isEmpty()) {
        showNote(QStringLiteral("Copy Commands"), QStringLiteral("Not available: %1").arg(why));
        return;
    }
    QApplication::clipboard()->setText(script);
    statusBar()->showMessage(QStringLiteral("The disc's commands are on the clipboard."), 5000);
}

void DiscWindow::saveScript() {
    const QString base = document_->FilePath().isEmpty()
                             ? QStringLiteral("disc.sh")
                             : QFileInfo(document_->FilePath()).completeBaseName() + ".sh";
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Script"), base,
                                                      QString::fromLatin1(ScriptFilter));
    if (!path.isEmpty())
        SaveScript(path);
}

bool DiscWindow::SaveScript(const QString& path) {
    QString why;
    const QString script = HandoffScript(&why);
    if (script.isEmpty()) {
        showNote(QStringLiteral("Save Script"), QStringLiteral("Not available: %1").arg(why));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0 || !file.commit()) {
        showNote(
            QStringLiteral("Save Script"),
            QStringLiteral("%1 cannot be written: %2").arg(ShownFile(path), file.errorString()));
        return false;
    }
    // A script to run as it is.
    QFile::setPermissions(path,
                          QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(ShownFile(path)), 5000);
    return true;
}

bool DiscWindow::OpenProject(const QString& path) {
    QString error;
    if (!document_->Open(path, &error)) {
        showNote(QStringLiteral("Open"),
                 error.isEmpty() ? QStringLiteral("%1 cannot be opened.").arg(ShownFile(path))
                                 : error);
        return false;
    }
    return true;
}

bool DiscWindow::SaveProject(const QString& path) {
    const QString to = path.isEmpty() ? document_->FilePath() : path;
    if (to.isEmpty())
        return saveProjectAs();
    QString error;
    if (!document_->Save(to, &error)) {
        showNote(QStringLiteral("Save"),
                 error.isEmpty() ? QStringLiteral("%1 cannot be written.").arg(ShownFile(to))
                                 : error);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(ShownFile(to)), 5000);
    return true;
}

bool DiscWindow::saveProjectAs() {
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Disc Project"),
        document_->FilePath().isEmpty() ? QStringLiteral("disc.json") : document_->FilePath(),
        QString::fromLatin1(ProjectFilter));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    return SaveProject(path);
}

bool DiscWindow::maybeSave() {
    if (!document_->IsModified())
        return true;
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Unsaved Changes"),
                    QStringLiteral("%1 has changes that are not saved. Save them?")
                        .arg(document_->FilePath().isEmpty() ? QStringLiteral("The disc project")
                                                             : ShownFile(document_->FilePath())),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    ask.setObjectName(QStringLiteral("DiscUnsavedQuestion"));
    ask.setDefaultButton(QMessageBox::Save);
    switch (ask.exec()) {
    case QMessageBox::Save:
        return SaveProject();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void DiscWindow::closeEvent(QCloseEvent* event) {
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void DiscWindow::newProject() {
    if (maybeSave())
        document_->New();
}

void DiscWindow::openProject() {
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Disc Project"), QString(), QString::fromLatin1(ProjectFilter));
    if (!path.isEmpty())
        OpenProject(path);
}

void DiscWindow::addFiles() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Add Media Files"), QString(),
        QStringLiteral("Video files (*.mkv *.mp4 *.m4v *.mov *.avi *.mpg *.mpeg *.vob *.ts *.m2ts "
                       "*.webm *.wmv *.flv *.m2v);;All files (*)"));
    if (!paths.isEmpty())
        AddMediaFiles(paths);
}

void DiscWindow::addTitleSet() {
    document_->Edit(QStringLiteral("New title set"),
                    [](TDiscProject& p) { p.TitleSets.emplace_back(); });
}

int DiscWindow::targetSet() const {
    const DiscModel::Place place = model_->PlaceOf(titles_->currentIndex());
    const int sets = static_cast<int>(document_->Project().TitleSets.size());
    return place.Set >= 0 && place.Set < sets ? place.Set : sets - 1;
}

void DiscWindow::removeSelected() {
    // Rows go from the last up, so the rows still to go keep their places.
    QModelIndexList rows = titles_->selectionModel()->selectedRows();
    if (rows.isEmpty() && titles_->currentIndex().isValid())
        rows << titles_->currentIndex().siblingAtColumn(0);
    if (rows.isEmpty())
        return;
    std::vector<DiscModel::Place> places;
    for (const QModelIndex& row : rows)
        places.push_back(model_->PlaceOf(row));
    document_->Edit(rows.size() == 1 ? QStringLiteral("Remove")
                                     : QStringLiteral("Remove %1 rows").arg(rows.size()),
                    [places](TDiscProject& p) {
                        std::vector<DiscModel::Place> order = places;
                        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                            return a.Set != b.Set ? a.Set > b.Set : a.Title > b.Title;
                        });
                        for (const DiscModel::Place& at : order) {
                            if (at.Set < 0 || at.Set >= static_cast<int>(p.TitleSets.size()))
                                continue;
                            auto& titles = p.TitleSets[at.Set].Titles;
                            if (at.Title < 0)
                                p.TitleSets.erase(p.TitleSets.begin() + at.Set);
                            else if (at.Title < static_cast<int>(titles.size()))
                                titles.erase(titles.begin() + at.Title);
                        }
                        if (p.TitleSets.empty())
                            p.TitleSets.emplace_back();
                    });
}

void DiscWindow::editTitle(const QModelIndex& index) {
    const DiscModel::Place place = model_->PlaceOf(index);
    if (place.Set < 0 || place.Title < 0)
        return;
    const TDiscTitle before = document_->Project().TitleSets[place.Set].Titles[place.Title];
    const std::optional<TDiscTitle> after = EditDiscTitle(this, before);
    if (!after)
        return;
    document_->Edit(QStringLiteral("Edit %1").arg(before.Name.empty() ? QStringLiteral("title")
                                                                      : FromStd(before.Name)),
                    [place, &after](TDiscProject& p) {
                        if (place.Set < static_cast<int>(p.TitleSets.size()) &&
                            place.Title < static_cast<int>(p.TitleSets[place.Set].Titles.size()))
                            p.TitleSets[place.Set].Titles[place.Title] = *after;
                    });
}

void DiscWindow::showNote(const QString& title, const QString& text, bool warning) {
    if (note_)
        note_->close();
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, title,
                                text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("DiscNote"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    note_ = box;
    box->open();
}

} // namespace vantrel::ui
