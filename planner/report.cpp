#include "planner/report.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/catalogues.h"
#include "engine/disc_plans.h"
#include "engine/dvd_structure.h"
#include "engine/number_text.h"
#include "engine/result_texts.h"
#include "settings/inputs_table.h"
#include "settings/settings_table.h"

namespace vantrel::plan {

namespace {

using Json = nlohmann::ordered_json;

// An object filled member by member, in order; `members` sizes it.
class TObject {
public:
    explicit TObject(std::size_t members) { object_.get_ref<Json::object_t&>().reserve(members); }
    TObject& Add(std::string_view key, Json value) {
        object_.emplace(std::string(key), std::move(value));
        return *this;
    }
    Json Take() { return std::move(object_); }

private:
    Json object_ = Json::object();
};

// There is no default case, so a compiler that checks enum switches can point out an action
// without a name. Such a value would be written as empty text.
std::string TunerActionName(TTunerAction action) {
    switch (action) {
    case TTunerAction::Keep:
        return "Keep";
    case TTunerAction::Refresh:
        return "Refresh";
    case TTunerAction::Close:
        return "Close";
    }
    return "";
}

// Null keeps "not set" apart from a real false, 0 or empty text. Both arms are spelled as Json
// because the conditional needs one common type.
template <typename T> Json Optional(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// For a colour this overload wins over the template, being an equally good match that is not a
// template, so colours are written by name.
Json Optional(const std::optional<TColour>& value) {
    return value ? Json(ColourName(*value)) : Json(nullptr);
}

Json LedJson(const TLedUpdate& led) {
    return TObject(3)
        .Add("Value", Optional(led.Value))
        .Add("Enabled", Optional(led.Enabled))
        .Add("Colour", Optional(led.Colour))
        .Take();
}

// Bumped whenever a key of PlanJson is renamed, moved or changes meaning;
// format 1 had no key of its own.
constexpr int PlanJsonFormat = 2;

// The rates are copied from the state whatever the outcome, whereas the table shows them only for
// a fitted plan. A reader of the JSON has to look at "Outcome" before relying on them.
Json BitrateJson(const TPlan& p) {
    const TCalcState& s = p.State;
    return TObject(6)
        .Add("RecommendedKbps", s.RecommendedBitrate)
        .Add("WorkingKbps", s.VideoBitrate)
        .Add("CeilingKbps", s.MaxVideoBitrate)
        .Add("VbrRangeKbps",
             p.Vbr ? TObject(2).Add("Minimum", p.Vbr->Minimum).Add("Maximum", p.Vbr->Maximum).Take()
                   : Json(nullptr))
        .Add("StepBits", s.BitrateStep)
        .Add("BitsPerKilobit", s.BitsPerKilobit)
        .Take();
}

Json StorageJson(const TPlan& p) {
    const TCalcState& s = p.State;
    const TBudgetResult& r = p.Calc.Result;
    // The usage as the usage box and label count it: without the reserve.
    const bool counted = r.Outcome != TBudgetOutcome::NoTarget && !r.StorageOverflow;
    // A percentage needs a usable time and a capacity above zero as well, so "UsageBytes" can hold
    // a number while "UsagePercent" is null.
    const bool percent = counted && r.Outcome != TBudgetOutcome::TimeFault && s.Capacity > 0;
    // "UsageBytes" and "PredictedUsageBytes" differ by the reserve: a predicted 4,700,000,000 with
    // a reserve of 47,000,000 gives a usage of 4,653,000,000. The subtraction is done in long
    // double and narrowed once at the end.
    return TObject(18)
        .Add("CapacityBytes", s.Capacity)
        .Add("UsageBytes", counted
                               ? Json(static_cast<double>(
                                     static_cast<long double>(s.PredictedUsage) - s.SafetyReserve))
                               : Json(nullptr))
        .Add("UsagePercent", percent ? Json(UsagePercentage(s)) : Json(nullptr))
        .Add("PredictedUsageBytes", s.PredictedUsage)
        .Add("ReserveBytes", s.SafetyReserve)
        .Add("ReserveFraction", s.SafetyFraction)
        .Add("VideoBytes", r.RecommendedVideoBytes)
        .Add("VideoSpaceBytes", s.VideoSpace)
        .Add("AudioBytes", s.AudioStorage)
        .Add("AudioBytesPerSecond", s.AudioBytesPerSecond)
        .Add("NonVideoBytes", s.NonVideoStorage)
        .Add("TitleSetBytes", s.VTSStorage)
        .Add("StaticMenuBytes", s.StaticMenuStorage)
        .Add("MotionMenuBytes", s.MotionMenuStorage)
        .Add("SubtitleBytes", s.SubtitleStorage)
        .Add("SlideBytes", s.SlideStorage)
        .Add("MultiplexAllowanceBytes", r.MultiplexAllowance)
        .Add("MultiplexFraction", s.MultiplexFraction)
        .Take();
}

// Under the keys of the inputs table, in its order.
Json InputsJson(const TProjectInputs& in) {
    TObject out(settings::InputsTable.size());
    for (const settings::TInput& input : settings::InputsTable) {
        if (!input.JsonKey.empty()) {
            std::visit([&](auto member) { out.Add(input.JsonKey, in.*member); }, input.Member);
        }
    }
    return out.Take();
}

// Under the names of the settings window's controls, which name the
// settings file's entries that --settings reads.
Json SettingsJson(const TCalcSettings& s) {
    TObject out(settings::SettingsTable.size());
    // JsonOrder holds row numbers of SettingsTable and decides both the order and the presence of
    // the keys: a setting whose row is not listed there does not appear in the output.
    for (const std::size_t row : settings::JsonOrder) {
        const settings::TSetting& setting = settings::SettingsTable[row];
        // Each row's Member is a variant of pointers to members of TCalcSettings. The generic
        // lambda is compiled for every pointer type in it, so a setting of a new type also needs a
        // conversion to Json.
        std::visit([&](auto member) { out.Add(setting.Name, s.*member); }, setting.Member);
    }
    return out.Take();
}

// What each control of the main window shows, under the control's object
// name, for whoever compares with the window.
Json ControlsJson(const TPlan& p) {
    const TResultTexts& t = p.Calc.Texts;
    Json gaugeText = nullptr;
    // Comparing the optional with true is false both for a missing value and for a stored false.
    // The gauge's text therefore stays null unless it is to be shown and both of its numbers are
    // there.
    if (t.GaugeShowText == true && t.GaugeProgress && t.GaugeMaxValue) {
        gaugeText = GaugeText(*t.GaugeProgress, *t.GaugeMaxValue);
    }
    const auto enabled = [](const std::optional<bool>& value) {
        return TObject(1).Add("Enabled", Optional(value)).Take();
    };
    // The value is taken by copy and moved on, so a helper's finished text can be passed straight
    // in.
    const auto one = [](std::string_view key, Json value) {
        return TObject(1).Add(key, std::move(value)).Take();
    };
    const auto box = [](Json text, Json hint) {
        return TObject(2).Add("Text", std::move(text)).Add("Hint", std::move(hint)).Take();
    };
    // Texts here are already formatted for display, unlike the plain numbers in the other objects.
    // The capacity text is the one taken from the plan itself; the other texts and hints come from
    // the calculation's result texts.
    return TObject(16)
        .Add("Form1", one("Caption", Optional(t.Caption)))
        .Add("SEdit1", box(Optional(p.CapacityText), Optional(t.CapacityHint)))
        .Add("SEdit3", box(Optional(t.AudioBytesText), Optional(t.AudioBytesHint)))
        .Add("SEdit4", TObject(3)
                           .Add("Text", Optional(t.UsageText))
                           .Add("Hint", Optional(t.UsageHint))
                           .Add("Colour", Optional(t.UsageColour))
                           .Take())
        .Add("SEdit5", box(Optional(t.VideoBytesText), Optional(t.VideoBytesHint)))
        .Add("StaticText1", one("Text", Optional(t.ReserveText)))
        .Add("PULabel", one("Text", Optional(t.UsageLabel)))
        .Add("SubtitleStreamCount", one("Value", Optional(t.SubtitleStreamCount)))
        .Add("ConstantBitrate", LedJson(t.ConstantBitrate))
        .Add("AverageBitrate", LedJson(t.AverageBitrate))
        .Add("MinimumBitrate", LedJson(t.MinimumBitrate))
        .Add("MaximumBitrate", LedJson(t.MaximumBitrate))
        .Add("TunerBtn", enabled(t.FineTuneEnabled))
        .Add("Gauge1", TObject(5)
                           .Add("MaxValue", Optional(t.GaugeMaxValue))
                           .Add("Progress", Optional(t.GaugeProgress))
                           .Add("Colour", Optional(t.GaugeColour))
                           .Add("ShowText", Optional(t.GaugeShowText))
                           .Add("Text", std::move(gaugeText))
                           .Take())
        .Add("DiskSizeCalculatorBtn", enabled(t.CapacityCalculatorEnabled))
        .Add("TunerForm", one("Action", TunerActionName(t.Tuner)))
        .Take();
}

// Takes figures that exist; whether there are any is decided by PlanJsonLine, which writes null in
// their place.
Json FineTuneJson(const TFineTune& f) {
    return TObject(14)
        .Add("RateBoxKbps", f.RateBox)
        .Add("RateKbps", f.ConstantRate)
        .Add("RateColour", ColourName(f.RateColour))
        .Add("VideoBytes", f.VideoBytes)
        .Add("VideoKiB", f.VideoKBytes)
        .Add("VideoMiB", f.VideoMBytes)
        .Add("VideoColour", ColourName(f.StorageColour))
        .Add("UsageBytes", f.Usage.Usage)
        .Add("FreeBytes", f.Usage.FreeBytes)
        .Add("UsagePercent", f.Usage.Percentage)
        .Add("VbrMinimumKbps", f.Vbr.Minimum)
        .Add("VbrMaximumKbps", f.Vbr.Maximum)
        .Add("VbrMinimumColour", ColourName(f.Vbr.MinimumColour))
        .Add("Title", f.Title)
        .Take();
}

// Lines of "label  value" with the values in one column.
class TTable {
public:
    void Add(std::string_view label, std::string value) {
        text_ += std::string(label);
        // Pads the label to 21 characters: "Target" gets 15 blanks and "Recommended bitrate" gets
        // 2. A label of 21 characters or more still gets one blank, so it never runs into its
        // value, though the column then shifts.
        text_.append(label.size() < Width ? Width - label.size() : 1, ' ');
        text_ += value;
        text_ += '\n';
    }
    const std::string& Text() const { return text_; }

private:
    static constexpr std::size_t Width = 21;
    std::string text_;
};

// Works on its own copy, so callers can pass the result of ColourName directly. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string Lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

nlohmann::ordered_json StructureJson(const TStructureCheck& c, const TPlanRequest& req) {
    const TDvdStructure& e = c.Estimate;
    const std::string warning = StructureWarningText(c, req.DecimalSeparator, req.GroupSeparator);
    return TObject(15)
        .Add("VideoObjectUnits", e.VideoObjectUnits)
        .Add("StreamBytes", c.StreamBytes)
        .Add("NavigationBytes", e.NavigationBytes)
        .Add("HeaderBytes", e.HeaderBytes)
        .Add("PaddingBytes", e.PaddingBytes)
        .Add("IfoBytes", e.IfoBytes)
        .Add("FileSystemBytes", e.FileSystemBytes)
        .Add("EstimatedDiscBytes", e.DiscBytes)
        .Add("NeededBytes", c.NeededBytes)
        .Add("NeededPercent", c.NeededPercent)
        .Add("AllowanceBytes", c.AllowanceBytes)
        .Add("AllowancePercent", c.AllowancePercent)
        .Add("RaiseToPercent", c.RaiseToPercent)
        .Add("Short", c.Short)
        .Add("Warning", warning.empty() ? Json(nullptr) : Json(warning))
        .Take();
}

// The names go into the JSON as they stand, so changing one changes the output's format; the table
// writes them in lower case. A value outside the list gives empty text.
std::string ColourName(TColour colour) {
    switch (colour) {
    case TColour::Black:
        return "Black";
    case TColour::Red:
        return "Red";
    case TColour::Yellow:
        return "Yellow";
    case TColour::Lime:
        return "Lime";
    case TColour::Maroon:
        return "Maroon";
    case TColour::Purple:
        return "Purple";
    case TColour::Teal:
        return "Teal";
    case TColour::MoneyGreen:
        return "MoneyGreen";
    case TColour::Green:
        return "Green";
    case TColour::Aqua:
        return "Aqua";
    }
    return "";
}

std::string PlanTable(const TPlan& p, const TPlanRequest& req) {
    const auto fmt = [&](double v, std::string_view pattern) {
        return FormatNumber(v, pattern, req.DecimalSeparator, req.GroupSeparator);
    };
    const auto bytes = [&](double v) { return fmt(v, "###,###,###,##0") + " bytes"; };
    const auto rate = [](double v) { return std::to_string(static_cast<long long>(v)); };
    const TCalcState& st = p.State;
    const TBudgetOutcome outcome = p.Calc.Result.Outcome;

    TTable table;
    table.Add("Target", std::string(vantrel::TargetText(p.Inputs.DiscType)));
    switch (outcome) {
    case TBudgetOutcome::NoTarget:
        table.Add("Outcome", "NoTarget (no target capacity)");
        return table.Text();
    case TBudgetOutcome::TimeFault:
        // A zero video time, or a figure too large to show, ends the same way.
        table.Add("Outcome", p.Calc.Result.StorageOverflow
                                 ? "TimeFault (a storage figure is too large to count)"
                             : st.VideoSeconds == 0 ? "TimeFault (no video time)"
                                                    : "TimeFault (a figure is out of range)");
        break;
    case TBudgetOutcome::NoFit:
        table.Add("Outcome", "NoFit (the project does not fit the target)");
        break;
    case TBudgetOutcome::Fitted:
        table.Add("Outcome", "Fitted");
        break;
    }
    table.Add("Capacity", bytes(st.Capacity));

    const bool fitted = outcome == TBudgetOutcome::Fitted;
    table.Add("Recommended bitrate",
              fitted ? rate(st.RecommendedBitrate) + " kbit/s" : std::string("-"));
    table.Add("VBR min/avg/max", fitted
                                     ? rate(p.Vbr->Minimum) + " / " + rate(st.RecommendedBitrate) +
                                           " / " + rate(p.Vbr->Maximum) + " kbit/s"
                                     : std::string("-"));

    const long double usage = static_cast<long double>(st.PredictedUsage) - st.SafetyReserve;
    std::string usageText =
        p.Calc.Result.StorageOverflow ? std::string("-") : bytes(static_cast<double>(usage));
    if (outcome != TBudgetOutcome::TimeFault) {
        usageText += " (" + fmt(UsagePercentage(st), "##0.00") + "%)";
    }
    table.Add("Predicted usage", usageText);
    table.Add("Video", p.Calc.Result.RecommendedVideoBytes > 0
                           ? bytes(p.Calc.Result.RecommendedVideoBytes)
                           : std::string("-"));
    table.Add("Audio", bytes(st.AudioStorage) + " (" + p.Inputs.AudioBitRateText + ")");
    table.Add("Safety reserve", bytes(st.SafetyReserve) + " (not in the usage)");
    if (p.SubtitleStreamsRaised) {
        table.Add("Subtitle streams", "raised to " + std::to_string(p.Inputs.SubtitleStreamCount));
    }
    if (const auto structure = CheckDvdStructure(p.Inputs, p.Settings, st, p.Calc.Result);
        structure && structure->Short) {
        table.Add("Warning",
                  StructureWarningText(*structure, req.DecimalSeparator, req.GroupSeparator));
    }

    if (p.FineTune) {
        const TFineTune& f = *p.FineTune;
        table.Add("Fine-tune rate", std::to_string(f.ConstantRate) + " kbit/s (rate box " +
                                        ShortNumber(f.RateBox) + ", " +
                                        Lowered(ColourName(f.RateColour)) + ")");
        table.Add("Fine-tune video", bytes(f.VideoBytes) + ", " +
                                         fmt(f.VideoKBytes, "###,###,###,##0") + " KB, " +
                                         fmt(f.VideoMBytes, "###,###,###,##0") + " MB (" +
                                         Lowered(ColourName(f.StorageColour)) + ")");
        table.Add("Fine-tune usage", bytes(f.Usage.Usage) + " (" +
                                         fmt(f.Usage.Percentage, "#0.00") + "%), " +
                                         bytes(f.Usage.FreeBytes) + " free");
        table.Add("Fine-tune VBR", std::to_string(f.Vbr.Minimum) + " (" +
                                       Lowered(ColourName(f.Vbr.MinimumColour)) + ") / " +
                                       std::to_string(f.Vbr.Maximum) + " kbit/s");
    }
    return table.Text();
}

nlohmann::ordered_json PlanJson(const TPlan& p, const TPlanRequest& req) {
    const TBudgetResult& r = p.Calc.Result;
    TObject out(15);
    out.Add("Format", PlanJsonFormat);
    out.Add("Target", TObject(2)
                          .Add("Index", p.Inputs.DiscType)
                          .Add("Name", vantrel::TargetText(p.Inputs.DiscType))
                          .Take());
    out.Add("Outcome", OutcomeText(r.Outcome));
    out.Add("TooLargeToCount", r.StorageOverflow);
    out.Add("Bitrate", BitrateJson(p));
    out.Add("Storage", StorageJson(p));
    out.Add("Time", TObject(2)
                        .Add("VideoSeconds", p.State.VideoSeconds)
                        .Add("AudioSeconds", p.State.AudioSeconds)
                        .Take());
    out.Add("SubtitleStreams", TObject(2)
                                   .Add("Count", r.SubtitleStreamCount)
                                   .Add("Raised", p.SubtitleStreamsRaised)
                                   .Take());
    const auto structure = CheckDvdStructure(p.Inputs, p.Settings, p.State, r);
    out.Add("DvdStructure", structure ? StructureJson(*structure, req) : Json(nullptr));
    if (req.TuneRate || req.TuneBytes) {
        out.Add("FineTune", p.FineTune ? FineTuneJson(*p.FineTune) : Json(nullptr));
    }
    out.Add("Inputs", InputsJson(p.Inputs));
    out.Add("Settings", SettingsJson(p.Settings));
    out.Add(
        "Separators",
        TObject(2).Add("Decimal", req.DecimalSeparator).Add("Group", req.GroupSeparator).Take());
    out.Add("Controls", ControlsJson(p));
    return out.Take();
}

std::string JsonText(const nlohmann::ordered_json& json, bool oneLine) {
    // Text that is not UTF-8 (a file's name) is shown with U+FFFD in place
    // of the bytes that are not, rather than refusing the whole plan.
    constexpr auto replace = nlohmann::ordered_json::error_handler_t::replace;
    return oneLine ? json.dump(-1, ' ', false, replace) : json.dump(2, ' ', false, replace) + "\n";
}

} // namespace vantrel::plan
