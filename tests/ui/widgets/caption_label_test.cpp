#include "ui/widgets/caption_label.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <functional>

using vantrel::ui::CaptionLabel;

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
