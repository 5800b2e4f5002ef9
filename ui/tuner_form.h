#pragma once
// The fine-tune window: steps the constant video rate or takes a video size
// and shows what either means for the target. Opened and closed by the main
// window's Tweak button; it stays above the other windows.

#include <QWidget>

namespace vantrel::ui {

class LedNumber;
class SpinEdit;

class TTunerForm : public QWidget {
    Q_OBJECT
public:
    explicit TTunerForm(QWidget* parent = nullptr);

    // The show step: places the window at the main window's right edge and
    // restarts from the working rate of the last recalculation. A
    // recalculation runs it again while the window is open.
    void FormShow(QObject* sender = nullptr);
    void ShowFor(QObject* sender) { FormShow(sender); }
    // Hides the window; the main window's gauge returns to the recommended rate.
    void FormClose();

    // Storage figures from the shown rate, and the rate from the shown size.
    void RateToStorage();
    void StorageToRate();

    // Constant (0) or variable (any other index) layout.
    void ApplyLayout(int encodeType);
    int LayoutIndex() const { return layout_; }

    SpinEdit* VideoBitRate = nullptr;
    LedNumber* ConstantBitRate = nullptr;
    LedNumber* MinimumBitRate = nullptr;
    LedNumber* MaximumBitRate = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int layout_ = 1;
};

} // namespace vantrel::ui
