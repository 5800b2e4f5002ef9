#include "ui/widgets/caption_label.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using vantrel::ui::CaptionLabel;
using vantrel::ui::TBakedCaptionMeasure;
using vantrel::ui::TBakedCaptionPicture;
using vantrel::ui::TBakedCaptions;
using vantrel::ui::TCaptionRecorder;

namespace {

using Change = std::function<void(QLabel&)>;

// Two labels alike in all but the kind, one above the other in a frame of a
// window, as the windows hold their captions: the frame's face, drawn by the
// style, is not the window's.
struct TPair {
    QWidget Window;
    QGroupBox* Frame;
    QLabel* Plain;
    CaptionLabel* Cached;
    TPair() {
        Frame = new QGroupBox(&Window);
        Plain = new QLabel(QStringLiteral("Total Video Time:"), Frame);
        Cached = new CaptionLabel(QStringLiteral("Total Video Time:"), Frame);
        Plain->setGeometry(10, 6, 120, 13);
        Cached->setGeometry(10, 46, 120, 13);
        Frame->setGeometry(0, 0, 200, 90);
        Window.resize(200, 90);
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
    }
    // What the window shows of a label, its background included.
    QImage shown(const QLabel* label) {
        return Window.grab(QRect(label->mapTo(&Window, QPoint()), label->size())).toImage();
    }
    void apply(const Change& change) {
        change(*Plain);
        change(*Cached);
    }
};

// Records what the captions measure and draw, keeping its own copies, and
// hands the same keys back as baked captions with made-up contents: a box
// no text has and a red picture.
struct TFakeBake : TCaptionRecorder {
    std::vector<std::u16string> Texts;
    std::vector<std::string> Fonts;
    std::vector<TBakedCaptionMeasure> Measures;
    std::vector<TBakedCaptionPicture> Pictures;
    std::vector<std::vector<std::uint32_t>> Pixels;
    TBakedCaptions Baked{};

    std::u16string_view keep(std::u16string_view text) { return Texts.emplace_back(text); }
    std::string_view keep(std::string_view text) { return Fonts.emplace_back(text); }
    void Measured(const TBakedCaptionMeasure& m, const QFont&) override {
        Measures.push_back({keep(m.Text), keep(m.Font), m.Flags, m.AreaWidth, 7, 9});
    }
    void Drew(const TBakedCaptionPicture& p, const QImage&, const QFont&) override {
        const auto& red = Pixels.emplace_back(std::size_t(p.Width * p.Height), 0xffff0000u);
        Pictures.push_back({keep(p.Text), keep(p.Font), keep(p.Style), p.Flags, p.Enabled, p.Width,
                            p.Height, p.Colour, red.data()});
    }
    const TBakedCaptions* baked() {
        Baked = {{}, {}, Measures, Pictures};
        return &Baked;
    }
    TFakeBake() {
        // Stable views: no reallocation while recording.
        Texts.reserve(16);
        Fonts.reserve(16);
        Pixels.reserve(16);
    }
};

} // namespace

