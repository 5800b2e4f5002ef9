// Each window is built from its rows: every row names one control or label
// of its window, which sits where the row says, shows its caption and hint,
// and carries its own help topic.

#include <QGroupBox>
#include <QLabel>
#include <QtTest>

#include <span>

#include "tests/ui/ui_driver.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/help/help_context_map.h"
#include "ui/help/whats_this.h"
#include "ui/main_window.h"
#include "ui/result_display.h"
#include "ui/settings_form.h"
#include "ui/tuner_form.h"
#include "ui/widgets/caption_label.h"
#include "ui/widgets/led_number.h"

using namespace vantrel::ui;
using namespace vantrel::ui::test_fixture;

namespace {

QWidget* Control(QWidget* window, const TControlRow& row) {
    const QList<QWidget*> found = window->findChildren<QWidget*>(NameOf(row));
    return found.size() == 1 ? found.front() : nullptr;
}

// Where the row puts its control: a label without a width from its left
// edge, a right-aligned one up to its right edge, everything else in its box.
void CheckPlace(QWidget* w, const TControlRow& row, int shift) {
    const QString where = w->window()->objectName() + u'.' + NameOf(row);
    const QRect at = w->geometry();
    const int left = row.Left + shift;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QVERIFY2(label->width() >= label->sizeHint().width() || label->wordWrap(),
                 qPrintable(where));
        const int height = row.Height > 0 ? row.Height : LabelHeight;
        if (row.Width == 0) {
            QCOMPARE(at.topLeft(), QPoint(left, row.Top));
        } else if (row.Look & TLook::Right) {
            QVERIFY2(at.x() + at.width() == left + row.Width, qPrintable(where));
            QVERIFY2(at.width() >= row.Width && at.height() == height, qPrintable(where));
        } else {
            QCOMPARE(at, QRect(left, row.Top, row.Width, height));
        }
    } else if (row.Name == "Bevel2") {
        // Only the bevel's top line is drawn.
        QCOMPARE(at, QRect(left, row.Top, row.Width, 2));
    } else {
        QCOMPARE(at, QRect(left, row.Top, row.Width, row.Height));
    }
}

void CheckRow(QWidget* window, const TControlRow& row, int shift = 0) {
    const QString where = window->objectName() + u'.' + NameOf(row);
    QWidget* w = Control(window, row);
    QVERIFY2(w, qPrintable(where));
    CheckPlace(w, row, shift);
    if (QTest::currentTestFailed())
        return;
    const QString caption = QString::fromUtf8(row.Caption);
    if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), caption);
    else if (auto* band = qobject_cast<QGroupBox*>(w); band && !caption.isEmpty())
        QCOMPARE(band->title(), caption);

    const QString hint = QString::fromUtf8(row.About.Hint);
    if (row.About.HintSilent) {
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(where));
        QCOMPARE(TResultDisplay::HintOf(w), QString(hint).replace(u'\n', QStringLiteral("\r\n")));
    } else if (!hint.isEmpty()) {
        QCOMPARE(w->toolTip(), hint);
    }
    QVERIFY2(OwnHelpContext(w) == row.About.Help, qPrintable(where));
}

} // namespace

class WindowRowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        vantrel::ui::test_driver::QuietOffscreenOpacityNotices();
        Windows().CreateAndShow();
    }
    void cleanupTestCase() { Windows().Destroy(); }

    void everyRowIsItsControl();
    void theConstantLayoutMovesAllButTheVbrDisplaysLeft();
    void everyCaptionIsSizedAsAPlainLabel();
};

void WindowRowsTest::everyRowIsItsControl() {
    // The fine-tune window's rows are its variable-bitrate layout.
    Main()->EncodeType->setIndex(1);
    Main()->EncodeTypeChange();
    const struct {
        QWidget* window;
        std::span<const TControlRow> rows;
    } windows[] = {
        {Main(), TForm1::Layout()},
        {SettingsWindow(), TSettingsForm::Layout()},
        {Tuner(), TTunerForm::Layout()},
    };
    for (const auto& [window, rows] : windows) {
        for (const TControlRow& row : rows) {
            CheckRow(window, row);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void WindowRowsTest::theConstantLayoutMovesAllButTheVbrDisplaysLeft() {
    Main()->EncodeType->setIndex(0);
    Main()->EncodeTypeChange();
    for (const TControlRow& row : TTunerForm::Layout()) {
        QWidget* w = Control(Tuner(), row);
        QVERIFY(w);
        if (w == Tuner()->MinimumBitRate || w == Tuner()->MaximumBitRate) {
            QVERIFY2(w->isHidden(), qPrintable(NameOf(row)));
            CheckPlace(w, row, 0);
        } else {
            CheckPlace(w, row, -114);
        }
    }
}

// The captions sized to their text measure it themselves, once: each asks
// for the size a plain label of its text and look would ask for.
void WindowRowsTest::everyCaptionIsSizedAsAPlainLabel() {
    int captions = 0;
    for (QWidget* window : {static_cast<QWidget*>(Main()), static_cast<QWidget*>(SettingsWindow()),
                            static_cast<QWidget*>(Tuner())}) {
        // The caption class has no meta-object of its own: findChildren
        // would hand out every label.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (auto* caption = dynamic_cast<CaptionLabel*>(label)) {
                QCOMPARE(caption->sizeHint(), caption->QLabel::sizeHint());
                ++captions;
            }
        }
    }
    QVERIFY(captions > 0);
}

QTEST_MAIN(WindowRowsTest)
#include "window_rows_test.moc"
