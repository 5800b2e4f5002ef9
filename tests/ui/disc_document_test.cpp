// The disc project being edited: every edit one undo step that restores the
// project and its plan exactly, and files opened and saved without losing
// anything, a bad file or a failed write included.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

#include "planner/command.h"
#include "planner/disc_file.h"
#include "planner/disc_plan_text.h"
#include "tests/ui/disc_fixture.h"
#include "ui/disc_document.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

// Every figure of a plan, so that two plans compare whole.
std::string PlanText(const TDiscProject& p, const TDiscPlan& plan) {
    return plan::DiscPlanJson(p, plan).dump();
}

void Load(DiscDocument& doc, const TDiscProject& project) {
    doc.Edit(QStringLiteral("Load"), [&](TDiscProject& p) { p = project; });
}

// What a document holds, to check that something left it as it was.
struct TState {
    TDiscProject Project;
    std::string Plan;
    QString Path;
    bool Modified;
    int Steps;
    int Index;
    bool operator==(const TState&) const = default;
};

TState StateOf(DiscDocument& doc) {
    return {doc.Project(),
            PlanText(doc.Project(), doc.Plan()),
            doc.FilePath(),
            doc.IsModified(),
            doc.UndoStack()->count(),
            doc.UndoStack()->index()};
}

} // namespace

class DiscDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void editsUndoAndRedoRestoreProjectAndPlan() {
        DiscDocument doc;
        QSignalSpy changed(&doc, &DiscDocument::Changed);
        const TDiscProject empty = doc.Project();
        const std::string emptyPlan = PlanText(doc.Project(), doc.Plan());
        Load(doc, SampleDiscProject());
        QVERIFY(doc.Project() == SampleDiscProject());
        QCOMPARE(PlanText(doc.Project(), doc.Plan()),
                 PlanText(SampleDiscProject(), PlanDisc(SampleDiscProject())));
        const std::string loadedPlan = PlanText(doc.Project(), doc.Plan());

        doc.Edit(QStringLiteral("Longer feature"),
                 [](TDiscProject& p) { p.TitleSets[0].Titles[0].Seconds = 7200; });
        QCOMPARE(doc.UndoStack()->count(), 2);
        QCOMPARE(doc.UndoStack()->undoText(), QStringLiteral("Longer feature"));
        QCOMPARE(PlanText(doc.Project(), doc.Plan()),
                 PlanText(doc.Project(), PlanDisc(doc.Project())));
        QVERIFY(PlanText(doc.Project(), doc.Plan()) != loadedPlan);
        QCOMPARE(changed.count(), 2);

        // An edit that changes nothing is no step.
        doc.Edit(QStringLiteral("Nothing"),
                 [](TDiscProject& p) { p.TitleSets[0].Titles[0].Seconds = 7200; });
        QCOMPARE(doc.UndoStack()->count(), 2);
        QCOMPARE(changed.count(), 2);

        doc.UndoStack()->undo();
        QVERIFY(doc.Project() == SampleDiscProject());
        QCOMPARE(PlanText(doc.Project(), doc.Plan()), loadedPlan);
        doc.UndoStack()->undo();
        QVERIFY(doc.Project() == empty);
        QCOMPARE(PlanText(doc.Project(), doc.Plan()), emptyPlan);
        QVERIFY(!doc.IsModified());
        doc.UndoStack()->redo();
        doc.UndoStack()->redo();
        QCOMPARE(doc.Project().TitleSets[0].Titles[0].Seconds, 7200.0);
        QVERIFY(doc.IsModified());
        QCOMPARE(changed.count(), 6);

