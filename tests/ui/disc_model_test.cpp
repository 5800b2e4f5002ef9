// The disc's titles as a tree model: its texts are the planner's, each edit,
// move and removal is one undo step that restores the project and its plan
// exactly, and the views are told of each change row by row.

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "engine/disc_texts.h"
#include "planner/disc_plan_text.h"
#include "tests/ui/disc_fixture.h"
#include "ui/disc_document.h"
#include "ui/disc_model.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

Q_DECLARE_METATYPE(vantrel::TDiscTitle)

namespace {

using Place = DiscModel::Place;

std::string PlanText(const TDiscProject& p, const TDiscPlan& plan) {
    return plan::DiscPlanJson(p, plan).dump();
}

// The line of the planner's table that shows title `t` of set `s`.
QString TableLine(const TDiscProject& p, int s, int t) {
    const QStringList lines =
        QString::fromStdString(plan::DiscPlanTable(p, PlanDisc(p))).split(QLatin1Char('\n'));
    int set = -1;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Title set "))) {
            ++set;
        } else if (set == s && line.startsWith(QStringLiteral("  Title %1 ").arg(t + 1))) {
            return line;
        }
    }
    return {};
}

} // namespace

class DiscModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DiscDocument> Doc;
    std::unique_ptr<DiscModel> Model;
    std::unique_ptr<QAbstractItemModelTester> Tester;

    void Load(const TDiscProject& project) {
        Doc->Edit(QStringLiteral("Load"), [&](TDiscProject& p) { p = project; });
        Doc->UndoStack()->clear();
    }
    QString Text(Place place, int column, int role = Qt::DisplayRole) const {
        return Model->data(Model->IndexOf(place, column), role).toString();
    }
    // Undo restores the project and plan before the step, redo the one after.
    void CheckUndoRedo(const TDiscProject& before) {
        const TDiscProject after = Doc->Project();
        const std::string afterPlan = PlanText(after, Doc->Plan());
        QCOMPARE(Doc->UndoStack()->index(), 1);
        Doc->UndoStack()->undo();
        QVERIFY(Doc->Project() == before);
        QCOMPARE(PlanText(Doc->Project(), Doc->Plan()), PlanText(before, PlanDisc(before)));
        Doc->UndoStack()->redo();
        QVERIFY(Doc->Project() == after);
        QCOMPARE(PlanText(Doc->Project(), Doc->Plan()), afterPlan);
    }

