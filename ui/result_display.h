#pragma once
// The main window's results: the four byte-count fields with their hints,
// the reserve, the usage label, the LED rate displays and the quality gauge.
// The display builds these controls in the window's frame, each where the
// window's layout puts it, and shows the engine's result texts in them.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "engine/calc_state.h"
#include "engine/result_texts.h"

class QFrame;
class QLabel;
class QWidget;

namespace vantrel::ui {

class Gauge;
class LedNumber;

// What the results change in the window around them, beyond their own
// controls. Each is called at its place among the display steps.
struct TResultWindow {
    std::function<void(const QString&)> ShowCaption;
    // Assigns the raised count to its input, whose change handler runs a
    // full nested recalculation before the display goes on.
    std::function<void(int)> RaiseSubtitleStreams;
    std::function<void(bool)> EnableFineTune;           // the Tweak button
    std::function<void(TTunerAction)> FineTune;         // the fine-tune window, when open
    std::function<void(bool)> EnableCapacityCalculator; // beside the target list
    std::function<bool()> UserDefinedTarget;            // the user-defined capacity is picked
};

class TResultDisplay {
public:
    // Builds the result controls in `frame`, in the window's design order.
    // `state` is read where a step shows the state as it is by then.
    TResultDisplay(QWidget* frame, const TCalcState& state, TResultWindow window);
    TResultDisplay(const TResultDisplay&) = delete;
    TResultDisplay& operator=(const TResultDisplay&) = delete;

    // The display steps, in the order the recalculation runs them: the
    // hints and caption, the storage figures, the rates and usage label, and
    // the rest (after the budget's guarded section).
    void ShowHeader(const TResultTexts& texts);
    void ShowStorage(const TResultTexts& texts);
    void ShowRates(const TResultTexts& texts);
    void ShowUnguarded(const TResultTexts& texts);
    // The results as they look before the first plan.
    void ShowNoResults();

    // The capacity text the target selection writes.
    void ShowCapacity(const QString& text);
    // The three rates of variable bitrate over the single one.
    void ShowRateRange(bool shown);

    // A result field's hint as the program writes it, lines joined by CR LF
    // (the tooltip shows the same lines).
    static QString HintOf(const QWidget* control);

    QLabel* SEdit1() const { return sEdit1_; }
    QLabel* SEdit3() const { return sEdit3_; }
    QLabel* SEdit4() const { return sEdit4_; }
    QLabel* SEdit5() const { return sEdit5_; }
    QLabel* StaticText1() const { return staticText1_; }
    QLabel* PULabel() const { return puLabel_; }
    LedNumber* ConstantBitrate() const { return constantBitrate_; }
    QFrame* VBRPanel() const { return vbrPanel_; }
    LedNumber* MinimumBitrate() const { return minimumBitrate_; }
    LedNumber* AverageBitrate() const { return averageBitrate_; }
    LedNumber* MaximumBitrate() const { return maximumBitrate_; }
    Gauge* Gauge1() const { return gauge1_; }

private:
    static void setHint(QWidget* control, const std::string& crlfText);
    // The usage box in the colours of its state: at rest, yellow while the
    // structure's warning stands, red over the capacity.
    void showUsageState(TColour state);
    // The gauge's bar in a quality band's colour, its percentage legible.
    void showGaugeColour(TColour band);
    // While a mouse button is held on a range LED the gauge shows its rate.
    void ledMouseDown(const LedNumber* led);
    void ledMouseUp();

    const TCalcState& state_;
    TResultWindow window_;
    // What the usage box's hint is made of.
    std::string usageHint_;
    std::string usageWarning_;
    // The context of the display's own connections, which end with it: the
    // window destroys its controls only after the display.
    QObject connections_;

    QLabel* sEdit1_ = nullptr;
    QLabel* sEdit3_ = nullptr;
    QLabel* sEdit4_ = nullptr;
    QLabel* sEdit5_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QLabel* puLabel_ = nullptr;
    LedNumber* constantBitrate_ = nullptr;
    QFrame* vbrPanel_ = nullptr;
    LedNumber* minimumBitrate_ = nullptr;
    LedNumber* averageBitrate_ = nullptr;
    LedNumber* maximumBitrate_ = nullptr;
    Gauge* gauge1_ = nullptr;
};

} // namespace vantrel::ui