        doc.New();
        QVERIFY(doc.Project() == empty);
        QCOMPARE(doc.UndoStack()->count(), 0);
        QVERIFY(!doc.IsModified());
    }

    void savedFileOpensAsTheSameProject() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("disc é.json"));
        DiscDocument doc;
        QSignalSpy file(&doc, &DiscDocument::FileChanged);
        Load(doc, SampleDiscProject());
        QVERIFY(doc.IsModified());
        QString error;
        QVERIFY2(doc.Save(path, &error), qPrintable(error));
        QCOMPARE(doc.FilePath(), path);
        QVERIFY(!doc.IsModified());
        QVERIFY(file.count() >= 2);

        // The planner reads the same project from it, and plans it as the
        // document did.
        plan::TNotices notices;
        QVERIFY(plan::ReadDiscProject(path.toStdString(), notices) == SampleDiscProject());
        const std::string saved = path.toStdString();
        const char* argv[] = {"vantrel-plan", "disc", saved.c_str(), "--json"};
        std::ostringstream out;
        std::ostringstream err;
        QCOMPARE(plan::RunCommand(4, argv, out, err), 0);
        QCOMPARE(QString::fromStdString(err.str()), QString());
        QCOMPARE(nlohmann::ordered_json::parse(out.str()),
                 plan::DiscPlanJson(doc.Project(), doc.Plan()));

        // An edit after saving, and its undo, make the document modified
        // and then not.
        doc.Edit(QStringLiteral("Rename"),
                 [](TDiscProject& p) { p.TitleSets[1].Titles[0].Name = "Teaser"; });
        QVERIFY(doc.IsModified());
        doc.UndoStack()->undo();
        QVERIFY(!doc.IsModified());

        DiscDocument other;
        doc.Edit(QStringLiteral("Rename"),
                 [](TDiscProject& p) { p.TitleSets[1].Titles[0].Name = "Teaser"; });
        QVERIFY2(other.Open(path, &error), qPrintable(error));
        QVERIFY(other.Project() == SampleDiscProject());
        QCOMPARE(PlanText(other.Project(), other.Plan()),
                 PlanText(SampleDiscProject(), PlanDisc(SampleDiscProject())));
        QCOMPARE(other.FilePath(), path);
        QVERIFY(!other.IsModified());
        QCOMPARE(other.UndoStack()->count(), 0);

        // A margin beyond its limits opens within them, and the document says so.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"Format": 1, "target": "DVD-5", "safety": 40,
                    "titlesets": [{"titles": [{"seconds": 60}]}]})");
        f.close();
        QStringList said;
        QVERIFY2(other.Open(path, &error, &said), qPrintable(error));
        QCOMPARE(other.Project().SafetyFactor, 15.0);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("safety")), qPrintable(said[0]));
    }

    void badFileLeavesTheDocumentAsItWas_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("cannot be read");
        QTest::newRow("not JSON") << QByteArray("{\"Format\": 1,") << QStringLiteral("not a JSON");
        QTest::newRow("bad value") << QByteArray(R"({"Format": 1, "target": "DVD-5",
                 "titlesets": [{"titles": [{"seconds": 60, "audio": [{"rate": 999}]}]}]})")
                                   << QStringLiteral("titlesets[0].titles[0].audio[0].rate: 999");
        QTest::newRow("unknown key")
            << QByteArray(R"({"Format": 1, "target": "DVD-5", "colour": 1, "titlesets": []})")
            << QStringLiteral("colour: not a key here");
    }
    void badFileLeavesTheDocumentAsItWas() {
        QFETCH(QByteArray, text);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.json"));
        if (!text.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        DiscDocument doc;
        Load(doc, SampleDiscProject());
        const TState before = StateOf(doc);
        QSignalSpy changed(&doc, &DiscDocument::Changed);
        QSignalSpy file(&doc, &DiscDocument::FileChanged);
        QString error;
        QVERIFY(!doc.Open(path, &error));
        QVERIFY2(error.startsWith(path + QStringLiteral(": ")), qPrintable(error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QVERIFY(StateOf(doc) == before);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(file.count(), 0);
    }

    void failedSaveSaysSoAndKeepsTheDocumentModified() {
        QTemporaryDir dir;
        DiscDocument doc;
        Load(doc, SampleDiscProject());
        QString error;
        const QString saved = dir.filePath(QStringLiteral("saved.json"));
        QVERIFY(doc.Save(saved, &error));
        doc.Edit(QStringLiteral("Rename"),
                 [](TDiscProject& p) { p.TitleSets[1].Titles[0].Name = "Teaser"; });
        const TState before = StateOf(doc);

        const QString noFolder = dir.filePath(QStringLiteral("missing/disc.json"));
        QVERIFY(!doc.Save(noFolder, &error));
        QVERIFY2(error.startsWith(noFolder + QStringLiteral(": cannot be written: ")),
                 qPrintable(error));
        QVERIFY(StateOf(doc) == before);
        QVERIFY(!QFile::exists(noFolder));

        // A project the planner would refuse is not written: it could not be
        // opened again. The earlier file stays as it was.
        const QByteArray earlier = [&] {
            QFile f(saved);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        doc.Edit(QStringLiteral("Remove"), [](TDiscProject& p) { p.TitleSets[1].Titles.clear(); });
        const TState faulty = StateOf(doc);
        QVERIFY(!doc.Save(saved, &error));
        QVERIFY2(error.contains(QStringLiteral("titlesets[1].titles")), qPrintable(error));
        QVERIFY(StateOf(doc) == faulty);
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
    }
};

QTEST_MAIN(DiscDocumentTest)
#include "disc_document_test.moc"
