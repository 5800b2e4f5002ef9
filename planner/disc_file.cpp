#include "planner/disc_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/catalogues.h"
#include "engine/media_budget.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "settings/inputs_table.h"

namespace vantrel::plan {

namespace {

using nlohmann::json;

// The names the file gives each choice, read and written.
template <class T, std::size_t N> using TNames = std::array<std::pair<std::string_view, T>, N>;
constexpr TNames<TAudioCodec, 3> CodecNames = {
    {{"ac3", TAudioCodec::Ac3}, {"mp2", TAudioCodec::MpegAudio}, {"lpcm", TAudioCodec::Pcm}}};
constexpr TNames<TMenuKind, 2> MenuKindNames = {
    {{"still", TMenuKind::Still}, {"motion", TMenuKind::Motion}}};
constexpr TNames<TFrameRate, 3> FrameRateNames = {
    {{"pal", TFrameRate::Pal25}, {"ntsc", TFrameRate::Ntsc2997}, {"film", TFrameRate::Film23976}}};
constexpr TNames<TAspect, 2> AspectNames = {
    {{"16:9", TAspect::Wide16x9}, {"4:3", TAspect::Standard4x3}}};

template <class T, std::size_t N> std::string NameOf(const TNames<T, N>& names, T value) {
    for (const auto& [name, v] : names) {
        if (v == value) {
            return std::string(name);
        }
    }
    return std::string(names.front().first);
}

// Reads one file's JSON, naming the file and the key path in every refusal.
class TDiscReader {
public:
    TDiscReader(std::string file, TNotices& notices) : File(std::move(file)), Notices(notices) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw TUsageError(ShownName(File) + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // An object whose keys are all among `keys`.
    void Object(const json& j, const std::string& where,
                std::initializer_list<std::string_view> keys) const {
        if (!j.is_object()) {
            Fail(where, "an object { ... }, not " + Kind(j));
        }
        for (const auto& [key, value] : j.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                std::string known;
                for (std::string_view k : keys) {
                    known += (known.empty() ? "" : ", ") + std::string(k);
                }
                Fail(Key(where, key), "not a key here; the keys are " + known);
            }
        }
    }

    const json& Array(const json& j, const std::string& where) const {
        if (!j.is_array()) {
            Fail(where, "a list [ ... ], not " + Kind(j));
        }
        return j;
    }

    double Number(const json& j, const std::string& where) const {
        if (!j.is_number()) {
            Fail(where, "a number, not " + Kind(j));
        }
        const double v = j.get<double>();
        if (!std::isfinite(v)) {
            Fail(where, "a finite number");
        }
        return v;
    }

    int Whole(const json& j, const std::string& where) const {
        const double v = Number(j, where);
        if (v != std::trunc(v) || std::fabs(v) > std::numeric_limits<int>::max()) {
            Fail(where, ShortNumber(v) + " is not a whole number");
        }
        return static_cast<int>(v);
    }

    std::string Text(const json& j, const std::string& where) const {
        if (!j.is_string()) {
            Fail(where, "a text \"...\", not " + Kind(j));
        }
        return j.get<std::string>();
    }

    bool Flag(const json& j, const std::string& where) const {
        if (!j.is_boolean()) {
            Fail(where, "true or false, not " + Kind(j));
        }
        return j.get<bool>();
    }