private slots:
    void init() {
        Doc = std::make_unique<DiscDocument>();
        Model = std::make_unique<DiscModel>(Doc.get());
        Tester = std::make_unique<QAbstractItemModelTester>(
            Model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Load(SampleDiscProject());
    }
    void cleanup() {
        Tester.reset();
        Model.reset();
        Doc.reset();
    }

    void rowsAndTextsAreThePlannersTable() {
        // One title encoded, so that the rest is planned again.
        Doc->Edit(QStringLiteral("Encoded"), [](TDiscProject& p) {
            p.TitleSets[0].Titles[1].EncodedVideoBytes = 600'000'000;
        });
        const TDiscProject& p = Doc->Project();
        QCOMPARE(Model->rowCount(), 2);
        QCOMPARE(Model->rowCount(Model->IndexOf({0, -1})), 2);
        QCOMPARE(Model->rowCount(Model->IndexOf({1, -1})), 1);
        QCOMPARE(Text({1, -1}, DiscModel::Name), QStringLiteral("Title set 2"));
        for (int s = 0; s < 2; ++s) {
            for (int t = 0; t < Model->rowCount(Model->IndexOf({s, -1})); ++t) {
                // The table's line holds the same texts in the same order:
                // its Before column the earlier rate, given even where the
                // rate did not move.
                QString rate = Text({s, t}, DiscModel::Rate);
                const qsizetype before = rate.indexOf(QStringLiteral(" (before "));
                rate = before < 0
                           ? rate + QLatin1Char(' ') + rate
                           : rate.left(before) + QLatin1Char(' ') + rate.mid(before + 9).chopped(1);
                QStringList texts = {
                    QStringLiteral("Title %1").arg(t + 1), Text({s, t}, 0),
                    Text({s, t}, DiscModel::Time),         rate,
                    Text({s, t}, DiscModel::Vbr),          Text({s, t}, DiscModel::Bound),
                    Text({s, t}, DiscModel::Size)};
                texts.removeAll(QString());
                for (QString& text : texts) {
                    text = QRegularExpression::escape(text).replace(QStringLiteral("\\ "),
                                                                    QStringLiteral("\\s+"));
                }
                const QString line = TableLine(p, s, t);
                QVERIFY2(QRegularExpression(QStringLiteral("^\\s*") +
                                            texts.join(QStringLiteral("\\s+")) +
                                            QStringLiteral("$"))
                             .match(line)
                             .hasMatch(),
                         qPrintable(line + QStringLiteral(" / ") + texts.join(QLatin1Char('|'))));
            }
        }
        QCOMPARE(Text({0, 0}, DiscModel::Audio), QStringLiteral("AC-3 448 en, MP2 224 de"));
        QCOMPARE(Text({0, 0}, DiscModel::Subtitles), QStringLiteral("fr"));
        QCOMPARE(Text({1, 0}, DiscModel::Share), QStringLiteral("2"));
        QCOMPARE(Text({0, 0}, DiscModel::TvSystem), QStringLiteral("PAL"));
        QCOMPARE(Text({0, 0}, DiscModel::Aspect), QStringLiteral("16:9"));
        QVERIFY(Text({0, 1}, DiscModel::Rate) != Text({0, 0}, DiscModel::Rate));
        QVERIFY(Text({0, 0}, DiscModel::Rate).contains(QStringLiteral("(before ")));
    }

    // The band and its colour follow the title's own planned rate.
    void qualityBandFollowsTheTitlesRate_data() {
        QTest::addColumn<double>("kbps");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("below DVD") << 1000.0 << "Below Min. for DVD" << QColor(255, 0, 0);
        QTest::newRow("good") << 5000.0 << "Good Quality DVD" << QColor(0xC0, 0xDC, 0xC0);
        QTest::newRow("exceptional") << 7000.0 << "Exceptional Quality" << QColor(0, 255, 0);
    }
    void qualityBandFollowsTheTitlesRate() {
        QFETCH(double, kbps);
        QFETCH(QString, band);
        QFETCH(QColor, colour);
        Doc->Edit(QStringLiteral("Fixed"),
                  [&](TDiscProject& p) { p.TitleSets[0].Titles[1].FixedKbps = kbps; });
        QCOMPARE(Text({0, 1}, DiscModel::Quality), band);
        QCOMPARE(Model->data(Model->IndexOf({0, 1}, DiscModel::Quality), Qt::DecorationRole)
                     .value<QColor>(),
                 colour);
    }

    void cellsSayTheirRowColumnAndValue() {
        QCOMPARE(Text({0, 0}, DiscModel::Audio, Qt::AccessibleTextRole),
                 QStringLiteral("Title set 1, title 1, audio track 1: AC-3 448 kbit/s, English; "
                                "audio track 2: MP2 224 kbit/s, German"));
        QCOMPARE(Text({0, 0}, DiscModel::Subtitles, Qt::AccessibleTextRole),
                 QStringLiteral("Title set 1, title 1, subtitle stream 1: French, 900 subtitles"));
        QCOMPARE(Text({1, 0}, DiscModel::Name, Qt::AccessibleTextRole),
                 QStringLiteral("Title set 2, title 1: Trailer"));
        QCOMPARE(Text({1, 0}, DiscModel::Share, Qt::AccessibleTextRole),
                 QStringLiteral("Title set 2, title 1, Share: 2"));
        // A disc of one title set numbers its titles alone.
        QVERIFY(Model->removeRows(1, 1));
        QCOMPARE(Text({0, 1}, DiscModel::Audio, Qt::AccessibleTextRole),
                 QStringLiteral("Title 2, audio track 1: AC-3 448 kbit/s, English"));
        QCOMPARE(Text({0, -1}, DiscModel::Name, Qt::AccessibleTextRole),
                 QStringLiteral("Title set 1"));
        // A set's empty cells name the set only, its bytes with their column.
        QCOMPARE(Text({0, -1}, DiscModel::Time, Qt::AccessibleTextRole),
                 QStringLiteral("Title set 1"));
        QVERIFY(Text({0, -1}, DiscModel::Size, Qt::AccessibleTextRole)
                    .startsWith(QStringLiteral("Title set 1, Bytes: ")));
    }

    void editableCellsEditThroughTheDocument_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<TDiscTitle>("expected");
        const TDiscTitle title = SampleDiscProject().TitleSets[0].Titles[1];
        const auto with = [&](auto change) {
            TDiscTitle t = title;
            change(t);
            return t;
        };
        QTest::newRow("name") << int(DiscModel::Name) << QVariant(QStringLiteral("Interview"))
                              << with([](TDiscTitle& t) { t.Name = "Interview"; });
        QTest::newRow("time as text") << int(DiscModel::Time) << QVariant(QStringLiteral("1:02:03"))
                                      << with([](TDiscTitle& t) { t.Seconds = 3723; });
        QTest::newRow("time in seconds") << int(DiscModel::Time) << QVariant(75.5)
                                         << with([](TDiscTitle& t) { t.Seconds = 75.5; });
        QTest::newRow("TV system") << int(DiscModel::TvSystem) << QVariant(QStringLiteral("film"))
                                   << with([](TDiscTitle& t) { t.Frames = TFrameRate::Film23976; });
        QTest::newRow("aspect") << int(DiscModel::Aspect) << QVariant(QStringLiteral("4:3"))
                                << with([](TDiscTitle& t) { t.Aspect = TAspect::Standard4x3; });
        QTest::newRow("share") << int(DiscModel::Share) << QVariant(QStringLiteral("2.5"))
                               << with([](TDiscTitle& t) { t.Share = 2.5; });
        QTest::newRow("fixed rate")
            << int(DiscModel::Share) << QVariant(QStringLiteral("4,000 kbit/s"))
            << with([](TDiscTitle& t) { t.FixedKbps = 4000; });
        QTest::newRow("fixed rate, fraction")
            << int(DiscModel::Share) << QVariant(QStringLiteral("4321.5 kbit/s"))
            << with([](TDiscTitle& t) { t.FixedKbps = 4321.5; });
        QTest::newRow("time, fraction")
            << int(DiscModel::Time) << QVariant(QStringLiteral("0:01:15.25"))
            << with([](TDiscTitle& t) { t.Seconds = 75.25; });
    }
    void editableCellsEditThroughTheDocument() {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(TDiscTitle, expected);
        const TDiscProject before = Doc->Project();
        QSignalSpy changed(Model.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(Model->setData(Model->IndexOf({0, 1}, column), value));
        QVERIFY(Doc->Project().TitleSets[0].Titles[1] == expected);
        QVERIFY(changed.count() > 0);
        CheckUndoRedo(before);
        // The edited text reads back as the same value: no step.
        QVERIFY(Model->setData(Model->IndexOf({0, 1}, column),
                               Model->data(Model->IndexOf({0, 1}, column), Qt::EditRole)));
        QCOMPARE(Doc->UndoStack()->count(), 1);
    }

    void refusedEditsChangeNothing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("time") << 1 << int(DiscModel::Time) << QVariant(QStringLiteral("1h"));
        QTest::newRow("time parts")
            << 1 << int(DiscModel::Time) << QVariant(QStringLiteral("1:2:3:4"));
        QTest::newRow("TV system")
            << 1 << int(DiscModel::TvSystem) << QVariant(QStringLiteral("SECAM"));
        QTest::newRow("share") << 1 << int(DiscModel::Share) << QVariant(QStringLiteral("lots"));
        QTest::newRow("result") << 1 << int(DiscModel::Rate) << QVariant(QStringLiteral("5000"));
        QTest::newRow("set row") << -1 << int(DiscModel::Name) << QVariant(QStringLiteral("x"));
    }
    void refusedEditsChangeNothing() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        const TDiscProject before = Doc->Project();
        QVERIFY(!Model->setData(Model->IndexOf({0, row}, column), value));
        QVERIFY(Doc->Project() == before);
        QCOMPARE(Doc->UndoStack()->count(), 0);
    }

    // What the plan refuses is said on the row it is about.
    void faultsAreToldOnTheirRow() {
        QVERIFY(Model->setData(Model->IndexOf({0, 1}, DiscModel::Time), 0.0));
        QVERIFY(Doc->Plan().Faults.size() > 0);
        QVERIFY2(Text({0, 1}, DiscModel::Rate, Qt::ToolTipRole)
                     .startsWith(QStringLiteral("titlesets[0].titles[1].seconds: ")),
                 qPrintable(Text({0, 1}, DiscModel::Rate, Qt::ToolTipRole)));
        QCOMPARE(Text({0, 0}, DiscModel::Rate, Qt::ToolTipRole), QString());
        QCOMPARE(Text({0, 0}, DiscModel::Rate), QString()); // nothing is planned
        Doc->UndoStack()->undo();
        // Titles of different layouts in one set: the set's row says so.
        Doc->Edit(QStringLiteral("4:3"),
                  [](TDiscProject& p) { p.TitleSets[0].Titles[1].Aspect = TAspect::Standard4x3; });
        QVERIFY(!Doc->Plan().TitleSets[0].LayoutFault.empty());
        QCOMPARE(Text({0, -1}, DiscModel::Name, Qt::ToolTipRole),
                 QString::fromStdString(Doc->Plan().TitleSets[0].LayoutFault));
        QCOMPARE(Text({1, -1}, DiscModel::Name, Qt::ToolTipRole), QString());
    }

    void titlesMoveWithinAndBetweenSets() {
        const TDiscProject before = Doc->Project();
        const TDiscTitle feature = before.TitleSets[0].Titles[0];
        const TDiscTitle making = before.TitleSets[0].Titles[1];
        const TDiscTitle trailer = before.TitleSets[1].Titles[0];
        // A view's persistent index on a row the move leaves alone stays on it.
        const QPersistentModelIndex kept = Model->IndexOf({1, 0}, DiscModel::Name);

        QVERIFY(Model->MoveTitles({{0, 0}}, 0, 2));
        QCOMPARE(Doc->Project().TitleSets[0].Titles, (std::vector{making, feature}));
        QCOMPARE(Model->data(kept).toString(), QStringLiteral("Trailer"));
        CheckUndoRedo(before);
        Doc->UndoStack()->undo();

        // Dragged and dropped on the second set, before its title.
        std::unique_ptr<QMimeData> dragged(Model->mimeData(
            {Model->IndexOf({0, 1}, DiscModel::Name), Model->IndexOf({0, 1}, DiscModel::Time),
             Model->IndexOf({0, 0}, DiscModel::Name)}));
        QVERIFY(dragged);
        const QModelIndex target = Model->IndexOf({1, -1});
        QVERIFY(Model->canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, target));
        Model->dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, target);
        QVERIFY(Doc->Project().TitleSets[0].Titles.empty());
        QCOMPARE(Doc->Project().TitleSets[1].Titles, (std::vector{feature, making, trailer}));
        QCOMPARE(Model->rowCount(Model->IndexOf({0, -1})), 0);
        QCOMPARE(Model->rowCount(Model->IndexOf({1, -1})), 3);
        QCOMPARE(Text({1, 2}, DiscModel::Name), QStringLiteral("Trailer"));
        CheckUndoRedo(before);

        // Dropped on a title: into its place.
        Doc->UndoStack()->undo();
        dragged.reset(Model->mimeData({Model->IndexOf({1, 0})}));
        Model->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, Model->IndexOf({0, 1}));
        QCOMPARE(Doc->Project().TitleSets[0].Titles, (std::vector{feature, trailer, making}));
        QVERIFY(Doc->Project().TitleSets[1].Titles.empty());

        // What is no move moves nothing.
        const TDiscProject now = Doc->Project();
        QVERIFY(!Model->MoveTitles({}, 0, 0));
        QVERIFY(!Model->MoveTitles({{0, 7}}, 0, 0));
        QVERIFY(!Model->MoveTitles({{0, 0}}, 5, 0));
        QVERIFY(!Model->canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
        QMimeData foreign;
        foreign.setData(Model->mimeTypes().front(), "0 9");
        QVERIFY(!Model->canDropMimeData(&foreign, Qt::MoveAction, 0, 0, target));
        QVERIFY(Doc->Project() == now);
    }

    void removedRowsAreOneStep() {
        const TDiscProject before = Doc->Project();
        const QPersistentModelIndex kept = Model->IndexOf({1, 0}, DiscModel::Name);
        QVERIFY(Model->removeRows(0, 2, Model->IndexOf({0, -1})));
        QVERIFY(Doc->Project().TitleSets[0].Titles.empty());
        QCOMPARE(Model->data(kept).toString(), QStringLiteral("Trailer"));
        CheckUndoRedo(before);
        Doc->UndoStack()->undo();

        // A set taken away or added at the end leaves the other sets' rows
        // as the view had them.
        const QPersistentModelIndex first = Model->IndexOf({0, -1});
        QVERIFY(Model->removeRows(1, 1));
        QVERIFY(first.isValid() && Model->rowCount(first) == 2);
        Doc->UndoStack()->undo();
        QVERIFY(first.isValid() && Model->rowCount() == 2);
        QCOMPARE(Text({1, 0}, DiscModel::Name), QStringLiteral("Trailer"));

        QVERIFY(Model->removeRows(0, 1));
        QCOMPARE(Model->rowCount(), 1);
        QVERIFY(Doc->Project().TitleSets[0] == before.TitleSets[1]);
        QCOMPARE(Text({0, 0}, DiscModel::Name), QStringLiteral("Trailer"));
        CheckUndoRedo(before);

        QVERIFY(!Model->removeRows(1, 1));
        QVERIFY(!Model->removeRows(0, 1, Model->IndexOf({0, 0})));
    }

    // Undo and redo of any change, and a new project, keep the rows and
    // their texts what the document holds (the tester checks the signals).
    void rowsFollowUndoRedoAndNew() {
        QVERIFY(Model->removeRows(1, 1, Model->IndexOf({0, -1})));
        Doc->Edit(QStringLiteral("Add set"), [](TDiscProject& p) {
            p.TitleSets.insert(p.TitleSets.begin(), TDiscTitleSet{{SampleTitle("Intro", 30)}, {}});
        });
        QCOMPARE(Model->rowCount(), 3);
        QCOMPARE(Text({0, 0}, DiscModel::Name), QStringLiteral("Intro"));
        Doc->UndoStack()->undo();
        Doc->UndoStack()->undo();
        QCOMPARE(Model->rowCount(Model->IndexOf({0, -1})), 2);
        QCOMPARE(Text({0, 1}, DiscModel::Name), QStringLiteral("Making of"));
        Doc->New();
        QCOMPARE(Model->rowCount(), 1);
        QCOMPARE(Model->rowCount(Model->IndexOf({0, -1})), 0);
    }
};

QTEST_MAIN(DiscModelTest)
#include "disc_model_test.moc"
