#include "ui/widgets/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

using vantrel::ui::LucidaConsole;
using vantrel::ui::MsSansSerif;

class FontsTest : public QObject {
    Q_OBJECT
private slots:
    // Each face names the first of its list this machine has, alone, and
    // that is the face text is drawn in; with none of them installed it
    // names the whole list, for the matcher to do what it can.
    void installedFaceAlone_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QStringList>("faces");
        const QStringList sans{QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")};
        const QStringList mono{QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                               QStringLiteral("Liberation Mono"), QStringLiteral("monospace")};
        QTest::newRow("sans") << MsSansSerif(11) << sans;
        QTest::newRow("sans bold") << MsSansSerif(11, true) << sans;
        QTest::newRow("mono") << LucidaConsole(12) << mono;
    }
    void installedFaceAlone() {
        QFETCH(QFont, font);
        QFETCH(QStringList, faces);
        const QStringList installed = QFontDatabase::families();
        const auto first = std::find_if(faces.begin(), faces.end(), [&](const QString& face) {
            return installed.contains(face, Qt::CaseInsensitive);
        });
        if (first == faces.end()) {
            QCOMPARE(font.families(), faces);
            return;
        }
        QCOMPARE(font.families(), QStringList{*first});
        QCOMPARE(QFontInfo(font).family(), *first);
    }

    // A character the face lacks is still drawn, in a face that has it.
    void missingCharactersFallBack() {
        QFont font = MsSansSerif(11);
        const QString text = QStringLiteral("\u4e2d"); // not in the Latin faces
        QFontMetrics metrics(font);
        if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
            QSKIP("no face on this machine has the character");
        QVERIFY(metrics.inFontUcs4(text.front().unicode()));
    }

    // Only a stand-in for MS Sans Serif is narrowed, to fit the widths the
    // windows were designed with.
    void standInIsNarrowed() {
        const QFont f = MsSansSerif(11);
        const bool designed = f.families().front() == QLatin1String("MS Sans Serif");
        QCOMPARE(f.stretch(), designed ? 0 : 81);
        QCOMPARE(f.pixelSize(), 11);
        QVERIFY(MsSansSerif(11, true).bold());
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