class CaptionLabelTest : public QObject {
    Q_OBJECT

private slots:
    // Each change a window makes to a caption shows at once, exactly as a
    // plain label draws it (a picture kept from before would not), and the
    // caption asks for the plain label's size, which places the captions
    // the windows size to their text.
    void looksLikeAPlainLabelAfterEachChange_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("as made") << Change([](QLabel&) {});
        QTest::newRow("text") << Change([](QLabel& l) { l.setText(QStringLiteral("Usage:")); });
        QTest::newRow("mnemonic") << Change([](QLabel& l) { l.setText(QStringLiteral("&KB")); });
        QTest::newRow("right-aligned")
            << Change([](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); });
        QTest::newRow("wider") << Change([](QLabel& l) { l.resize(160, 13); });
        QTest::newRow("wrapped") << Change([](QLabel& l) {
            l.resize(60, 30);
            l.setWordWrap(true);
        });
        QTest::newRow("bold") << Change([](QLabel& l) {
            QFont f = l.font();
            f.setBold(true);
            l.setFont(f);
        });
        QTest::newRow("navy") << Change([](QLabel& l) {
            QPalette pal = l.palette();
            pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
            l.setPalette(pal);
        });
        QTest::newRow("disabled") << Change([](QLabel& l) { l.setEnabled(false); });
        QTest::newRow("indented") << Change([](QLabel& l) { l.setIndent(9); });
        // What a right-anchored result caption is given: a minimum width.
        QTest::newRow("minimum width") << Change([](QLabel& l) {
            l.setMinimumWidth(150);
            l.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        });
        QTest::newRow("margins") << Change([](QLabel& l) {
            l.setMargin(2);
            l.setContentsMargins(1, 2, 3, 4);
        });
        QTest::newRow("mnemonic of a buddy") << Change([](QLabel& l) {
            l.setText(QStringLiteral("Sa&fety Margin:"));
            l.setBuddy(l.parentWidget());
        });
        QTest::newRow("empty") << Change([](QLabel& l) { l.setText(QString()); });
    }

    void looksLikeAPlainLabelAfterEachChange() {
        QFETCH(Change, change);
        TPair pair;
        // Painted once as made, so that a stale picture would show.
        QCOMPARE(pair.shown(pair.Cached), pair.shown(pair.Plain));
        QCOMPARE(pair.Cached->sizeHint(), pair.Plain->sizeHint());
        pair.apply(change);
        const QImage plain = pair.shown(pair.Plain);
        QCOMPARE(pair.shown(pair.Cached), plain);
        QCOMPARE(pair.Cached->sizeHint(), pair.Plain->sizeHint());
    }

    // A caption takes the size and the picture the build made for it only
    // while it stands exactly as it was then: after any change it measures
    // and draws itself, as a plain label does.
    void takesBakedCaptionsOnlyAsTheyWereMade_data() { looksLikeAPlainLabelAfterEachChange_data(); }

    void takesBakedCaptionsOnlyAsTheyWereMade() {
        QFETCH(Change, change);
        TFakeBake bake;
        {
            CaptionLabel::SetRecorder(&bake);
            TPair made;
            made.shown(made.Cached);
            made.Cached->sizeHint();
            CaptionLabel::SetRecorder(nullptr);
        }
        QCOMPARE(bake.Pictures.size(), std::size_t(1));
        CaptionLabel::UseBaked(bake.baked());
        struct TUnbake {
            ~TUnbake() { CaptionLabel::UseBaked(nullptr); }
        } unbake;
        TPair pair;
        QImage red(pair.Cached->size(), QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        QCOMPARE(pair.shown(pair.Cached), red);
        QVERIFY(pair.Cached->showsBakedPicture());
        QCOMPARE(pair.Cached->sizeHint(), QSize(7, 9));
        QCOMPARE(pair.Cached->renderCount(), 0);

        pair.apply(change);
        if (QByteArray(QTest::currentDataTag()) == "as made") {
            QCOMPARE(pair.shown(pair.Cached), red);
            return;
        }
        QCOMPARE(pair.shown(pair.Cached), pair.shown(pair.Plain));
        QVERIFY(!pair.Cached->showsBakedPicture());
        // The text's box does not depend on the label's size or colours.
        const bool sameMeasure = QByteArrayList{"wider", "navy", "disabled"}.contains(
            QByteArray(QTest::currentDataTag()));
        QCOMPARE(pair.Cached->sizeHint(), sameMeasure ? QSize(7, 9) : pair.Plain->sizeHint());
    }

    // Repaints with nothing changed draw the kept picture; the text is
    // drawn again only after a change.
    void repaintsReuseThePicture() {
        TPair pair;
        for (int i = 0; i < 5; ++i)
            pair.shown(pair.Cached);
        QCOMPARE(pair.Cached->renderCount(), 1);
        pair.Cached->setText(QStringLiteral("Capacity:"));
        pair.shown(pair.Cached);
        pair.shown(pair.Cached);
        QCOMPARE(pair.Cached->renderCount(), 2);
    }
};

QTEST_MAIN(CaptionLabelTest)
#include "caption_label_test.moc"
