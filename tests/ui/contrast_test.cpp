// Every text of the windows reads against what is behind it, on a light and
// on a dark desktop palette: the main window through the projects that put
// each of its colours on screen (the usage box's states, every quality band
// of the gauge, the rate displays), the fine-tune window in each state of
// its sizes, the settings window, the capacity calculator, a What's-this
// note, and the disc window with a title in every quality band and a disc
// over its capacity: the table's cells as their view paints them, and the
// parts of its usage bar, which are no text and need 3:1 against the bar.
// The colours are read from the real widgets as they would paint.
//
// VANTREL_CONTRAST_TABLE=1 prints every text with its colours and contrast.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

#include "engine/catalogues.h"
#include "engine/disc_project.h"
#include "engine/quality_scale.h"
#include "tests/ui/desktop_palettes.h"
#include "tests/ui/ui_driver.h"
#include "ui/controls.h"
#include "ui/disc_document.h"
#include "ui/disc_model.h"
#include "ui/disc_window.h"
#include "ui/help/file_help_engine.h"
#include "ui/main_window.h"
#include "ui/result_display.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/calculator_dialog.h"
#include "ui/widgets/disc_usage_bar.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;
using vantrel::ui::test_driver::Pick;
using vantrel::ui::test_driver::Type;
using vantrel::ui::test_palettes::DarkPalette;
using vantrel::ui::test_palettes::LightPalette;

namespace {

// A text as drawn: where, in what, over what; a shape that is no text
// (a part of a bar) needs less.
struct TShownText {
    QString Where;
    QColor Ink;
    QColor Ground;
    double Needs = MinimumContrast;
};
constexpr double ShapeContrast = 3.0;
using TTexts = std::vector<TShownText>;

// The control's name, or its class within the nearest named one.
QString NameOf(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QWidget* named = w->parentWidget();
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    return (named ? named->objectName() + u'/' : QString()) +
           QString::fromLatin1(w->metaObject()->className());
}

// What shows behind a widget that paints no background of its own: the
// nearest one below it that does.
QColor GroundBehind(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return Qt::white;
}

// Each kind of control and the texts it draws. A button picture, once its
// ink and ground can be told, is one more reader here.
struct TReader {
    const char* Kind;
    std::function<void(const QWidget*, TTexts&)> Read;
};

const TReader Readers[] = {
    {"label",
     [](const QWidget* w, TTexts& out) {
         if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().trimmed().isEmpty())
             out.push_back({NameOf(l) + QStringLiteral(" \"") + l->text().trimmed() + u'"',
                            l->palette().color(l->foregroundRole()), GroundBehind(l)});
     }},
    {"push button",
     [](const QWidget* w, TTexts& out) {
         if (const auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty())
             out.push_back({NameOf(b), b->palette().color(QPalette::ButtonText),
                            b->palette().color(QPalette::Button)});
     }},
    {"tool button with a caption",
     [](const QWidget* w, TTexts& out) {
         const auto* b = qobject_cast<const QToolButton*>(w);
         if (!b || b->text().trimmed().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
             return;
         const QColor ink = b->palette().color(QPalette::ButtonText);
         out.push_back({NameOf(b), ink, b->palette().color(QPalette::Button)});
         // A flat button shows what is behind it until the mouse is over it.
         if (b->autoRaise())
             out.push_back(
                 {NameOf(b) + QStringLiteral(" at rest"), ink, GroundBehind(b->parentWidget())});
     }},
    {"radio button and check box",
     [](const QWidget* w, TTexts& out) {
         if ((qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) &&
             !static_cast<const QAbstractButton*>(w)->text().isEmpty())
             out.push_back({NameOf(w) + QStringLiteral(" \"") +
                                static_cast<const QAbstractButton*>(w)->text() + u'"',
                            w->palette().color(w->foregroundRole()), GroundBehind(w)});
     }},
    {"group box title",
     [](const QWidget* w, TTexts& out) {
         if (const auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty())
             out.push_back({NameOf(g) + QStringLiteral(" title"),
                            g->palette().color(QPalette::WindowText), GroundBehind(g)});
     }},
    {"text field",
     [](const QWidget* w, TTexts& out) {
         if (const auto* e = qobject_cast<const QLineEdit*>(w))
             out.push_back({NameOf(e), e->palette().color(QPalette::Text),
                            e->palette().color(QPalette::Base)});
     }},
    {"list without a text field",
     [](const QWidget* w, TTexts& out) {
         if (const auto* c = qobject_cast<const QComboBox*>(w); c && !c->isEditable())
             out.push_back({NameOf(c), c->palette().color(QPalette::ButtonText),
                            c->palette().color(QPalette::Button)});
     }},
    {"text and its links",
     [](const QWidget* w, TTexts& out) {
         const auto* t = qobject_cast<const QTextBrowser*>(w);
         if (!t)
             return;
         const QColor base = t->viewport()->palette().color(QPalette::Base);
         out.push_back({NameOf(t), t->palette().color(QPalette::Text), base});
         if (t->toHtml().contains(QStringLiteral("<a href")))
             out.push_back(
                 {NameOf(t) + QStringLiteral(" link"), t->palette().color(QPalette::Link), base});
     }},
    {"gauge percentage",
     [](const QWidget* w, TTexts& out) {
         if (const auto* g = qobject_cast<const Gauge*>(w); g && g->showText()) {
             const QString band = g->foreColor().name();
             out.push_back({NameOf(g) + QStringLiteral(" over the bar ") + band,
                            g->textColorOverBar(), g->foreColor()});
             out.push_back({NameOf(g) + QStringLiteral(" beside the bar ") + band,
                            g->textColorOverRest(), g->backColor()});
         }
     }},
    {"rate display",
     [](const QWidget* w, TTexts& out) {
         // Lit segments on the display's black face.
         if (const auto* l = qobject_cast<const LedNumber*>(w))
             out.push_back(
                 {NameOf(l) + u' ' + l->activeColor().name(), l->activeColor(), Qt::black});
     }},
};

// The texts a window shows now. Controls that are switched off are left
// out: a greyed text says that it cannot be used, and need not be read.
TTexts TextsOf(const QWidget* window) {
    TTexts out;
    std::vector<const QWidget*> shown{window};
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && w->isEnabled())
            shown.push_back(w);
    }
    for (const QWidget* w : shown) {
        for (const TReader& reader : Readers)
            reader.Read(w, out);
    }
    return out;
}

