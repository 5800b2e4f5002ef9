#include "engine/budget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/precision.h"

namespace vantrel {

namespace {

// Raised inside the guarded section when there is no video time to divide by.
struct ZeroVideoTime : std::runtime_error {
    ZeroVideoTime() : std::runtime_error("video time is zero") {}
};

// Raised when a storage figure is too large to count in whole bytes: an
// allowance of 1e300 bytes times a count, say, or 1e16 MB of DVD-ROM data.
struct TooLargeToCount : std::runtime_error {
    TooLargeToCount() : std::runtime_error("a storage figure is too large to count") {}
};

// A byte count the display can show: a signed 64-bit whole number of bytes.
// NaN and infinity are not held either.
bool Held(double figure) {
    return std::fabs(static_cast<Ext>(figure)) < WholeNumberLimit;
}

// The storage figures the budget computes from the inputs. Those that cannot
// be held are zeroed after the fault; the next budget recomputes them.
constexpr double TCalcState::*StorageFigures[] = {
    &TCalcState::AudioBytesPerSecond, &TCalcState::VTSStorage,      &TCalcState::MotionMenuStorage,
    &TCalcState::StaticMenuStorage,   &TCalcState::AudioStorage,    &TCalcState::SubtitleStorage,
    &TCalcState::SafetyReserve,       &TCalcState::NonVideoStorage,
};

} // namespace

Ext DvdRomBytes(const TProjectInputs& in) {
    return static_cast<Ext>(in.DVDRomData) * BytesPerMegabyte;
}

namespace {

// One pass of the fit at an aligned rate: the stream bytes, their multiplex
// allowance and the fit total, each rounded to double as it is stored.
struct FitPass {
    double MultiplexAllowance;
    double Total;
};

FitPass FitPassAt(const TCalcState& st, Ext dvdRom, double rate) {
    const double s =
        static_cast<double>(static_cast<Ext>(rate) * st.BitsPerKilobit / 8 * st.VideoSeconds +
                            st.AudioStorage + st.SubtitleStorage);
    const double mux = static_cast<double>(static_cast<Ext>(s) * st.MultiplexFraction);
    // The fit total counts everything the predicted usage counts, so a
    // fitted rate never predicts more than the capacity.
    const double f =
        static_cast<double>(static_cast<Ext>(s) + mux + st.MotionMenuStorage + st.VTSStorage +
                            st.SlideStorage + st.SafetyReserve + st.StaticMenuStorage + dvdRom);
    return {mux, f};
}

// The bitrate fit, one step per pass: lowers the working rate until every
// stream and allowance fits into the capacity. Returns false when the aligned
// rate to try has dropped to 0 or below before anything fitted.
bool FitRateStepping(const TProjectInputs& in, TCalcState& st, TBudgetResult& result) {
    const Ext step = st.BitrateStep;
    const Ext dvdRom = DvdRomBytes(in);
    for (;;) {
        const Ext aligned = AlignRate(st.VideoBitrate, step);
        if (!(aligned > 0)) {
            return false;
        }
        st.RecommendedBitrate = static_cast<double>(aligned);
        const FitPass pass = FitPassAt(st, dvdRom, st.RecommendedBitrate);
        result.MultiplexAllowance = pass.MultiplexAllowance;
        if (!(pass.Total > st.Capacity)) {
            return true;
        }
        st.VideoBitrate = static_cast<double>(static_cast<Ext>(st.VideoBitrate) - step);
    }
}

// The same fit without stepping. For a positive working rate v0 below 2^53
// every subtraction of the step is exact, so after k passes the working rate
// is v0 - k * step and the aligned rate tried is (q0 - k) * step with
// q0 = trunc(v0 / step). The fit total never falls as the rate rises (each
// rounding is monotone and the multiplex fraction is not negative), so the
// passes that fit form a tail: the loop stops at the first k whose total
// fits. k is estimated from the exact-arithmetic solution and then confirmed
// with the loop's own pass at k and k - 1, moving by one while rounding
// disagrees with the estimate. Outside that ground the stepping loop runs.
bool FitRate(const TProjectInputs& in, TCalcState& st, TBudgetResult& result) {
    const Ext step = st.BitrateStep;
    const Ext v0 = st.VideoBitrate;
    const Ext dvdRom = DvdRomBytes(in);
    const Ext fixed = static_cast<Ext>(st.MotionMenuStorage) + st.VTSStorage + st.SlideStorage +
                      st.SafetyReserve + st.StaticMenuStorage + dvdRom;
    const Ext perKbps = static_cast<Ext>(st.BitsPerKilobit) / 8 * st.VideoSeconds;
    const Ext mux = st.MultiplexFraction;
    constexpr Ext exactLimit = 9007199254740992.0L; // 2^53
    const bool provable = v0 > 0 && v0 < exactLimit && (step == 8 || step == 16) && mux >= 0 &&
                          std::isfinite(static_cast<double>(mux)) && perKbps > 0 &&
                          std::isfinite(static_cast<double>(perKbps)) &&
                          std::isfinite(static_cast<double>(fixed)) &&
                          std::isfinite(st.AudioStorage) && std::isfinite(st.SubtitleStorage) &&
                          std::isfinite(st.Capacity);
    if (!provable) {
        return FitRateStepping(in, st, result);
    }

    const std::int64_t q0 = Trunc64(v0 / step);
    const auto rateAt = [&](std::int64_t k) {
        return static_cast<double>(static_cast<Ext>(q0 - k) * step);
    };
    const auto fits = [&](std::int64_t k) {
        return !(FitPassAt(st, dvdRom, rateAt(k)).Total > st.Capacity);
    };

    // Highest rate whose total fits, in exact arithmetic.
    const Ext highest = ((static_cast<Ext>(st.Capacity) - fixed) / (1 + mux) - st.AudioStorage -
                         st.SubtitleStorage) /
                        perKbps;
    std::int64_t k = q0; // no rate fits unless the estimate finds one
    if (highest >= 0) {
        k = highest / step < static_cast<Ext>(q0)
                ? q0 - static_cast<std::int64_t>(std::floor(highest / step))
                : 0;
    }

    if (k < q0 && !fits(k)) {
        do {
            ++k;
        } while (k < q0 && !fits(k));
    } else {
        while (k > 0 && fits(k - 1)) {
            --k;
        }
    }

    st.VideoBitrate = static_cast<double>(v0 - static_cast<Ext>(k) * step);
    if (k == q0) {
        return false;
    }
    st.RecommendedBitrate = rateAt(k);
    result.MultiplexAllowance = FitPassAt(st, dvdRom, st.RecommendedBitrate).MultiplexAllowance;
    return true;
}

void SetNoFit(TCalcState& st, TBudgetResult& result) {
    st.RecommendedBitrate = 0;
    result.MultiplexAllowance = 0;
    result.Outcome = TBudgetOutcome::NoFit;
}

} // namespace

void SetFaultState(TCalcState& state, TBudgetResult& result) {
    result.Outcome = TBudgetOutcome::TimeFault;
    state.VideoBitrate = 0;
    state.RecommendedBitrate = 0;
    result.MultiplexAllowance = 0;
    state.PredictedUsage = state.NonVideoStorage;
    result.RecommendedVideoBytes = 0;
}

TBudgetResult RecalculateBudget(const TProjectInputs& in, const TCalcSettings& set, TCalcState& st,
                                const TGuardedTail& tail, TFitMethod method) {
    TBudgetResult result;
    result.SubtitleStreamCount = in.SubtitleStreamCount;

    st.BitrateStep = set.WordAlign ? 16 : 8;
    st.NonVideoStorage = 0;
    st.VTSStorage = 0;
    st.AudioStorage = 0;
    st.StaticMenuStorage = 0;
    st.SubtitleStorage = 0;
    st.MotionMenuStorage = 0;
    st.BitsPerKilobit = set.KilobitSize == 0 ? 1000 : 1024;

    if (!(st.Capacity > 0)) {
        result.Outcome = TBudgetOutcome::NoTarget;
        return result;
    }

    // Guarded section: from the first rate division to the end of whatever
    // the caller runs after the budget. Any failure leaves the fault state.
    // The allowance steps before it are inside as well: a typed value far
    // beyond a control's limits (an audio rate of 1e30, say) must not escape
    // as an exception from the window's handler.
    try {
        int streams = in.SubtitleStreamCount;
        if (in.SubtitleCount > 0 && streams < 1) {
            streams = 1;
        }
        result.SubtitleStreamCount = streams;
        const Ext streamKbps = static_cast<Ext>(streams) * SubtitleStreamKbps;

        st.MaxVideoBitrate =
            static_cast<double>(TotalMuxRateKbps - (static_cast<Ext>(in.AudioKBR) + streamKbps));
        st.MaxVideoBitrate = static_cast<double>(AlignRate(st.MaxVideoBitrate, st.BitrateStep));

        st.AudioBytesPerSecond =
            static_cast<double>(static_cast<Ext>(in.AudioKBR) / 8 * st.BitsPerKilobit);
        if (in.VTSCount > 0) {
            st.VTSStorage =
                static_cast<double>((static_cast<Ext>(set.SecondVTSAllowance) * (in.VTSCount - 1) +
                                     set.FirstVTSAllowance) *
                                    BytesPerKilobyte);
        }
        st.MotionMenuStorage = static_cast<double>(
            (static_cast<Ext>(in.MotionMenuMinutes) * 60 + in.MotionMenuSeconds) *
            (static_cast<Ext>(set.MotionMenuAllowance) / 60));
        st.StaticMenuStorage = static_cast<double>(
            static_cast<Ext>(in.MenuCount) * set.StaticMenuAllowance +
            static_cast<Ext>(in.MenuTransitionCount) * set.MenuTransitionStorage);
        st.AudioSeconds =
            static_cast<double>(static_cast<Ext>(in.AudioTimeHours) * 3600 +
                                static_cast<Ext>(in.AudioTimeMinutes) * 60 + in.AudioTimeSeconds);
        st.AudioStorage =
            static_cast<double>(static_cast<Ext>(st.AudioSeconds) * st.AudioBytesPerSecond);
        st.SubtitleStorage =
            static_cast<double>(static_cast<Ext>(in.SubtitleCount) * set.SubtitleAllowance);
        st.SafetyReserve = static_cast<double>(static_cast<Ext>(st.Capacity) * st.SafetyFraction);
        st.NonVideoStorage = static_cast<double>(
            DvdRomBytes(in) + st.MotionMenuStorage + st.StaticMenuStorage + st.AudioStorage +
            st.VTSStorage + st.SubtitleStorage + st.SlideStorage + st.SafetyReserve);
        st.VideoSpace = static_cast<double>(static_cast<Ext>(st.Capacity) - st.NonVideoStorage);
        if (!Held(st.SlideStorage) ||
            !std::all_of(std::begin(StorageFigures), std::end(StorageFigures),
                         [&st](double TCalcState::*figure) { return Held(st.*figure); })) {
            throw TooLargeToCount();
        }
        st.VideoSeconds =
            static_cast<double>(static_cast<Ext>(in.VideoTimeHours) * 3600 +
                                static_cast<Ext>(in.VideoTimeMinutes) * 60 + in.VideoTimeSeconds);

        if (st.VideoSeconds == 0) {
            throw ZeroVideoTime();
        }
        st.VideoBitrate = static_cast<double>(static_cast<Ext>(st.VideoSpace) / st.VideoSeconds *
                                              8 / st.BitsPerKilobit);
        st.VideoBitrate = static_cast<double>(static_cast<Ext>(st.VideoBitrate) - streamKbps);
        if (st.VideoBitrate > st.MaxVideoBitrate) {
            st.VideoBitrate = st.MaxVideoBitrate;
        }
        if (!(st.VideoBitrate > 0) || !(st.VideoSeconds > 0)) {
            SetNoFit(st, result);
        } else if (method == TFitMethod::Direct ? FitRate(in, st, result)
                                                : FitRateStepping(in, st, result)) {
            result.Outcome = TBudgetOutcome::Fitted;
        } else {
            SetNoFit(st, result);
        }
        st.PredictedUsage = static_cast<double>(static_cast<Ext>(st.RecommendedBitrate) *
                                                    st.BitsPerKilobit / 8 * st.VideoSeconds +
                                                st.NonVideoStorage + result.MultiplexAllowance);
        result.RecommendedVideoBytes = static_cast<double>(
            static_cast<Ext>(st.PredictedUsage) - st.NonVideoStorage - result.MultiplexAllowance);
        if (tail) {
            tail(result);
        }
    } catch (const TooLargeToCount&) {
        SetFaultState(st, result);
        for (double TCalcState::*figure : StorageFigures) {
            if (!Held(st.*figure)) {
                st.*figure = 0;
            }
        }
        st.NonVideoStorage = 0;
        st.VideoSpace = 0;
        st.PredictedUsage = 0;
        result.StorageOverflow = true;
    } catch (const std::exception&) {
        SetFaultState(st, result);
    }
    return result;
}

void ApplySafetyFactor(const TProjectInputs& in, TCalcState& st) {
    st.SafetyFraction = static_cast<double>(static_cast<Ext>(in.SafetyFactor) / 100);
}

int UpdateSlideStorage(const TProjectInputs& in, const TCalcSettings& set, TCalcState& st,
                       bool fromCount) {
    int duration = in.SlideDuration;
    if (fromCount && in.SlideCount == 0) {
        duration = 0;
    }
    if (in.SlideCount > 0 && duration == 0) {
        duration = 1;
    }
    const Ext perSlide =
        duration == 255 ? static_cast<Ext>(set.SlideAllowance) + 2896
                        : static_cast<Ext>(set.SlideAllowance) + static_cast<Ext>(duration) * 4096;
    // A product too large for a double is held as the largest one, which the
    // budget reports as too large to count instead of carrying infinity.
    const double slides = static_cast<double>(static_cast<Ext>(in.SlideCount) * perSlide);
    st.SlideStorage =
        std::isfinite(slides) ? slides : std::copysign(std::numeric_limits<double>::max(), slides);
    return duration;
}

} // namespace vantrel
