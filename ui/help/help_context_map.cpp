#include "ui/help/help_context_map.h"

#include <algorithm>

#include "ui/help/context_hash.h"

namespace vantrel::ui {

namespace {

// Shifting an unsigned copy gives the same bytes on every machine, for negative hashes too:
// 0x01020304 is written as 04 03 02 01.
void PutLe32(QByteArray& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes are there. The step through unsigned char matters: a plain
// char of 0x80 or more may be negative and would set all the higher bits.
std::int32_t GetLe32(const QByteArray& in, qsizetype at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

} // namespace

THelpContextMap::THelpContextMap(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("HelpContextMap1"));
}

// Old contents go first, so rejected data leaves the map empty and not on its former entries. A
// block with a count of 0 is accepted as an empty map.
bool THelpContextMap::setFileData(const QByteArray& data) {
    data_.clear();
    entries_.clear();
    if (data.size() < 4)
        return false;
    const std::int32_t count = GetLe32(data, 0);
    // The count covers the entries but not itself: two entries make 20 bytes with a count of 16.
    // The exact match and the multiple of 8 keep the loop below from reading past the end.
    if (count < 0 || count % 8 != 0 || count != data.size() - 4)
        return false;
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;
    for (qsizetype at = 4; at < data.size(); at += 8)
        entries.emplace_back(GetLe32(data, at), GetLe32(data, at + 4));
    // The lookup is a binary search, so the order is part of the form.
    const auto byHash = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Hashes compare as signed numbers here, in Lookup and in Build, so negative ones come first;
    // the three must agree. Equal neighbours pass.
    if (!std::is_sorted(entries.begin(), entries.end(), byHash))
        return false;
    data_ = data;
    entries_ = std::move(entries);
    return true;
}

// Returns 0 for an unknown key, so 0 is no use as a topic number. Letter case does not matter:
// "AB" and "ab" both hash to 17 * 43 + 18 = 749.
std::int32_t THelpContextMap::Lookup(std::string_view key) const {
    const std::int32_t hash = ContextHash(key);
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), hash,
                         [](const auto& entry, std::int32_t h) { return entry.first < h; });
    // lower_bound stops at the first entry not below the hash, which may be a larger one or the
    // end, so both are checked. Of several equal hashes the first counts.
    return it != entries_.end() && it->first == hash ? it->second : 0;
}