// The texts seen so far under one palette, by scene.
class TSeen {
public:
    void Look(const QString& scene, const QWidget* window) {
        for (TShownText& t : TextsOf(window))
            texts_.push_back({scene + QStringLiteral(": ") + t.Where, t.Ink, t.Ground});
    }
    void Add(const TShownText& text) { texts_.push_back(text); }
    const TTexts& Texts() const { return texts_; }

private:
    TTexts texts_;
};

// The cells of a table as its view paints them: the model's colours where
// it gives them, else the palette's, alternating rows and the selection
// included.
void LookAtCells(TSeen& seen, const QString& scene, const QTreeView* view) {
    const QAbstractItemModel* model = view->model();
    const QPalette& pal = view->palette();
    int shownRow = 0;
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row, ++shownRow) {
            const QModelIndex first = model->index(row, 0, parent);
            const bool selected = view->selectionModel()->isRowSelected(row, parent);
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex cell = model->index(row, column, parent);
                const QString text = cell.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || view->isColumnHidden(column))
                    continue;
                const QVariant ink = cell.data(Qt::ForegroundRole);
                const QVariant ground = cell.data(Qt::BackgroundRole);
                const QPalette::ColorRole base = view->alternatingRowColors() && shownRow % 2
                                                     ? QPalette::AlternateBase
                                                     : QPalette::Base;
                seen.Add({scene + QStringLiteral(": cell \"") + text + u'"',
                          selected        ? pal.color(QPalette::HighlightedText)
                          : ink.isValid() ? ink.value<QBrush>().color()
                                          : pal.color(QPalette::Text),
                          selected           ? pal.color(QPalette::Highlight)
                          : ground.isValid() ? ground.value<QBrush>().color()
                                             : pal.color(base)});
            }
            if (view->isExpanded(first))
                rows(first);
        }
    };
    rows({});
}

// Each part of the usage bar against the bar's empty stretch.
void LookAtUsage(TSeen& seen, const QString& scene, const DiscUsageBar* bar) {
    QVERIFY(!bar->parts().isEmpty());
    for (const DiscUsageBar::Part& part : bar->parts())
        seen.Add({scene + QStringLiteral(": usage part ") + part.name, part.colour,
                  bar->palette().color(QPalette::Base), ShapeContrast});
}

