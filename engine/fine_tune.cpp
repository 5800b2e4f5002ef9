#include "engine/fine_tune.h"

#include <algorithm>
#include <cmath>

#include "engine/constants.h"
#include "engine/number_text.h"
#include "engine/vbr_range.h"

namespace vantrel {

namespace {

constexpr Ext BitsPerByte = 8;
constexpr Ext DisplayQuantum = 8;      // the displayed constant rate moves in steps of 8 kbit/s
constexpr Ext Kilo = BytesPerKilobyte; // bytes per kilobyte, kilobytes per megabyte
constexpr double RedBelowRate = LowRateKbps;
constexpr Ext Percent = 100;

Ext ClampRate(Ext rate) {
    if (std::isnan(rate)) {
        return 0;
    }
    if (rate > RateLimit) {
        return RateLimit;
    }
    if (rate < -RateLimit) {
        return -RateLimit;
    }
    return rate;
}

// trunc(trunc(rate / step) * step), with both whole numbers clamped so that
// no rate and no step the state can hold makes the truncation fail. For the
// steps in use (8, 16) and a rate inside the limit nothing is clamped.
std::int64_t AlignClamped(Ext rate, Ext step) {
    const Ext whole = static_cast<Ext>(Trunc64(ClampRate(rate / step)));
    return Trunc64(ClampRate(whole * step));
}

TColour ColourOfQuantity(const TCalcState& state, Ext q) {
    if (q <= state.VideoSpace) {
        return TColour::Black;
    }
    if (q <= static_cast<Ext>(state.VideoSpace) + state.SafetyReserve) {
        return TColour::Yellow;
    }
    return TColour::Red;
}

// A value the window puts into a spin edit reads back as shown: a whole
// number, halves away from zero.
double Shown(Ext value) {
    return static_cast<double>(std::round(value));
}

std::string TunerTitle(const TTunerUsage& usage, TColour sizeColour, const TTunerRequest& request) {
    const auto text = [&](double value, std::string_view pattern) {
        return FormatNumber(value, pattern, request.DecimalSeparator, request.GroupSeparator);
    };
    std::string title = "Usage: (" + text(usage.Percentage, "#0.00") +
                        "%) = " + text(usage.Usage, "##,###,###,##0") + " bytes with " +
                        text(usage.FreeBytes, "##,###,###,##0") + " free.";
    if (sizeColour == TColour::Yellow) {
        title += " Using Reserve!";
    }
    return title;
}

} // namespace

std::int64_t TruncRate(Ext rate) {
    return Trunc64(ClampRate(rate));
}

std::int64_t QuantiseRate(double rate) {
    return AlignClamped(rate, DisplayQuantum);
}

double VideoBytesAtRate(const TCalcState& state, double rate) {
    const double p = static_cast<double>(static_cast<Ext>(rate) * state.VideoSeconds);
    return static_cast<double>(static_cast<Ext>(p) / BitsPerByte * state.BitsPerKilobit);
}

std::int64_t RateForVideoBytes(const TCalcState& state, double videoBytes) {
    // The window may hold an open fine-tune view after a recalculation that
    // found no video time; a rate of 0 leaves its rate box usable until the
    // next fitted recalculation brings the divisors back.
    if (!(state.VideoSeconds > 0) || !(state.BitsPerKilobit > 0) || !(state.BitrateStep > 0)) {
        return 0;
    }
    double r = static_cast<double>(static_cast<Ext>(videoBytes) / state.VideoSeconds * BitsPerByte /
                                   state.BitsPerKilobit);
    if (r > state.MaxVideoBitrate) {
        r = state.MaxVideoBitrate;
    }
    return AlignClamped(r, state.BitrateStep);
}

double MultiplexTerm(const TCalcState& state, double videoBytes) {
    const double base = static_cast<double>(static_cast<Ext>(videoBytes) + state.AudioStorage);
    return static_cast<double>(static_cast<Ext>(base) * state.MultiplexFraction);
}

TColour RateColour(double rate) {
    return rate < RedBelowRate ? TColour::Red : TColour::Black;
}

TColour StorageColour(const TCalcState& state, double videoBytes) {
    return ColourOfQuantity(state, static_cast<Ext>(videoBytes) + MultiplexTerm(state, videoBytes));
}

TTunerUsage ComputeTunerUsage(const TCalcState& state, double rate, double dvdRomMegabytes) {
    const double v = VideoBytesAtRate(state, rate);
    const double m = MultiplexTerm(state, v);
    const double f =
        static_cast<double>(static_cast<Ext>(dvdRomMegabytes) * Kilo * Kilo + state.VTSStorage +
                            state.StaticMenuStorage + state.MotionMenuStorage +
                            state.SubtitleStorage + state.AudioStorage + state.SlideStorage);

    TTunerUsage usage{};
    usage.Usage = static_cast<double>(static_cast<Ext>(f) + v + m);
    const double room = static_cast<double>(static_cast<Ext>(state.Capacity) - f);
    usage.FreeBytes = static_cast<double>(static_cast<Ext>(room) - v - m);
    // Without a target there is nothing to take a share of; 0 keeps the
    // window's title a plain number until the next fitted recalculation.
    usage.Percentage =
        state.Capacity > 0
            ? static_cast<double>(static_cast<Ext>(usage.Usage) / state.Capacity * Percent)
            : 0.0;
    return usage;
}

TTunerVbrRange ComputeTunerVbrRange(const TCalcState& state, double rate) {
    TVbrRange vbr;
    // Every band lies far inside RateLimit; a rate beyond it (or NaN) is in
    // none of them and would only fail to truncate inside the band lookup.
    if (std::fabs(rate) <= RateLimit) {
        vbr = ComputeVbrRange(state.BitrateStep, rate).value_or(TVbrRange{});
    }
    double minimum = vbr.Minimum;
    double maximum = vbr.Maximum;
    if (maximum > state.MaxVideoBitrate) {
        maximum = state.MaxVideoBitrate;
    }
    TTunerVbrRange range{};
    range.Minimum = TruncRate(minimum);
    range.Maximum = TruncRate(maximum);
    range.MinimumColour = minimum < RedBelowRate ? TColour::Red : TColour::Lime;
    return range;
}

TTunerFigures ComputeTunerFigures(const TCalcState& state, const TTunerRequest& request) {
    TTunerFigures f;
    f.RateMaximum = static_cast<double>(TruncRate(state.MaxVideoBitrate));
    const auto limited = [&](Ext rate) {
        return std::clamp(rate, static_cast<Ext>(0), static_cast<Ext>(f.RateMaximum));
    };

    if (request.Source == TTunerSource::Show || request.Source == TTunerSource::Rate) {
        f.RateBox = request.Source == TTunerSource::Show ? Shown(limited(state.VideoBitrate))
                                                         : request.Value;
        const double bytes = VideoBytesAtRate(state, static_cast<double>(QuantiseRate(f.RateBox)));
        f.TunerVideoBytes = bytes;
        f.VideoBytes = Shown(bytes);
        f.VideoKBytes = Shown(static_cast<Ext>(bytes) / Kilo);
        f.VideoMBytes = Shown(static_cast<Ext>(bytes) / (Kilo * Kilo));
    } else {
        const Ext entered = request.Value;
        switch (request.Source) {
        case TTunerSource::Bytes:
            f.VideoBytes = request.Value;
            f.VideoKBytes = Shown(entered / Kilo);
            f.VideoMBytes = Shown(entered / (Kilo * Kilo));
            break;
        case TTunerSource::KBytes:
            f.VideoKBytes = request.Value;
            f.VideoBytes = Shown(entered * Kilo);
            f.VideoMBytes = Shown(entered / Kilo);
            break;
        default:
            f.VideoMBytes = request.Value;
            f.VideoKBytes = Shown(entered * Kilo);
            f.VideoBytes = Shown(entered * Kilo * Kilo);
            break;
        }
        // A negative count gives a negative rate, which the rate box raises to 0.
        f.RateBox =
            static_cast<double>(limited(static_cast<Ext>(RateForVideoBytes(state, f.VideoBytes))));
    }
    f.StorageColour = StorageColour(state, request.SizeBytes.value_or(f.VideoBytes));

    f.ConstantRate = QuantiseRate(f.RateBox);
    const double shownRate = static_cast<double>(f.ConstantRate);
    f.RateColour = RateColour(f.RateBox);
    f.Usage = ComputeTunerUsage(state, shownRate, request.DVDRomData);
    f.Title = TunerTitle(f.Usage, f.StorageColour, request);
    f.GaugePosition = Low32(TruncRate(f.RateBox));
    f.Vbr = ComputeTunerVbrRange(state, shownRate);
    return f;
}

} // namespace vantrel
