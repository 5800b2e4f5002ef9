#include "ui/widgets/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QTest>

using vantrel::ui::LucidaConsole;
using vantrel::ui::MsSansSerif;

class FontsTest : public QObject {
    Q_OBJECT
private slots:
    // Each face keeps its whole list of stand-ins, with the first one this
    // machine has named first, and that is the face text is drawn in.
    void installedFaceComesFirst_data() {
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
    void installedFaceComesFirst() {
        QFETCH(QFont, font);
        QFETCH(QStringList, faces);
        const QStringList asked = font.families();
        QCOMPARE(QSet<QString>(asked.begin(), asked.end()),
                 QSet<QString>(faces.begin(), faces.end()));
        const QStringList installed = QFontDatabase::families();
        const auto first = std::find_if(faces.begin(), faces.end(), [&](const QString& face) {
            return installed.contains(face, Qt::CaseInsensitive);
        });
        if (first == faces.end())
            QSKIP("none of the faces is installed");
        QCOMPARE(asked.front(), *first);
        QCOMPARE(QFontInfo(font).family(), *first);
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
