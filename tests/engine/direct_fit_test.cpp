// The direct bitrate fit against the stepping loop it replaces: every figure
// of the working state and the result must agree bit for bit.
//
// The number of random projects defaults to a share that keeps the suite
// quick; VANTREL_FIT_CASES raises it (the benchmark command runs a million).

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/budget.h"
#include "engine/catalogues.h"
#include "engine/precision.h"
#include "settings/inputs_table.h"

namespace vantrel {
namespace {

struct Project {
    TProjectInputs in;
    TCalcSettings set;
    TCalcState st;
};

struct Outcome {
    TCalcState st;
    TBudgetResult result;
};

Outcome Plan(const Project& p, TFitMethod method) {
    Outcome o{p.st, {}};
    o.result = RecalculateBudget(p.in, p.set, o.st, {}, method);
    return o;
}

// Bit-for-bit comparison, NaN patterns and signed zeros included.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string Differences(const Outcome& a, const Outcome& b) {
    std::ostringstream out;
    out.precision(17);
#define VANTREL_FIELD(f)                                                                           \
    if (!SameBits(a.st.f, b.st.f))                                                                 \
        out << " " #f " " << a.st.f << " vs " << b.st.f;
    VANTREL_FIELD(Capacity)
    VANTREL_FIELD(VTSStorage)
    VANTREL_FIELD(StaticMenuStorage)
    VANTREL_FIELD(MotionMenuStorage)
    VANTREL_FIELD(AudioStorage)
    VANTREL_FIELD(AudioSeconds)
    VANTREL_FIELD(VideoSeconds)
    VANTREL_FIELD(AudioBytesPerSecond)
    VANTREL_FIELD(VideoSpace)
    VANTREL_FIELD(PredictedUsage)
    VANTREL_FIELD(VideoBitrate)
    VANTREL_FIELD(SafetyFraction)
    VANTREL_FIELD(SubtitleStorage)
    VANTREL_FIELD(NonVideoStorage)
    VANTREL_FIELD(SlideStorage)
    VANTREL_FIELD(MaxVideoBitrate)
    VANTREL_FIELD(RecommendedBitrate)
    VANTREL_FIELD(SafetyReserve)
    VANTREL_FIELD(BitrateStep)
    VANTREL_FIELD(BitsPerKilobit)
    VANTREL_FIELD(MultiplexFraction)
    VANTREL_FIELD(TunerVideoBytes)
    VANTREL_FIELD(TunerUsage)
#undef VANTREL_FIELD
    if (a.result.Outcome != b.result.Outcome)
        out << " Outcome " << static_cast<int>(a.result.Outcome) << " vs "
            << static_cast<int>(b.result.Outcome);
    if (a.result.SubtitleStreamCount != b.result.SubtitleStreamCount)
        out << " SubtitleStreamCount";
    if (!SameBits(a.result.MultiplexAllowance, b.result.MultiplexAllowance))
        out << " MultiplexAllowance " << a.result.MultiplexAllowance << " vs "
            << b.result.MultiplexAllowance;
    if (!SameBits(a.result.RecommendedVideoBytes, b.result.RecommendedVideoBytes))
        out << " RecommendedVideoBytes";
    // Every field is listed above; a new one must be added there as well.
    static_assert(sizeof(TCalcState) == 23 * sizeof(double));
    return out.str();
}

std::string Describe(const Project& p) {
    std::ostringstream out;
    out.precision(17);
    out << "capacity " << p.st.Capacity << ", mux " << p.st.MultiplexFraction << ", safety "
        << p.st.SafetyFraction << ", slides " << p.st.SlideStorage << ", audio " << p.in.AudioKBR
        << " kbit/s " << p.in.AudioTimeHours << ":" << p.in.AudioTimeMinutes << ":"
        << p.in.AudioTimeSeconds << ", video " << p.in.VideoTimeHours << ":"
        << p.in.VideoTimeMinutes << ":" << p.in.VideoTimeSeconds << ", vts " << p.in.VTSCount
        << ", menus " << p.in.MenuCount << "+" << p.in.MenuTransitionCount << ", motion "
        << p.in.MotionMenuMinutes << ":" << p.in.MotionMenuSeconds << ", subtitles "
        << p.in.SubtitleCount << "/" << p.in.SubtitleStreamCount << ", dvd-rom " << p.in.DVDRomData
        << ", kilobit " << p.set.KilobitSize << ", word " << p.set.WordAlign;
    return out.str();
}

// Random projects inside the controls' limits, weighted towards what users
// enter (whole-hour videos, audio as long as the video, preset rates), with
// a share of short videos next to long audio, where the fit runs longest.
class ProjectGenerator {
public:
    explicit ProjectGenerator(std::uint64_t seed) : rng_(seed) {}