// A title in each quality band, at a fixed rate inside it; a short disc.
vantrel::TDiscProject EveryBand() {
    vantrel::TDiscProject p = vantrel::NewDiscProject(Dvd5, 0, vantrel::TCalcSettings{});
    std::int64_t low = 0;
    for (const auto& band : QualityColourBands) {
        vantrel::TDiscTitle t;
        t.Name = "Band";
        t.Seconds = 60;
        t.FixedKbps = static_cast<double>(std::min<std::int64_t>((low + band.Top) / 2, 9000));
        p.TitleSets[0].Titles.push_back(t);
        low = band.Top + 1;
    }
    return p;
}

// Runs `body` while the fine-tune window is open: the Tweak button waits in
// a loop of its own until the window closes.
bool WithTunerOpen(const std::function<void()>& body) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        if (Tuner()->isVisible()) {
            ran = true;
            body();
        }
        Tuner()->close();
    });
    QTest::mouseClick(Main()->TunerBtn, Qt::LeftButton);
    return ran;
}

void EnterBaseCase() {
    Pick(Main()->DiscType, Dvd5);
    Pick(Main()->AudioBitRate, Dolby10);
    Type(Main()->VideoTimeHours, QStringLiteral("2"));
}

// Puts each state of the three windows on screen and looks at it.
void LookAtEverything(TSeen& seen) {
    seen.Look(QStringLiteral("empty project"), Main());

    EnterBaseCase();
    seen.Look(QStringLiteral("base case, structure short"), Main());
    QRadioButton* vbr = Main()->EncodeType->button(1);
    QTest::mouseClick(vbr, Qt::LeftButton, {}, QPoint(6, vbr->height() / 2));
    seen.Look(QStringLiteral("variable bitrate"), Main());

    // The fine-tune window at rest, in the reserve and beyond it.
    QVERIFY(WithTunerOpen([&] {
        seen.Look(QStringLiteral("fine-tune"), Tuner());
        SpinEdit* bytes = Tuner()->VideoBytes;
        for (const char* state : {"fine-tune in the reserve", "fine-tune over"}) {
            const QColor before = bytes->baseColor();
            for (int step = 0; step < 1000 && bytes->baseColor() == before; ++step)
                Tuner()->VideoBitRate->stepUp();
            QVERIFY(bytes->baseColor() != before);
            seen.Look(QString::fromLatin1(state), Tuner());
        }
        Type(Tuner()->VideoBitRate, QStringLiteral("1000"));
        seen.Look(QStringLiteral("fine-tune, too low a rate"), Tuner());
    }));

    // Every quality band of the gauge, and the rate displays' colours.
    std::set<QRgb> bands;
    for (const char* hours : {"1", "2", "3", "4", "5", "9"}) {
        for (const char* minutes : {"0", "15", "30", "45"}) {
            Type(Main()->VideoTimeHours, QString::fromLatin1(hours));
            Type(Main()->VideoTimeMinutes, QString::fromLatin1(minutes));
            const QColor band = Main()->Results().Gauge1()->foreColor();
            if (bands.insert(band.rgb()).second)
                seen.Look(QStringLiteral("band ") + band.name(), Main());
        }
    }
    QCOMPARE(bands.size(), std::size(QualityColourBands));

    // Over the capacity.
    Pick(Main()->DiscType, CdR650);
    Pick(Main()->AudioBitRate, PcmAudio);
    seen.Look(QStringLiteral("over the capacity"), Main());
    // Within it, on a disc with no DVD-Video structure to warn of.
    Pick(Main()->AudioBitRate, 0);
    QVERIFY(!Main()->Results().SEdit4()->autoFillBackground());
    seen.Look(QStringLiteral("within the capacity"), Main());

    SettingsWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(SettingsWindow()));
    seen.Look(QStringLiteral("settings"), SettingsWindow());
    SettingsWindow()->hide();

    CalculatorDialog* calculator = Main()->Calculator();
    calculator->show();
    QVERIFY(QTest::qWaitForWindowExposed(calculator));
    seen.Look(QStringLiteral("capacity calculator"), calculator);
    calculator->hide();

    // The hints every control shows on hover.
    seen.Add({QStringLiteral("hints"), QToolTip::palette().color(QPalette::ToolTipText),
              QToolTip::palette().color(QPalette::ToolTipBase)});

    auto* note = new HelpPopup(Main());
    note->ShowAt(QStringLiteral("**Capacity**\n\nThe capacity of the target; see "
                                "[Disk Type](topic:100)."),
                 Main()->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(note));
    seen.Look(QStringLiteral("What's-this note"), note);
    note->close();

    // The disc window, built under the palette as the program builds it
    // under the desktop's: every band in its table, its first row selected;
    // then the disc over its capacity.
    DiscWindow* disc = Windows().App().ShowDisc();
    QVERIFY(QTest::qWaitForWindowExposed(disc));
    disc->Document().Edit(QStringLiteral("Bands"),
                          [](vantrel::TDiscProject& p) { p = EveryBand(); });
    disc->Titles()->selectionModel()->select(disc->Titles()->model()->index(0, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    const auto* bar = disc->findChild<DiscUsageBar*>();
    QVERIFY(bar);
    std::set<QRgb> bandColours;
    const QModelIndex set = disc->Titles()->model()->index(0, 0);
    for (int t = 0; t < int(std::size(QualityColourBands)); ++t)
        bandColours.insert(disc->Titles()
                               ->model()
                               ->index(t, DiscModel::Quality, set)
                               .data(Qt::DecorationRole)
                               .value<QColor>()
                               .rgb());
    QCOMPARE(bandColours.size(), std::size(QualityColourBands));
    seen.Look(QStringLiteral("disc window"), disc);
    LookAtCells(seen, QStringLiteral("disc window"), disc->Titles());
    LookAtUsage(seen, QStringLiteral("disc window"), bar);
    disc->Document().Edit(QStringLiteral("Over"), [](vantrel::TDiscProject& p) {
        p.TitleSets[0].Titles[0].Seconds = 6 * 3600;
        p.TitleSets[0].Titles[0].FixedKbps.reset();
        p.TitleSets[0].Titles[0].Share = 1;
        p.TitleSets.push_back(p.TitleSets[0]);
        p.TitleSets[1].Titles.resize(1);
        p.TitleSets[1].Titles[0].FixedKbps = 6000;
    });
    seen.Look(QStringLiteral("disc window over"), disc);
    LookAtCells(seen, QStringLiteral("disc window over"), disc->Titles());
    LookAtUsage(seen, QStringLiteral("disc window over"), bar);
    disc->Document().Edit(QStringLiteral("Menus"), [](vantrel::TDiscProject& p) {
        p.Menus.resize(1);
        p.Slides = 50;
        p.DvdRomBytes = 3e8;
    });
    LookAtUsage(seen, QStringLiteral("disc window, every part"), bar);
}

} // namespace

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() { Windows().Destroy(); }

    void everyTextReads_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << LightPalette();
        QTest::newRow("dark") << DarkPalette();
    }

    void everyTextReads() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        Windows().CreateAndShow();
        TSeen seen;
        LookAtEverything(seen);
        if (QTest::currentTestFailed())
            return;
        // The readers found the texts this is about.
        for (const char* name : {"within the capacity: SEdit4",
                                 "over the capacity: SEdit4",
                                 "Label29",
                                 "Label40",
                                 "Label26",
                                 "Gauge1 over",
                                 "Gauge1 beside",
                                 "ConstantBitrate",
                                 "VideoBytes",
                                 "OKBtn",
                                 "TunerBtn at rest",
                                 "capacity calculator",
                                 "link",
                                 "hints",
                                 "DiscVerdict",
                                 "disc window: cell \"Superlative",
                                 "disc window over: cell",
                                 "usage part Menus",
                                 "usage part Structure",
                                 "usage part Slides",
                                 "usage part DVD-ROM"}) {
            QVERIFY2(std::any_of(seen.Texts().begin(), seen.Texts().end(),
                                 [&](const TShownText& t) {
                                     return t.Where.contains(QLatin1String(name));
                                 }),
                     name);
        }

        const bool table = qEnvironmentVariableIsSet("VANTREL_CONTRAST_TABLE");
        QStringList unreadable;
        for (const TShownText& t : seen.Texts()) {
            const double ratio = ContrastRatio(t.Ink, t.Ground);
            const QString line = QStringLiteral("%1: %2 on %3, %4:1")
                                     .arg(t.Where, t.Ink.name(), t.Ground.name())
                                     .arg(ratio, 0, 'f', 2);
            if (table)
                std::printf("%s %s\n", QTest::currentDataTag(), qPrintable(line));
            if (ratio < t.Needs)
                unreadable << line;
        }
        unreadable.removeDuplicates();
        QVERIFY2(unreadable.isEmpty(), qPrintable(u'\n' + unreadable.join(u'\n')));
    }
};

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
