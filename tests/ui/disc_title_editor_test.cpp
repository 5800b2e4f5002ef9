// The title editor: what it is not asked to change comes back exactly as it
// was, its controls hold a DVD's limits for each codec, and rows added and
// removed keep the others' measured sizes.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "tests/ui/disc_fixture.h"
#include "ui/disc_title_editor.h"

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

template <class T> T* Cell(QTableWidget* table, int row, int column) {
    return qobject_cast<T*>(table->cellWidget(row, column));
}

// A title whose figures are not what the controls show: kept unless typed over.
TDiscTitle OddTitle() {
    TDiscTitle t = SampleDiscProject().TitleSets[0].Titles[0];
    t.Audio[0].Kbps = 191.7;
    t.Audio[0].EncodedBytes = 123'456'789;
    t.Subtitles[0].Srt = "fr.srt";
    t.Subtitles[0].EncodedBytes = 4567;
    t.Chapters = {0, 600.25, 1800};
    t.EncodedVideoBytes = 1e9;
    return t;
}

} // namespace

class DiscTitleEditorTest : public QObject {
    Q_OBJECT

private slots:
    void untouchedTitleComesBackExactly() {
        const TDiscTitle title = OddTitle();
        DiscTitleEditor editor(title);
        QVERIFY(editor.Title() == title);
        QCOMPARE(editor.AudioTable()->rowCount(), 2);
        QCOMPARE(Cell<QSpinBox>(editor.AudioTable(), 0, DiscTitleEditor::Rate)->value(), 192);
        QCOMPARE(Cell<QLineEdit>(editor.ChapterTable(), 1, 0)->text(), QStringLiteral("0:10:00"));
        QCOMPARE(
            Cell<QSpinBox>(editor.AudioTable(), 1, DiscTitleEditor::Channels)->accessibleName(),
            QStringLiteral("Audio track 2: Channels"));
    }

    void eachCodecHoldsItsLimits_data() {
        QTest::addColumn<int>("codec"); // the combo's row
        QTest::addColumn<int>("mostKbps");
        QTest::addColumn<int>("mostChannels");
        QTest::addColumn<bool>("rateEditable");
        QTest::addColumn<bool>("bitsEditable");
        QTest::newRow("AC-3") << 0 << int(DvdMaxAc3Kbps) << DvdMaxAc3Channels << true << false;
        QTest::newRow("MP2") << 1 << int(DvdMaxMpegAudioKbps) << DvdMaxMpegAudioChannels << true
                             << false;
        QTest::newRow("LPCM") << 2 << int(DvdMaxAc3Kbps) << DvdMaxAudioChannels << false << true;
    }
    void eachCodecHoldsItsLimits() {
        QFETCH(int, codec);
        QFETCH(int, mostKbps);
        QFETCH(int, mostChannels);
        QFETCH(bool, rateEditable);
        QFETCH(bool, bitsEditable);
        DiscTitleEditor editor(OddTitle());
        QTableWidget* audio = editor.AudioTable();
        // The first track has 6 channels at 448: a codec that carries fewer
        // or less brings them down to its most.
        Cell<QSpinBox>(audio, 0, DiscTitleEditor::Rate)->setValue(448);
        Cell<QComboBox>(audio, 0, DiscTitleEditor::Codec)->setCurrentIndex(codec);
        auto* rate = Cell<QSpinBox>(audio, 0, DiscTitleEditor::Rate);
        auto* channels = Cell<QSpinBox>(audio, 0, DiscTitleEditor::Channels);
        QCOMPARE(rate->maximum(), mostKbps);
        QCOMPARE(channels->maximum(), mostChannels);
        QCOMPARE(rate->isEnabled(), rateEditable);
        QCOMPARE(Cell<QComboBox>(audio, 0, DiscTitleEditor::Bits)->isEnabled(), bitsEditable);
        const TDiscAudio track = editor.Title().Audio[0];
        constexpr std::array codecs = {TAudioCodec::Ac3, TAudioCodec::MpegAudio, TAudioCodec::Pcm};
        QCOMPARE(track.Codec, codecs[codec]);
        QCOMPARE(track.Channels, std::min(6, mostChannels));
        QVERIFY(track.Kbps <= mostKbps);
        QVERIFY(editor.Title().Audio[1] == OddTitle().Audio[1]);
    }

    // A copied AC-3 track keeps the source's rate and channels; a track made
    // otherwise loses its measured size, which was of what it no longer is.
    void aTrackMadeOtherwiseLosesItsMeasuredSize() {
        TDiscTitle title = OddTitle();
        title.Audio[0].Copy = true;
        DiscTitleEditor editor(title);
        QTableWidget* audio = editor.AudioTable();
        auto* copied = Cell<QCheckBox>(audio, 0, DiscTitleEditor::Copied);
        QVERIFY(copied->isChecked() && copied->isEnabled());
        QVERIFY(!Cell<QSpinBox>(audio, 0, DiscTitleEditor::Rate)->isEnabled());
        QVERIFY(!Cell<QSpinBox>(audio, 0, DiscTitleEditor::Channels)->isEnabled());
        QVERIFY(editor.Title() == title);
        // Only AC-3 is copied.
        QVERIFY(!Cell<QCheckBox>(audio, 1, DiscTitleEditor::Copied)->isEnabled());

        Cell<QLineEdit>(audio, 0, DiscTitleEditor::Language)->setText(QStringLiteral("fr"));
        QCOMPARE(editor.Title().Audio[0].EncodedBytes, title.Audio[0].EncodedBytes);
        copied->setChecked(false);
        QVERIFY(Cell<QSpinBox>(audio, 0, DiscTitleEditor::Rate)->isEnabled());
        QVERIFY(!editor.Title().Audio[0].Copy);
        QCOMPARE(editor.Title().Audio[0].EncodedBytes, std::optional<double>());
        copied->setChecked(true);
        QCOMPARE(editor.Title().Audio[0].EncodedBytes, title.Audio[0].EncodedBytes);
        Cell<QComboBox>(audio, 0, DiscTitleEditor::Codec)->setCurrentIndex(1);
        QVERIFY(!copied->isChecked() && !copied->isEnabled());
        QCOMPARE(editor.Title().Audio[0].EncodedBytes, std::optional<double>());
        QVERIFY(editor.Title().Audio[1] == title.Audio[1]);
    }