    // One of `names`, each standing for a value.
    template <class T, std::size_t N>
    T Choice(const json& j, const std::string& where, const TNames<T, N>& names) const {
        const std::string given = Text(j, where);
        std::string known;
        for (const auto& [name, value] : names) {
            if (given == name) {
                return value;
            }
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        Fail(where, "\"" + ShownName(given) + "\" is not one of " + known);
    }

    static std::string Key(const std::string& where, std::string_view key) {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }
    static std::string Item(const std::string& where, std::size_t i) {
        return where + "[" + std::to_string(i) + "]";
    }

    std::string File;
    TNotices& Notices;

private:
    static std::string Kind(const json& j) {
        switch (j.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::null:
            return "null";
        default:
            return "a number";
        }
    }
};

// Calls `read` with the value of `key` when the object has it.
template <class F> void With(const json& object, std::string_view key, F&& read) {
    const auto it = object.find(key);
    if (it != object.end()) {
        read(*it);
    }
}

TDiscAudio ReadAudio(const TDiscReader& r, const json& j, const std::string& where) {
    r.Object(
        j, where,
        {"codec", "rate", "channels", "sampleRate", "bits", "language", "encodedBytes", "copy"});
    TDiscAudio a;
    With(j, "codec", [&](const json& v) { a.Codec = r.Choice(v, where + ".codec", CodecNames); });
    With(j, "rate", [&](const json& v) { a.Kbps = r.Number(v, where + ".rate"); });
    With(j, "channels", [&](const json& v) { a.Channels = r.Whole(v, where + ".channels"); });
    With(j, "sampleRate", [&](const json& v) { a.SampleRate = r.Whole(v, where + ".sampleRate"); });
    With(j, "bits", [&](const json& v) { a.BitsPerSample = r.Whole(v, where + ".bits"); });
    With(j, "language", [&](const json& v) { a.Language = r.Text(v, where + ".language"); });
    With(j, "encodedBytes",
         [&](const json& v) { a.EncodedBytes = r.Number(v, where + ".encodedBytes"); });
    With(j, "copy", [&](const json& v) { a.Copy = r.Flag(v, where + ".copy"); });
    return a;
}

TDiscMenu ReadMenu(const TDiscReader& r, const json& j, const std::string& where) {
    r.Object(j, where,
             {"kind", "seconds", "buttons", "videoRate", "audioRate", "encodedBytes", "source"});
    TDiscMenu m;
    With(j, "kind", [&](const json& v) { m.Kind = r.Choice(v, where + ".kind", MenuKindNames); });
    With(j, "seconds", [&](const json& v) { m.Seconds = r.Number(v, where + ".seconds"); });
    With(j, "buttons", [&](const json& v) { m.Buttons = r.Flag(v, where + ".buttons"); });
    With(j, "videoRate", [&](const json& v) { m.VideoKbps = r.Number(v, where + ".videoRate"); });
    With(j, "audioRate", [&](const json& v) { m.AudioKbps = r.Number(v, where + ".audioRate"); });
    With(j, "encodedBytes",
         [&](const json& v) { m.EncodedBytes = r.Number(v, where + ".encodedBytes"); });
    With(j, "source", [&](const json& v) { m.Source = r.Text(v, where + ".source"); });
    return m;
}

std::vector<TDiscMenu> ReadMenus(const TDiscReader& r, const json& j, const std::string& where) {
    std::vector<TDiscMenu> menus;
    for (std::size_t i = 0; i < r.Array(j, where).size(); ++i) {
        menus.push_back(ReadMenu(r, j[i], r.Item(where, i)));
    }
    return menus;
}

TDiscTitle ReadTitle(const TDiscReader& r, const json& j, const std::string& where) {
    r.Object(j, where,
             {"name", "source", "seconds", "frameRate", "aspect", "audio", "subtitles", "chapters",
              "share", "videoRate", "encodedVideoBytes"});
    TDiscTitle t;
    if (!j.contains("seconds")) {
        r.Fail(where, "a title needs its running time, \"seconds\"");
    }
    With(j, "name", [&](const json& v) { t.Name = r.Text(v, where + ".name"); });
    With(j, "source", [&](const json& v) { t.Source = r.Text(v, where + ".source"); });
    With(j, "seconds", [&](const json& v) { t.Seconds = r.Number(v, where + ".seconds"); });
    With(j, "frameRate",
         [&](const json& v) { t.Frames = r.Choice(v, where + ".frameRate", FrameRateNames); });
    With(j, "aspect",
         [&](const json& v) { t.Aspect = r.Choice(v, where + ".aspect", AspectNames); });
    With(j, "audio", [&](const json& v) {
        for (std::size_t i = 0; i < r.Array(v, where + ".audio").size(); ++i) {
            t.Audio.push_back(ReadAudio(r, v[i], r.Item(where + ".audio", i)));
        }
    });
    With(j, "subtitles", [&](const json& v) {
        for (std::size_t i = 0; i < r.Array(v, where + ".subtitles").size(); ++i) {
            const std::string at = r.Item(where + ".subtitles", i);
            r.Object(v[i], at, {"language", "count", "encodedBytes", "srt", "pictures", "copy"});
            TDiscSubtitles s;
            With(v[i], "language",
                 [&](const json& x) { s.Language = r.Text(x, at + ".language"); });
            With(v[i], "srt", [&](const json& x) { s.Srt = r.Text(x, at + ".srt"); });
            With(v[i], "pictures", [&](const json& x) {
                for (std::size_t k = 0; k < r.Array(x, at + ".pictures").size(); ++k) {
                    const std::string pic = r.Item(at + ".pictures", k);
                    r.Object(x[k], pic, {"file", "start", "end"});
                    for (const char* key : {"file", "start", "end"}) {
                        if (!x[k].contains(key)) {
                            r.Fail(pic, std::string("a picture needs its \"") + key + "\"");
                        }
                    }
                    s.Pictures.push_back({r.Text(x[k]["file"], pic + ".file"),
                                          r.Number(x[k]["start"], pic + ".start"),
                                          r.Number(x[k]["end"], pic + ".end")});
                }
            });
            With(v[i], "copy", [&](const json& x) { s.Copy = r.Flag(x, at + ".copy"); });
            // Pictures are the stream's subtitles unless a count is given.
            s.Subtitles = static_cast<int>(s.Pictures.size());
            With(v[i], "count", [&](const json& x) { s.Subtitles = r.Whole(x, at + ".count"); });
            With(v[i], "encodedBytes",
                 [&](const json& x) { s.EncodedBytes = r.Number(x, at + ".encodedBytes"); });
            t.Subtitles.push_back(s);
        }
    });
    With(j, "chapters", [&](const json& v) {
        for (std::size_t i = 0; i < r.Array(v, where + ".chapters").size(); ++i) {
            t.Chapters.push_back(r.Number(v[i], r.Item(where + ".chapters", i)));
        }
    });
    With(j, "share", [&](const json& v) { t.Share = r.Number(v, where + ".share"); });
    With(j, "videoRate", [&](const json& v) { t.FixedKbps = r.Number(v, where + ".videoRate"); });
    With(j, "encodedVideoBytes",
         [&](const json& v) { t.EncodedVideoBytes = r.Number(v, where + ".encodedVideoBytes"); });
    return t;
}

int ReadTarget(const TDiscReader& r, const json& v) {
    if (v.is_number()) {
        return r.Whole(v, "target");
    }
    const std::string text = r.Text(v, "target");
    try {
        return PickEntry("target", text, TargetTextsToMatch(text), "target");
    } catch (const TUsageError& e) {
        r.Fail("", e.what());
    }
}

} // namespace

TDiscProject DiscProjectFromJson(const json& j, const std::string& file, TNotices& notices) {
    const TDiscReader r(file, notices);
    r.Object(j, "",
             {"Format", "target", "capacity", "safety", "settings", "titlesets", "menus", "slides",
              "slideDuration", "dvdrom", "dvdromBytes", "vbr"});
    if (!j.contains("Format")) {
        r.Fail("Format", "missing: a disc project says which format it is in, \"Format\": " +
                             std::to_string(DiscFileFormat));
    }
    const int format = r.Whole(j["Format"], "Format");
    if (format != DiscFileFormat) {
        r.Fail("Format", std::to_string(format) + " is not a format this planner reads (" +
                             std::to_string(DiscFileFormat) + ")");
    }
    if (!j.contains("titlesets")) {
        r.Fail("titlesets", "missing: a disc holds at least one title set");
    }

    TCalcSettings settings;
    With(j, "settings", [&](const json& v) {
        r.Object(v, "settings", {"kilobit", "wordAlign"});
        With(v, "kilobit", [&](const json& k) {
            const int bits = r.Whole(k, "settings.kilobit");
            if (bits != 1000 && bits != 1024) {
                r.Fail("settings.kilobit", std::to_string(bits) + " is not 1000 or 1024");
            }
            settings.KilobitSize = bits == 1024 ? 1 : 0;
        });
        With(v, "wordAlign",
             [&](const json& k) { settings.WordAlign = r.Flag(k, "settings.wordAlign"); });
    });

    int target = 0;
    double capacity = 0;
    if (j.contains("capacity")) {
        capacity = r.Number(j["capacity"], "capacity");
        target = UserDefinedTarget;
        if (j.contains("target") && ReadTarget(r, j["target"]) != UserDefinedTarget) {
            r.Fail("capacity", "a capacity is the user-defined target's (" +
                                   std::to_string(UserDefinedTarget) + "); give one or the other");
        }
    } else if (j.contains("target")) {
        target = ReadTarget(r, j["target"]);
        if (target == UserDefinedTarget) {
            r.Fail("target", "the user-defined target needs its \"capacity\" in bytes");
        }
    } else {
        r.Fail("target", "missing: give a \"target\" (an index or a piece of its text) or a "
                         "\"capacity\" in bytes");
    }
    TDiscProject p = NewDiscProject(target, capacity, settings);

    With(j, "safety", [&](const json& v) {
        const settings::TSpinLimits& l = settings::InputLimits("SafetyFactor");
        const double given = r.Number(v, "safety");
        p.SafetyFactor = Limit(r.File + ": safety", ShortNumber(given), given, l.Minimum, l.Maximum,
                               l.Decimals, r.Notices);
    });
    p.TitleSets.clear();
    const json& sets = r.Array(j["titlesets"], "titlesets");
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::string where = r.Item("titlesets", s);
        r.Object(sets[s], where, {"titles", "menus"});
        TDiscTitleSet set;
        With(sets[s], "titles", [&](const json& v) {
            for (std::size_t t = 0; t < r.Array(v, where + ".titles").size(); ++t) {
                set.Titles.push_back(ReadTitle(r, v[t], r.Item(where + ".titles", t)));
            }
        });
        With(sets[s], "menus",
             [&](const json& v) { set.Menus = ReadMenus(r, v, where + ".menus"); });
        p.TitleSets.push_back(std::move(set));
    }
    With(j, "menus", [&](const json& v) { p.Menus = ReadMenus(r, v, "menus"); });
    With(j, "vbr", [&](const json& v) { p.Vbr = r.Flag(v, "vbr"); });
    With(j, "slides", [&](const json& v) { p.Slides = r.Whole(v, "slides"); });
    With(j, "slideDuration", [&](const json& v) { p.SlideDuration = r.Whole(v, "slideDuration"); });
    With(j, "dvdrom", [&](const json& v) {
        for (std::size_t i = 0; i < r.Array(v, "dvdrom").size(); ++i) {
            const std::string at = r.Item("dvdrom", i);
            r.Object(v[i], at, {"name", "bytes", "source"});
            TDvdRomFile f;
            With(v[i], "name", [&](const json& x) { f.Name = r.Text(x, at + ".name"); });
            With(v[i], "source", [&](const json& x) { f.Source = r.Text(x, at + ".source"); });
            if (!v[i].contains("bytes")) {
                r.Fail(at, "a DVD-ROM file needs its size, \"bytes\"");
            }
            f.Bytes = r.Number(v[i]["bytes"], at + ".bytes");
            p.DvdRomFiles.push_back(std::move(f));
        }
    });
    With(j, "dvdromBytes", [&](const json& v) { p.DvdRomBytes = r.Number(v, "dvdromBytes"); });

