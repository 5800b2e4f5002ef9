#include "engine/catalogues.h"

#include <algorithm>
#include <cctype>

#include <string>

#include "engine/fine_tune.h"
#include "engine/precision.h"

namespace vantrel {

namespace {

// Short aliases that keep the rows of the target table readable.
constexpr TTargetGroup D = TTargetGroup::D;
constexpr TTargetGroup O = TTargetGroup::O;

// Last index of the disc targets; their selection applies the disc defaults.
constexpr int LastDiscTarget = 14;

// Longest tail kept when the leading number of an audio text is rewritten.
constexpr std::size_t AudioTailLimit = 255;

} // namespace

// The item texts are shown to the user as they are, odd spellings and double
// blanks included; the capacities are exact whole numbers of bytes.
const std::array<TTargetEntry, TargetCount> TargetCatalogue = {{
    {"--- Select ---", 0.0, D},
    {"DVD-5  (4.700 Gb) (SS/SL)", 4700000000.0, D},
    {"DVD-9  (8.540 Gb) (SS/DL)", 8539996160.0, D},
    {"DVD-10 (9.400 Gb) (DS/SL)", 9400000000.0, D},
    {"DVD-14 (13.242 Gb) (DS/ML)", 13239996160.0, D},
    {"DVD-18 (17.084 Gb) (DS/DL)", 17079992320.0, D},
    {"DVD+R, +RW (SS/SL) (4.700 Gb)", 4700000000.0, D},
    {"DVD-R, -RW (SS/SL) (4.700 Gb)", 4700000000.0, D},
    {"DVD+R, +RW (SS/DL) (8.54 Gb)", 8539996160.0, D},
    {"DVD-R, -RW (SS/DL) (8.54 Gb)", 8539996160.0, D},
    {"DVD-R  (3.950 Gb)", 3950000000.0, D},
    {"DVD-RAM (2.580 Gb)", 2580000000.0, D},
    {"CD-R (650 Mb) - 74 Mins", 650.0 * 1048576.0, D},
    {"CD-R (652 Mb) - 74 Mins + Overburn", 652.0 * 1048576.0, D},
    {"CD-R (700 Mb) - 80 Mins", 700.0 * 1048576.0, D},
    {"CD-R (702 Mb) - 80 Mins + Overburn", 702.0 * 1048576.0, O},
    {"CD-R (790 Mb) - 90 Mins", 790.0 * 1048576.0, O},
    {"  500 MB", 500.0 * 1048576.0, O},
    {"1,000 MB", 1000.0 * 1048576.0, O},
    {"1,500 MB", 1500.0 * 1048576.0, O},
    {"2,000 MB", 2000.0 * 1048576.0, O},
    {"2,500 MB", 2500.0 * 1048576.0, O},
    {"3,000 MB", 3000.0 * 1048576.0, O},
    {"3,500 MB", 3500.0 * 1048576.0, O},
    {"4,000 MB", 4000.0 * 1048576.0, O},
    {"0.5 GB", 0.5 * 1073741824.0, O},
    {"1.0 GB", 1.0 * 1073741824.0, O},
    {"1.5 GB", 1.5 * 1073741824.0, O},
    {"2.0 GB", 2.0 * 1073741824.0, O},
    {"2.5 GB", 2.5 * 1073741824.0, O},
    {"3.0 GB", 3.0 * 1073741824.0, O},
    {"3.5 GB", 3.5 * 1073741824.0, O},
    {"4.0 GB", 4.0 * 1073741824.0, O},
    {"One Thousand Million Bytes", 1000000000.0, O},
    {"One Thousand Five Hundred Million Bytes", 1500000000.0, O},
    {"Two Thousand Million Bytes", 2000000000.0, O},
    {"Two Thousand Five Hundred Million Bytes", 2500000000.0, O},
    {"Three Thousand Million Bytes", 3000000000.0, O},
    {"Three Thousand Five Hundred Million Bytes", 3500000000.0, O},
    {"Four Thousand Million Bytes", 4000000000.0, O},
    {"1 VOB", 1.0 * 1073565696.0, O},
    {"2 VOBs", 2.0 * 1073565696.0, O},
    {"3 VOBs", 3.0 * 1073565696.0, O},
    {"4 VOBs", 4.0 * 1073565696.0, O},
    {"User-Defined Capacity", 0.0, O},
}};

// Keep the order: constants such as Dolby51 = 10 pick entries by position, and entry 0 is the text
// used when a target brings no audio. AudioPresetIndex compares whole texts, so an edited text no
// longer matches one saved earlier in the settings.
const std::array<TAudioEntry, AudioPresetCount> AudioCatalogue = {{
    {"0 Kb/s - No audio", 0},
    {"32 Kb/s - Min for MPEG2", 32},
    {"64 Kb/s - Mono", 64},
    {"96 Kb/s - Stereo low quality", 96},
    {"128 Kb/s - Stereo CD quality", 128},
    {"160 Kb/s - Stereo v.g. quality", 160},
    {"192 Kb/s - Dolby 1.0", 192},
    {"224 Kb/s - Dolby 2.0", 224},
    {"288 Kb/s - Dolby 2.1 or 3.0", 288},
    {"384 Kb/s - Dolby 3.1 or 2.2", 384},
    {"448 Kb/s - Dolby 5.1", 448},
    {"768 Kb/s - DTS Surround", 768},
    {"1536 Kb/s - PCM Audio", 1536},
}};

// The user-defined entry must be handled before the table lookup, because its row holds 0 and not
// the value entered.
double TargetCapacity(int index, double calculatorValue) {
    if (index == UserDefinedTarget) {
        return calculatorValue;
    }
    // Nothing selected (-1) reads as "--- Select ---", whose capacity is 0.
    if (index < 0 || index >= TargetCount) {
        return 0.0;
    }
    return TargetCatalogue[static_cast<std::size_t>(index)].Capacity;
}

std::string_view TargetText(int index) {
    const bool listed = index >= 0 && index < TargetCount;
    return TargetCatalogue[listed ? static_cast<std::size_t>(index) : 0].Text;
}

namespace {

// Two entries were spelt so once; scripts and batch files may still name them so.
struct TFormerTargetText {
    int Index;
    std::string_view Text;
    std::string_view Misspelling; // in lower case
};
constexpr TFormerTargetText FormerTargetTexts[] = {
    {34, "One Thousannd Five Hundred Million Bytes", "thousannd"},
    {35, "Two Thosand Million Bytes", "thosand"},
};

bool ContainsFolded(std::string_view text, std::string_view lowerWord) {
    const auto hit = std::search(
        text.begin(), text.end(), lowerWord.begin(), lowerWord.end(),
        [](char t, char w) { return std::tolower(static_cast<unsigned char>(t)) == w; });
    return hit != text.end();
}

} // namespace

std::vector<std::string_view> TargetTextsToMatch(std::string_view given) {
    std::vector<std::string_view> texts;
    for (const TTargetEntry& e : TargetCatalogue) {
        texts.push_back(e.Text);
    }
    const bool former = std::any_of(
        std::begin(FormerTargetTexts), std::end(FormerTargetTexts),
        [&](const TFormerTargetText& f) { return ContainsFolded(given, f.Misspelling); });
    if (former) {
        for (const TFormerTargetText& f : FormerTargetTexts) {
            texts[static_cast<std::size_t>(f.Index)] = f.Text;
        }
    }
    return texts;
}

// Decides by index alone and does not read the Group column, so moving a row across the limit
// means changing both. Index 14 gives D and index 15 gives O, as in the table.
TTargetGroup TargetGroup(int index) {
    return index <= LastDiscTarget ? TTargetGroup::D : TTargetGroup::O;
}

TTargetDefaults TargetDefaults(int index, const TCalcSettings& settings) {
    // Zeroing the record first supplies group O's values: margin, menus and title sets 0, and
    // SetsMultiplex false.
    TTargetDefaults d{};
    if (TargetGroup(index) == TTargetGroup::D) {
        d.SafetyFactor = settings.DefaultSafetyFactor;
        d.MenuCount = settings.DefaultMenuCount;
        d.VTSCount = 1;
        d.SetsMultiplex = true;
        // The division runs in extended precision and is rounded once on storing: 1.5 percent
        // becomes 0.015.
        d.MultiplexFraction =
            static_cast<double>(static_cast<Ext>(settings.MultiplexOverhead) / 100);
    }
    // Group O starts from nothing: no margin, no menus, no title sets.

    if (index >= 1) {
        d.AudioFromSettings = true;
        d.AudioText = settings.AudioBitRate;
        // Gives -1 when the saved text is not a preset. The rate is copied separately from the
        // settings, so such a custom entry still keeps its figure.
        d.AudioIndex = AudioPresetIndex(settings.AudioBitRate);
        d.AudioKBR = settings.AudioKBR;
    } else {
        d.AudioFromSettings = false;
        d.AudioText = std::string(AudioCatalogue[0].Text);
        d.AudioIndex = 0;
        d.AudioKBR = 0;
    }
    return d;
}

TChangedDefaults ChangedDefaults(const TTargetDefaults& before, const TTargetDefaults& after) {
    return {.SafetyFactor = before.SafetyFactor != after.SafetyFactor,
            .MenuCount = before.MenuCount != after.MenuCount,
            .Multiplex = before.SetsMultiplex != after.SetsMultiplex ||
                         before.MultiplexFraction != after.MultiplexFraction,
            .Audio = before.AudioText != after.AudioText || before.AudioKBR != after.AudioKBR};
}

void ApplyTargetMultiplex(const TTargetDefaults& defaults, TCalcState& state) {
    if (defaults.SetsMultiplex) {
        state.MultiplexFraction = defaults.MultiplexFraction;
    }
}

double AudioPresetRate(int index) {
    if (index < 0 || index >= AudioPresetCount) {
        return 0.0;
    }
    return AudioCatalogue[static_cast<std::size_t>(index)].Rate;
}

// Exact comparison, blanks and case included; the first match wins.
int AudioPresetIndex(std::string_view text) {
    for (int i = 0; i < AudioPresetCount; ++i) {
        if (AudioCatalogue[static_cast<std::size_t>(i)].Text == text) {
            return i;
        }
    }
    return -1;
}

std::string RewriteAudioText(double audioKBR, std::string_view text) {
    std::string result = std::to_string(TruncRate(audioKBR));
    const std::size_t blank = text.find(' ');
    // With no blank there is no number to split off, so the whole text stays: 400 and "abc" give
    // "400abc".
    if (blank == std::string_view::npos) {
        result += text;
        return result;
    }
    // Count characters, not bytes, so a tail is never cut inside one.
    std::size_t end = blank;
    std::size_t chars = 0;
    while (end < text.size()) {
        const auto byte = static_cast<unsigned char>(text[end]);
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. The limit is tested
        // only at the start of a character, so the 255th one keeps its remaining bytes.
        if ((byte & 0xC0) != 0x80) {
            if (chars == AudioTailLimit) {
                break;
            }
            ++chars;
        }
        ++end;
    }
    // The blank itself belongs to the tail, and counts as the first of its characters.
    result += text.substr(blank, end - blank);
    return result;
}

} // namespace vantrel