    void rowsAddedAndRemovedKeepTheOthers() {
        DiscTitleEditor editor(OddTitle());
        // The second track goes; the first keeps its measured size.
        editor.AudioTable()->setCurrentCell(1, 0);
        const QList<QPushButton*> removes =
            editor.findChildren<QPushButton*>(QString(), Qt::FindChildrenRecursively);
        const auto button = [&](const QString& name) {
            for (QPushButton* b : removes) {
                if (b->accessibleName() == name) {
                    return b;
                }
            }
            return static_cast<QPushButton*>(nullptr);
        };
        QTest::mouseClick(button(QStringLiteral("Remove: Audio tracks")), Qt::LeftButton);
        QTest::mouseClick(editor.AddAudioButton(), Qt::LeftButton);
        Cell<QComboBox>(editor.AudioTable(), 1, DiscTitleEditor::Codec)->setCurrentIndex(2);
        Cell<QComboBox>(editor.AudioTable(), 1, DiscTitleEditor::Bits)->setCurrentIndex(2);
        QTest::keyClicks(Cell<QLineEdit>(editor.AudioTable(), 1, DiscTitleEditor::Language),
                         QStringLiteral("F4fr"));
        QTest::mouseClick(editor.AddSubtitlesButton(), Qt::LeftButton);
        Cell<QSpinBox>(editor.SubtitleTable(), 1, 1)->setValue(40);

        // A chapter typed over, one added, one taken away: in time order.
        QLineEdit* chapter = Cell<QLineEdit>(editor.ChapterTable(), 2, 0);
        chapter->setText(QStringLiteral("5:00"));
        editor.ChapterTable()->setCurrentCell(0, 0);
        QTest::mouseClick(button(QStringLiteral("Remove: Chapters")), Qt::LeftButton);
        QTest::mouseClick(editor.AddChapterButton(), Qt::LeftButton);
        Cell<QLineEdit>(editor.ChapterTable(), 2, 0)->setText(QStringLiteral("1:00:00.5"));

        const TDiscTitle t = editor.Title();
        QCOMPARE(t.Audio.size(), size_t{2});
        QVERIFY(t.Audio[0] == OddTitle().Audio[0]);
        QCOMPARE(t.Audio[1].Codec, TAudioCodec::Pcm);
        QCOMPARE(t.Audio[1].BitsPerSample, 24);
        QCOMPARE(t.Audio[1].Language, std::string("fr"));
        QCOMPARE(t.Audio[1].EncodedBytes, std::optional<double>());
        QVERIFY(t.Subtitles[0] == OddTitle().Subtitles[0]);
        QCOMPARE(t.Subtitles[1].Subtitles, 40);
        QCOMPARE(t.Chapters, (std::vector<double>{300, 600.25, 3600.5}));
        QCOMPARE(
            Cell<QLineEdit>(editor.AudioTable(), 1, DiscTitleEditor::Language)->accessibleName(),
            QStringLiteral("Audio track 2: Language"));

        // A chapter that is no time cannot be accepted.
        QPushButton* ok = nullptr;
        for (QPushButton* b : removes) {
            if (b->text().contains(QStringLiteral("OK"))) {
                ok = b;
            }
        }
        QVERIFY(ok && ok->isEnabled());
        Cell<QLineEdit>(editor.ChapterTable(), 0, 0)->setText(QString());
        QVERIFY(!ok->isEnabled());
    }

    // No more rows than a DVD title holds.
    void addingStopsAtTheDvdsLimits() {
        TDiscTitle t = OddTitle();
        t.Audio.resize(DvdMaxAudioStreams - 1);
        t.Subtitles.resize(DvdMaxSubpictureStreams - 1);
        t.Chapters.resize(DvdMaxChapters - 1);
        DiscTitleEditor editor(t);
        for (QPushButton* add :
             {editor.AddAudioButton(), editor.AddSubtitlesButton(), editor.AddChapterButton()}) {
            QVERIFY(add->isEnabled());
            QTest::mouseClick(add, Qt::LeftButton);
            QVERIFY(!add->isEnabled());
        }
        QCOMPARE(editor.Title().Audio.size(), size_t(DvdMaxAudioStreams));
        QCOMPARE(editor.Title().Subtitles.size(), size_t(DvdMaxSubpictureStreams));
        QCOMPARE(editor.Title().Chapters.size(), size_t(DvdMaxChapters));
    }
};

QTEST_MAIN(DiscTitleEditorTest)
#include "disc_title_editor_test.moc"