    const std::vector<TDiscFault> faults = DiscProjectFaults(p);
    if (!faults.empty()) {
        r.Fail(faults.front().Where, faults.front().What);
    }
    return p;
}

TDiscProject DiscProjectFromText(std::string_view text, const std::string& file,
                                 TNotices& notices) {
    json j;
    try {
        // Deep nesting is refused before it can exhaust the stack.
        bool tooDeep = false;
        j = json::parse(text, [&](int depth, json::parse_event_t, json&) {
            tooDeep = tooDeep || depth > 16;
            return !tooDeep;
        });
        if (tooDeep) {
            throw TUsageError(ShownName(file) + ": nested deeper than a disc project is");
        }
    } catch (const json::exception& e) {
        throw TUsageError(ShownName(file) + ": not a JSON disc project: " + e.what());
    }
    return DiscProjectFromJson(j, file, notices);
}

TDiscProject ReadDiscProject(const std::string& file, TNotices& notices) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        throw TUsageError(ShownName(file) + ": cannot be read");
    }
    return DiscProjectFromText(text.str(), file, notices);
}

namespace {

using OJson = nlohmann::ordered_json;

// Whole numbers as the manual writes them (192, not 192.0); any other as
// the shortest text that reads back as the same double.
OJson NumberJson(double value) {
    return value == std::trunc(value) && std::fabs(value) <= static_cast<double>(MaxEncodedBytes)
               ? OJson(static_cast<std::int64_t>(value))
               : OJson(value);
}

void PutText(OJson& j, const char* key, const std::string& text) {
    if (!text.empty()) {
        j[key] = text;
    }
}

void PutMeasured(OJson& j, const char* key, const std::optional<double>& bytes) {
    if (bytes) {
        j[key] = NumberJson(*bytes);
    }
}

OJson MenusJson(const std::vector<TDiscMenu>& menus) {
    OJson list = OJson::array();
    for (const TDiscMenu& m : menus) {
        OJson j = {{"kind", NameOf(MenuKindNames, m.Kind)},
                   {"seconds", NumberJson(m.Seconds)},
                   {"buttons", m.Buttons},
                   {"videoRate", NumberJson(m.VideoKbps)},
                   {"audioRate", NumberJson(m.AudioKbps)}};
        PutMeasured(j, "encodedBytes", m.EncodedBytes);
        PutText(j, "source", m.Source);
        list.push_back(std::move(j));
    }
    return list;
}

OJson AudioJson(const TDiscAudio& a) {
    const TDiscAudio defaults;
    OJson j = {{"codec", NameOf(CodecNames, a.Codec)}};
    // LPCM's rate follows from its samples, and only AC-3's and MPEG audio's
    // bits are unused: each is written where it is used or where it is not
    // the default, so that the file reads back as the same track.
    const bool pcm = a.Codec == TAudioCodec::Pcm;
    if (!pcm || a.Kbps != defaults.Kbps) {
        j["rate"] = NumberJson(a.Kbps);
    }
    j["channels"] = a.Channels;
    if (a.SampleRate != defaults.SampleRate) {
        j["sampleRate"] = a.SampleRate;
    }
    if (pcm || a.BitsPerSample != defaults.BitsPerSample) {
        j["bits"] = a.BitsPerSample;
    }
    PutText(j, "language", a.Language);
    PutMeasured(j, "encodedBytes", a.EncodedBytes);
    if (a.Copy) {
        j["copy"] = true;
    }
    return j;
}

OJson TitleJson(const TDiscTitle& t) {
    OJson j = OJson::object();
    PutText(j, "name", t.Name);
    PutText(j, "source", t.Source);
    j["seconds"] = NumberJson(t.Seconds);
    j["frameRate"] = NameOf(FrameRateNames, t.Frames);
    j["aspect"] = NameOf(AspectNames, t.Aspect);
    OJson& audio = j["audio"] = OJson::array();
    for (const TDiscAudio& a : t.Audio) {
        audio.push_back(AudioJson(a));
    }
    OJson& subtitles = j["subtitles"] = OJson::array();
    for (const TDiscSubtitles& s : t.Subtitles) {
        OJson stream = OJson::object();
        PutText(stream, "language", s.Language);
        stream["count"] = s.Subtitles;
        PutMeasured(stream, "encodedBytes", s.EncodedBytes);
        PutText(stream, "srt", s.Srt);
        if (!s.Pictures.empty()) {
            OJson& pictures = stream["pictures"] = OJson::array();
            for (const TSubtitlePicture& picture : s.Pictures) {
                pictures.push_back({{"file", picture.File},
                                    {"start", NumberJson(picture.Start)},
                                    {"end", NumberJson(picture.End)}});
            }
        }
        if (s.Copy) {
            stream["copy"] = true;
        }
        subtitles.push_back(std::move(stream));
    }
    if (!t.Chapters.empty()) {
        OJson& chapters = j["chapters"] = OJson::array();
        for (double c : t.Chapters) {
            chapters.push_back(NumberJson(c));
        }
    }
    j["share"] = NumberJson(t.Share);
    if (t.FixedKbps) {
        j["videoRate"] = NumberJson(*t.FixedKbps);
    }
    PutMeasured(j, "encodedVideoBytes", t.EncodedVideoBytes);
    return j;
}

} // namespace

