#pragma once
// The fine-tune window: steps the constant video rate or takes a video size
// and shows what either means for the target. Opened and closed by the main
// window's Tweak button; it stays above the other windows.

#include <QWidget>

#include <span>

#include "engine/calc_state.h"
#include "engine/fine_tune.h"
#include "ui/controls.h"

class QLabel;
class QPushButton;

namespace vantrel::ui {

class LedNumber;
class SpinEdit;
class TForm1;

class TTunerForm : public QWidget {
    Q_OBJECT
public:
    // Placed beside `main`, whose gauge and inputs it reads and moves;
    // computes from the working figures `state`.
    TTunerForm(TForm1& main, TCalcState& state);

    // Every control and label of the window in its variable-bitrate layout,
    // as designed.
    static std::span<const TControlRow> Layout();

    // The show step: places the window at the main window's right edge and
    // restarts from the working rate of the last recalculation. A
    // recalculation runs it again while the window is open.
    void FormShow(QObject* sender = nullptr);
    // The close handler: the main window's gauge returns to the recommended
    // rate. The window keeps its figures until the next show.
    void FormClose();

    // Handlers of the window's controls.
    void VideoBitRateTopClick();
    void VideoBytesClick();
    void VideoKBytesClick();
    void VideoMBytesBottomClick();
    void MinimumBitRateMouseDown();
    void MinimumBitRateMouseUp();
    void MaximumBitRateMouseDown();
    void MaximumBitRateMouseUp();
    void CVButtonClick();

    // Storage figures from the shown rate, and the rate from the bytes box.
    void RateToStorage();
    void StorageToRate();

    // Constant (0) or variable (any other index) layout.
    void ApplyLayout(int encodeType);

    // Gives the keyboard to the rate box: the window is raised and activated,
    // as a box of an inactive window would get no key.
    void FocusRateBox();

    LedNumber* MinimumBitRate = nullptr;
    LedNumber* MaximumBitRate = nullptr;
    QPushButton* CVButton = nullptr;
    LedNumber* ConstantBitRate = nullptr;
    SpinEdit* VideoBitRate = nullptr;
    QLabel* Label1 = nullptr;
    SpinEdit* VideoBytes = nullptr;
    SpinEdit* VideoKBytes = nullptr;
    SpinEdit* VideoMBytes = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TTunerFigures figures(TTunerSource source, double value,
                          std::optional<double> sizeBytes = {}) const;
    // The figures of a step after its boxes were written: a box whose
    // handler ran in between may have moved the rate or the sizes.
    TTunerFigures settled(const TTunerFigures& step) const;
    void finishStep(const TTunerFigures& step);
    void RefreshUsage(const TTunerFigures& f);
    void setNotifications(bool on);
    void setSizeColour(TColour colour);
    void placeBesideMainWindow(bool top);
    int frameExtraWidth() const;

    TForm1& main_;
    TCalcState& state_;
    // The top of the frame as last placed.
    int frameTop_ = 121;
};

} // namespace vantrel::ui