    Project Next() {
        Project p;
        TProjectInputs& in = p.in;
        TCalcSettings& set = p.set;
        TCalcState& st = p.st;

        set.KilobitSize = Int(0, 1);
        set.WordAlign = Int(0, 1) == 1;
        if (Chance(0.3)) {
            set.FirstVTSAllowance = Int(0, 2000);
            set.SecondVTSAllowance = Int(0, 1000);
            set.MotionMenuAllowance = Int(0, 100000000);
            set.StaticMenuAllowance = Int(0, 1000000);
            set.MenuTransitionStorage = Int(0, 2000000);
            set.SlideAllowance = Int(0, 1000000);
            set.SubtitleAllowance = Int(0, 20000);
        }

        if (Chance(0.6)) {
            const int index = Int(1, UserDefinedTarget - 1);
            st.Capacity = TargetCapacity(index, 0);
        } else if (Chance(0.5)) {
            st.Capacity = Int(1, 20000) * 1000000.0; // a size in whole megabytes
        } else {
            st.Capacity = Real(1.0, 2e10);
        }
        st.MultiplexFraction =
            static_cast<double>(static_cast<Ext>(Int(0, 1500)) / 100 / 100); // 0 to 15 %

        in.SafetyFactor = Stepped("SafetyFactor");
        ApplySafetyFactor(in, st);

        in.AudioKBR = Chance(0.7)   ? AudioCatalogue[Int(0, AudioPresetCount - 1)].Rate
                      : Chance(0.5) ? Stepped("AudioKBR")
                                    : Real(0, Limits("AudioKBR").Maximum);
        in.VTSCount = Chance(0.7) ? Int(0, 3) : Whole("VTSCount");
        in.MenuCount = Chance(0.7) ? Int(0, 5) : Whole("MenuCount");
        in.MenuTransitionCount = Chance(0.8) ? 0 : Whole("MenuTransitionCount");
        if (Chance(0.2)) {
            in.MotionMenuMinutes = Whole("MotionMenuMinutes");
            in.MotionMenuSeconds = Whole("MotionMenuSeconds");
        }
        if (Chance(0.3)) {
            in.SubtitleCount = Whole("SubtitleCount");
            in.SubtitleStreamCount = Whole("SubtitleStreamCount");
        }
        if (Chance(0.2)) {
            in.SlideCount = Whole("SlideCount");
            in.SlideDuration = Whole("SlideDuration");
            in.SlideDuration = UpdateSlideStorage(in, set, st, Chance(0.5));
        }
        if (Chance(0.2))
            in.DVDRomData = Chance(0.5) ? Int(0, 8000) : Real(0, 8000);

        if (Chance(0.15)) {
            // Short video next to long audio: the longest fits.
            in.VideoTimeHours = 0;
            in.VideoTimeMinutes = Int(0, 2);
            in.VideoTimeSeconds = Whole("VideoTimeSeconds");
            in.AudioTimeHours = Whole("AudioTimeHours");
            in.AudioTimeMinutes = Whole("AudioTimeMinutes");
            in.AudioTimeSeconds = Whole("AudioTimeSeconds");
        } else {
            in.VideoTimeHours = Chance(0.7) ? Int(0, 3) : Whole("VideoTimeHours");
            in.VideoTimeMinutes = Chance(0.5) ? 0 : Whole("VideoTimeMinutes");
            in.VideoTimeSeconds = Chance(0.5) ? 0 : Whole("VideoTimeSeconds");
            if (Chance(0.7)) {
                in.AudioTimeHours = in.VideoTimeHours;
                in.AudioTimeMinutes = in.VideoTimeMinutes;
                in.AudioTimeSeconds = in.VideoTimeSeconds;
            } else {
                in.AudioTimeHours = Whole("AudioTimeHours");
                in.AudioTimeMinutes = Whole("AudioTimeMinutes");
                in.AudioTimeSeconds = Whole("AudioTimeSeconds");
            }
        }
        return p;
    }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // A value of an input within the main window's limits: whole, or in the
    // input's steps.
    static constexpr const settings::TSpinLimits& Limits(std::string_view input) {
        return settings::InputLimits(input);
    }
    int Whole(std::string_view input) {
        return Int(static_cast<int>(Limits(input).Minimum),
                   static_cast<int>(Limits(input).Maximum));
    }
    double Stepped(std::string_view input) {
        const settings::TSpinLimits& l = Limits(input);
        return Int(0, static_cast<int>(std::lround((l.Maximum - l.Minimum) / l.Increment))) *
                   l.Increment +
               l.Minimum;
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }

private:
    std::mt19937_64 rng_;
};

long CaseCount() {
    if (const char* n = std::getenv("VANTREL_FIT_CASES")) {
        const long v = std::strtol(n, nullptr, 10);
        if (v > 0)
            return v;
    }
    return 20000;
}

TEST(DirectFit, MatchesSteppingOnRandomProjects) {
    ProjectGenerator gen(20261216);
    const long count = CaseCount();
    long fitted = 0, noFit = 0, faults = 0, mismatches = 0;
    for (long i = 0; i < count; ++i) {
        const Project p = gen.Next();
        const Outcome direct = Plan(p, TFitMethod::Direct);
        const Outcome stepping = Plan(p, TFitMethod::Stepping);
        const std::string diff = Differences(direct, stepping);
        if (!diff.empty() && ++mismatches <= 10)
            ADD_FAILURE() << "case " << i << " (" << Describe(p) << "):" << diff;
        switch (stepping.result.Outcome) {
        case TBudgetOutcome::Fitted:
            ++fitted;
            break;
        case TBudgetOutcome::NoFit:
            ++noFit;
            break;
        default:
            ++faults;
            break;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The mix must reach every end of the fit, or the comparison proves little.
    EXPECT_GT(fitted, count / 2);
    EXPECT_GT(noFit, 0);
    std::cout << count << " random projects: " << fitted << " fitted, " << noFit << " no fit, "
              << faults << " faults, " << mismatches << " differences\n";
}

// Next positive double above or below, through the bit pattern.
double Neighbour(double v, std::int64_t by) {
    return std::bit_cast<double>(std::bit_cast<std::int64_t>(v) + by);
}

// Where the fit total lands exactly on the capacity (or within its last bit)
// is where a computed pass count would be off by one. Bisecting the capacity
// with the stepping loop as the judge finds the pair of neighbouring
// capacities between which the fitted rate changes; both must agree.
TEST(DirectFit, MatchesSteppingWhereTheCapacityMeetsTheFitTotal) {
    ProjectGenerator gen(7);
    int boundaries = 0;
    for (int i = 0; i < 400; ++i) {
        Project p = gen.Next();
        const Outcome at = Plan(p, TFitMethod::Stepping);
        if (at.result.Outcome != TBudgetOutcome::Fitted || at.st.RecommendedBitrate <= 0)
            continue;
        const double rate = at.st.RecommendedBitrate;
        const auto reaches = [&](double capacity) {
            Project q = p;
            q.st.Capacity = capacity;
            const Outcome o = Plan(q, TFitMethod::Stepping);
            return o.result.Outcome == TBudgetOutcome::Fitted && o.st.RecommendedBitrate >= rate;
        };
        std::int64_t hi = std::bit_cast<std::int64_t>(p.st.Capacity);
        std::int64_t lo = std::bit_cast<std::int64_t>(p.st.Capacity / 4);
        if (reaches(std::bit_cast<double>(lo)))
            continue;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (reaches(std::bit_cast<double>(mid)) ? hi : lo) = mid;
        }
        ++boundaries;
        for (std::int64_t by : {-1, 0, 1}) {
            Project q = p;
            q.st.Capacity = Neighbour(std::bit_cast<double>(hi), by);
            const std::string diff =
                Differences(Plan(q, TFitMethod::Direct), Plan(q, TFitMethod::Stepping));
            EXPECT_TRUE(diff.empty()) << Describe(q) << ":" << diff;
        }
    }
    EXPECT_GT(boundaries, 100);
}

// Fixed cases at the ends of the range: the ceiling, the first and the last
// pass, a fit that runs down to no rate at all, and either step and kilobit.
TEST(DirectFit, MatchesSteppingAtTheEndsOfTheRange) {
    struct Case {
        double capacity;
        double audioKbr;
        int audioHours;
        int videoSeconds;
        double mux;
        bool word;
        int kilobit;
    };
    const Case cases[] = {
        {4700000000.0, 192, 2, 7200, 0.015, false, 0}, // the base project
        {4700000000.0, 192, 2, 7200, 0.015, true, 1},
        {4700000000.0, 192, 0, 600, 0.015, false, 0},         // starts at the ceiling and fits
        {86400.0 * 1000 + 5000000, 8, 24, 1, 0.15, false, 0}, // longest fit
        {86400.0 * 1000 + 5000000, 8, 24, 1, 0.15, true, 1},
        {86400.0 * 1000, 8, 24, 1, 0.15, false, 0},  // runs down to no rate
        {86400.0 * 1000 + 1, 8, 24, 1, 0, false, 0}, // no multiplex
        {681574400, 1536, 2, 7200, 0.015, false, 0}, // no fit before the loop
        {1e-300, 0, 0, 1, 0, false, 0},              // a capacity with no room at all
    };
    for (const Case& c : cases) {
        Project p;
        p.st.Capacity = c.capacity;
        p.st.MultiplexFraction = c.mux;
        p.in.AudioKBR = c.audioKbr;
        p.in.AudioTimeHours = c.audioHours;
        p.in.VideoTimeSeconds = c.videoSeconds;
        p.set.WordAlign = c.word;
        p.set.KilobitSize = c.kilobit;
        const std::string diff =
            Differences(Plan(p, TFitMethod::Direct), Plan(p, TFitMethod::Stepping));
        EXPECT_TRUE(diff.empty()) << Describe(p) << ":" << diff;
    }
}

} // namespace
} // namespace vantrel