std::int32_t THelpContextMap::Lookup(const QString& key) const {
    // The hash works on single bytes, so the key is reduced to Latin-1. The array has to live
    // until the lookup returns, as the string_view only points into it.
    const QByteArray latin = key.toLatin1();
    return Lookup(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

// Writes the form that setFileData accepts. One name gives 12 bytes, a count of 8 and one entry;
// an empty list gives just the count of 0.
QByteArray THelpContextMap::Build(const std::vector<TContextName>& names) {
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;
    entries.reserve(names.size());
    for (const TContextName& n : names)
        entries.emplace_back(ContextHash(n.Name), n.Context);
    // Callers may list names in any order. Two names with the same hash both stay in, and Lookup
    // can then reach only one of them.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray out;
    PutLe32(out, static_cast<std::int32_t>(entries.size() * 8));
    for (const auto& [hash, context] : entries) {
        PutLe32(out, hash);
        PutLe32(out, context);
    }
    return out;
}

const std::vector<TContextName>& VantrelContextNames() {
    // Each number is one topic of the help file; the three size boxes of the
    // fine-tune window share theirs.
    static const std::vector<TContextName> names = {
        {"Form1.HelpContents", 1},
        {"Form1.HelpWhatIsThis", 2},
        // Main window: the target and the project.
        {"Form1.DiscType", 10},
        {"Form1.DiskSizeCalculatorBtn", 20},
        {"Form1.AudioBitRate", 30},
        {"Form1.AudioKBR", 40},
        {"Form1.VTSCount", 50},
        {"Form1.MotionMenuMinutes", 60},
        {"Form1.MotionMenuSeconds", 70},
        {"Form1.MenuCount", 80},
        {"Form1.MenuTransitionCount", 90},
        {"Form1.SubtitleCount", 100},
        {"Form1.SubtitleStreamCount", 110},
        {"Form1.SlideCount", 120},
        {"Form1.SlideDuration", 130},
        {"Form1.SafetyFactor", 140},
        {"Form1.DVDRomData", 150},
        {"Form1.VideoTimeHours", 160},
        {"Form1.VideoTimeMinutes", 170},
        {"Form1.VideoTimeSeconds", 180},
        {"Form1.AudioTimeHours", 190},
        {"Form1.AudioTimeMinutes", 200},
        {"Form1.AudioTimeSeconds", 210},
        {"Form1.EncodeType", 220},
        // Main window: the results.
        {"Form1.SEdit1", 230},
        {"Form1.SEdit4", 240},
        {"Form1.PULabel", 250},
        {"Form1.SEdit5", 260},
        {"Form1.SEdit3", 270},
        {"Form1.StaticText1", 280},
        {"Form1.ConstantBitrate", 290},
        {"Form1.VBRPanel", 300},
        {"Form1.MinimumBitrate", 310},
        {"Form1.AverageBitrate", 320},
        {"Form1.MaximumBitrate", 330},
        {"Form1.Gauge1", 340},
        // Main window: the buttons.
        {"Form1.Settings", 350},
        {"Form1.ResetBtn", 360},
        {"Form1.ToggleKilobitSize", 370},
        {"Form1.ToggleByteWordAlignment", 380},
        {"Form1.TunerBtn", 390},
        {"SettingsForm", 400},
        {"Form1.HelpButton", 410},
        {"Form1.CalculateBtn", 420},
        {"Form1.About1", 430},
        // Settings window values.
        {"SettingsForm.FirstVTSAllowance", 440},
        {"SettingsForm.SecondVTSAllowance", 450},
        {"SettingsForm.MotionMenuAllowance", 460},
        {"SettingsForm.StaticMenuAllowance", 470},
        {"SettingsForm.MenuTransitionStorage", 480},
        {"SettingsForm.SlideAllowance", 490},
        {"SettingsForm.SubtitleAllowance", 500},
        {"SettingsForm.KilobitSize", 510},
        {"SettingsForm.WordAlign", 520},
        {"SettingsForm.AudioBitRate", 530},
        {"SettingsForm.AudioKBR", 540},
        {"SettingsForm.DefaultMenuCount", 550},
        {"SettingsForm.DefaultSafetyFactor", 560},
        {"SettingsForm.MultiplexOverhead", 570},
        {"SettingsForm.QualityReference", 580},
        {"SettingsForm.QualityIndex", 590},
        {"SettingsForm.DefaultsBtn", 600},
        {"SettingsForm.OKBtn", 610},
        // Fine-tune window.
        {"TunerForm", 620},
        {"TunerForm.VideoBitRate", 630},
        {"TunerForm.ConstantBitRate", 640},
        {"TunerForm.MinimumBitRate", 650},
        {"TunerForm.MaximumBitRate", 660},
        {"TunerForm.VideoBytes", 670},
        {"TunerForm.VideoKBytes", 670},
        {"TunerForm.VideoMBytes", 670},
        {"TunerForm.CVButton", 680},
        // The capacity calculator, and the quality and recording-mode scale.
        {"CalculatorDialog", 690},
        {"Form1.Label16", 700},
        {"Form1.Label17", 710},
        {"Form1.Label18", 720},
        {"Form1.Label19", 730},
        {"Form1.Label28", 740},
        {"Form1.Label20", 750},
        {"Form1.Label21", 760},
        {"Form1.Label22", 770},
        {"Form1.HQ_Label", 780},
        {"Form1.Label26", 790},
        {"Form1.Label26A", 800},
        {"Form1.SPP_Label", 810},
        {"Form1.LP_Label", 820},
        {"Form1.EP_Label", 830},
        {"Form1.Label30", 840},
        // The disc window: the main window's button, the window, its panel,
        // its table with each column, and what the disc uses.
        {"Form1.DiscBtn", 870},
        {"DiscWindow", 880},
        {"DiscWindow.DiscPanel", 890},
        {"DiscWindow.DiscTitles", 900},
        {"DiscWindow.DiscTitles.Name", 910},
        {"DiscWindow.DiscTitles.Time", 920},
        {"DiscWindow.DiscTitles.TvSystem", 930},
        {"DiscWindow.DiscTitles.Aspect", 940},
        {"DiscWindow.DiscTitles.Audio", 950},
        {"DiscWindow.DiscTitles.Subtitles", 960},
        {"DiscWindow.DiscTitles.Share", 970},
        {"DiscWindow.DiscTitles.Rate", 980},
        {"DiscWindow.DiscTitles.Vbr", 990},
        {"DiscWindow.DiscTitles.Size", 1000},
        {"DiscWindow.DiscTitles.Quality", 1010},
        {"DiscWindow.DiscTitles.Bound", 1020},
        {"DiscWindow.DiscUsageBox", 1030},
    };
    return names;
}

} // namespace vantrel::ui
