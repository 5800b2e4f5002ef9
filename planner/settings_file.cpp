/*
 * Reads the "Default" section of a settings file into a map of lower-case keys and carries each
 * recognised value over into TCalcSettings. ReadSection does the text work, ReadNumber and
 * ReadIndex turn text into numbers, and Held brings a number into its range. ReadSettingsFile
 * joins them and writes straight into the caller's settings, so a missing key keeps what was there
 * before the call. The order of the audio steps matters, since the list index, the text and the
 * rate can each change AudioBitRate.
 */
#include "planner/settings_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>

#include "engine/catalogues.h"
#include "planner/parse.h"

namespace vantrel::plan {

namespace {

constexpr std::size_t MaxValueLength = 2047;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Removes leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view text) {
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    while (!text.empty() && !keep(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && !keep(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The keys of section "Default" (names in lower case), first occurrence
// winning, values without the one pair of quotes the writer may add.
std::map<std::string, std::string> ReadSection(std::istream& file) {
    std::map<std::string, std::string> keys;
    // False at the start, so keys ahead of the first section header are skipped.
    bool inDefault = false;
    bool seenDefault = false;
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == ';') {
            continue;
        }
        if (text.front() == '[') {
            // Without a closing bracket, close is npos and substr takes the rest of the line, so
            // "[Default" still names the section.
            const std::size_t close = text.find(']');
            const std::string name = Lower(Trimmed(text.substr(1, close - 1)));
            // Only the first section of that name counts.
            inDefault = name == "default" && !seenDefault;
            seenDefault = seenDefault || inDefault;
            continue;
        }
        const std::size_t eq = text.find('=');
        if (!inDefault || eq == std::string_view::npos) {
            continue;
        }
        const std::string key = Lower(Trimmed(text.substr(0, eq)));
        std::string_view value = Trimmed(text.substr(eq + 1));
        // The length test keeps a lone quote from being taken as both ends of a pair. Blanks
        // inside the quotes survive here.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // emplace leaves an existing entry alone, which is what makes the first occurrence win.
        keys.emplace(key, std::string(value.substr(0, MaxValueLength)));
    }
    return keys;
}

// Succeeds only when the whole text is one finite number: "12 kb" stops early and gives nothing.
// from_chars takes no leading plus, hence its removal, and ignores the locale, so the decimal
// point is ".". The letter test turns away "inf" and "nan".
std::optional<double> ReadNumber(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() ||
        !std::isfinite(value) || std::isalpha(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    return value;
}

// Unlike ReadNumber this has no failure result: empty text, "1.5" and a number too large for int
// all give 0.
int ReadIndex(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return 0;
    }
    return value;
}

// Clamps first, then rounds to the given decimals: 3.14159 with 0, 15 and 2 becomes 314.159, 314,
// then 3.14, while 20 becomes 15.
double Held(double value, double low, double high, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(std::clamp(value, low, high) * scale) / scale;
}

} // namespace

void ReadSettingsFile(const std::string& path, TCalcSettings& s) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw TUsageError("--settings: cannot read \"" + path + "\"");
    }
    const std::map<std::string, std::string> keys = ReadSection(file);
    const auto find = [&](std::string_view key) -> const std::string* {
        const auto it = keys.find(Lower(key));
        return it == keys.end() ? nullptr : &it->second;
    };
    const auto number = [&](std::string_view key) -> std::optional<double> {
        const std::string* text = find(key);
        return text ? ReadNumber(*text) : std::nullopt;
    };
    // An empty result means the key is absent; a key that is present but unreadable gives 0, so
    // the two cases act differently below.
    const auto index = [&](std::string_view key) -> std::optional<int> {
        const std::string* text = find(key);
        return text ? std::optional<int>(ReadIndex(*text)) : std::nullopt;
    };

    // No version counts as 0 and restoring goes on; only a negative one, such as -1, stops before
    // any setting changes.
    const std::optional<int> version = index("FormVersion");
    if (version.value_or(0) < 0) {
        return;
    }

    // The allowances are plain numeric edits without limits.
    for (const auto& [key, field] : {
             std::pair{"FirstVTSAllowance_Value", &TCalcSettings::FirstVTSAllowance},
             std::pair{"SecondVTSAllowance_Value", &TCalcSettings::SecondVTSAllowance},
             std::pair{"MotionMenuAllowance_Value", &TCalcSettings::MotionMenuAllowance},
             std::pair{"StaticMenuAllowance_Value", &TCalcSettings::StaticMenuAllowance},
             std::pair{"MenuTransitionStorage_Value", &TCalcSettings::MenuTransitionStorage},
             std::pair{"SlideAllowance_Value", &TCalcSettings::SlideAllowance},
         }) {
        if (const auto v = number(key)) {
            s.*field = *v;
        }
    }
    if (const auto v = number("DefaultMenuCount_Value")) {
        s.DefaultMenuCount = static_cast<int>(Held(*v, 0, 255, 0));
    }
    if (const auto v = number("DefaultSafetyFactor_Value")) {
        s.DefaultSafetyFactor = Held(*v, 0, 15, 2);
    }
    // The list's index is set before its text, so a stored text wins; an
    // index alone shows its entry's text.
    if (const auto i = index("AudioBitRate_ItemIndex")) {
        if (*i >= 0 && *i < AudioPresetCount) {
            s.AudioBitRate = AudioCatalogue[static_cast<std::size_t>(*i)].Text;
        }
    }
    if (const std::string* text = find("AudioBitRate_Text")) {
        s.AudioBitRate = std::string(Trimmed(*text));
    }
    // Must follow the two audio text steps, because the rewrite works on the text they leave. The
    // comparison is with the rate held before this file was read: coming from 192, a stored 448
    // rewrites the text, a stored 192 leaves it alone.
    if (const auto v = number("AudioKBR_Value")) {
        const double rate = Held(*v, 0, 1536, 0);
        // The rate box rewrites the audio text when its shown rate changes.
        if (std::round(rate) != std::round(s.AudioKBR)) {
            s.AudioBitRate = RewriteAudioText(rate, s.AudioBitRate);
        }
        s.AudioKBR = rate;
    }
    if (const auto i = index("QualityReference_ItemIndex")) {
        s.QualityReference = std::clamp(*i, -1, 1);
    }
    if (const auto v = number("QualityIndex_Value")) {
        s.QualityIndex = static_cast<int>(Held(*v, 1500, 9800, 0));
    }
    if (const auto i = index("KilobitSize_ItemIndex")) {
        s.KilobitSize = std::clamp(*i, -1, 1);
    }
    if (const std::string* text = find("WordAlign_Checked")) {
        const std::string word = Lower(Trimmed(*text));
        // Other words, "1" among them, leave the setting as it was.
        if (word == "true" || word == "false") {
            s.WordAlign = word == "true";
        }
    }
    if (const auto v = number("MultiplexOverhead_Value")) {
        s.MultiplexOverhead = Held(*v, 0, 15, 2);
    }
}

} // namespace vantrel::plan