OJson DiscProjectToJson(const TDiscProject& p) {
    OJson j = {{"Format", DiscFileFormat}, {"target", p.Target}};
    if (p.Target == UserDefinedTarget) {
        j["capacity"] = NumberJson(p.Capacity);
    }
    j["safety"] = NumberJson(p.SafetyFactor);
    if (p.Vbr) {
        j["vbr"] = true;
    }
    j["settings"] = {{"kilobit", p.Settings.KilobitSize == 1 ? 1024 : 1000},
                     {"wordAlign", p.Settings.WordAlign}};
    OJson& sets = j["titlesets"] = OJson::array();
    for (const TDiscTitleSet& set : p.TitleSets) {
        OJson titles = OJson::array();
        for (const TDiscTitle& t : set.Titles) {
            titles.push_back(TitleJson(t));
        }
        OJson s = {{"titles", std::move(titles)}};
        if (!set.Menus.empty()) {
            s["menus"] = MenusJson(set.Menus);
        }
        sets.push_back(std::move(s));
    }
    if (!p.Menus.empty()) {
        j["menus"] = MenusJson(p.Menus);
    }
    if (p.Slides != 0 || p.SlideDuration != 0) {
        j["slides"] = p.Slides;
        j["slideDuration"] = p.SlideDuration;
    }
    if (!p.DvdRomFiles.empty()) {
        OJson& files = j["dvdrom"] = OJson::array();
        for (const TDvdRomFile& f : p.DvdRomFiles) {
            OJson file = OJson::object();
            PutText(file, "name", f.Name);
            file["bytes"] = NumberJson(f.Bytes);
            PutText(file, "source", f.Source);
            files.push_back(std::move(file));
        }
    }
    if (p.DvdRomBytes != 0) {
        j["dvdromBytes"] = NumberJson(p.DvdRomBytes);
    }
    return j;
}

} // namespace vantrel::plan
