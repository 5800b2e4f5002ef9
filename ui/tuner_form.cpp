#include "ui/tuner_form.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "engine/fine_tune.h"
#include "engine/precision.h"
#include "ui/app_windows.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/led_number.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

constexpr int ConstantWidth = 352;
constexpr int VariableWidth = 466;
constexpr int TopBelowMain = 163;

} // namespace

TTunerForm::TTunerForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("TunerForm"));
    setWindowTitle(QStringLiteral("Fine-Tune Bitrate or Video Storage"));
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(VariableWidth, 74);

    MinimumBitRate = new LedNumber(this);
    MinimumBitRate->setObjectName(QStringLiteral("MinimumBitRate"));
    MinimumBitRate->setGeometry(4, 1, 84, 35);
    MinimumBitRate->setSunken(true);
    MaximumBitRate = new LedNumber(this);
    MaximumBitRate->setObjectName(QStringLiteral("MaximumBitRate"));
    MaximumBitRate->setGeometry(4, 37, 84, 35);
    MaximumBitRate->setSunken(true);
    ConstantBitRate = new LedNumber(this);
    ConstantBitRate->setObjectName(QStringLiteral("ConstantBitRate"));
    ConstantBitRate->setGeometry(118, 19, 84, 35);
    ConstantBitRate->setSunken(true);
    VideoBitRate = new SpinEdit(this);
    VideoBitRate->setObjectName(QStringLiteral("VideoBitRate"));
    VideoBitRate->setGeometry(200, 20, 31, 32);
    VideoBitRate->setIncrement(8);
    VideoBitRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VideoBitRate->setFont(LucidaConsole(27));
    VideoBitRate->setValue(8888);
    VideoBitRate->setFocus();

    ApplyLayout(0);
}

void TTunerForm::FormShow(QObject*) {
    if (Form1) {
        const QRect main = Form1->frameGeometry();
        move(main.left() + main.width() - frameGeometry().width(), main.top() + TopBelowMain);
    }
    VideoBitRate->setLimits(0, static_cast<double>(Trunc64(CalcState.MaxVideoBitrate)));
    VideoBitRate->setValue(CalcState.VideoBitrate);
    RateToStorage();
    VideoBitRate->setFocus();
}

void TTunerForm::FormClose() {
    close();
}

void TTunerForm::RateToStorage() {
    const auto shown = QuantiseRate(VideoBitRate->value());
    ConstantBitRate->setValue(Low32(shown));
    CalcState.TunerVideoBytes = VideoBytesAtRate(CalcState, static_cast<double>(shown));
    if (Form1)
        Form1->Gauge1->setProgress(Low32(Trunc64(VideoBitRate->value())));
}

void TTunerForm::StorageToRate() {
    VideoBitRate->setValue(
        static_cast<double>(RateForVideoBytes(CalcState, CalcState.TunerVideoBytes)));
    RateToStorage();
}

void TTunerForm::ApplyLayout(int encodeType) {
    layout_ = encodeType == 0 ? 0 : 1;
    const int shift = layout_ == 0 ? -114 : 0;
    MinimumBitRate->setVisible(layout_ != 0);
    MaximumBitRate->setVisible(layout_ != 0);
    ConstantBitRate->move(118 + shift, ConstantBitRate->y());
    VideoBitRate->move(200 + shift, VideoBitRate->y());
    setFixedWidth(layout_ == 0 ? ConstantWidth : VariableWidth);
    if (Form1) {
        const QRect main = Form1->frameGeometry();
        move(main.left() + main.width() - frameGeometry().width(), y());
    }
}

void TTunerForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow(this);
    QWidget::showEvent(event);
}

void TTunerForm::closeEvent(QCloseEvent* event) {
    if (Form1)
        Form1->Gauge1->setProgress(Low32(Trunc64(CalcState.RecommendedBitrate)));
    event->accept();
}

} // namespace vantrel::ui
