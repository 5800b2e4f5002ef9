#include "engine/disc_sources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/constants.h"

namespace vantrel {

namespace {

// ISO 639-2 codes (terminology and bibliographic forms) of the languages
// with an ISO 639-1 code, sorted by the three letters.
constexpr std::array<std::pair<std::string_view, std::string_view>, 204> Languages = {{
    {"aar", "aa"}, {"abk", "ab"}, {"afr", "af"}, {"aka", "ak"}, {"alb", "sq"}, {"amh", "am"},
    {"ara", "ar"}, {"arg", "an"}, {"arm", "hy"}, {"asm", "as"}, {"ava", "av"}, {"ave", "ae"},
    {"aym", "ay"}, {"aze", "az"}, {"bak", "ba"}, {"bam", "bm"}, {"baq", "eu"}, {"bel", "be"},
    {"ben", "bn"}, {"bih", "bh"}, {"bis", "bi"}, {"bod", "bo"}, {"bos", "bs"}, {"bre", "br"},
    {"bul", "bg"}, {"bur", "my"}, {"cat", "ca"}, {"ces", "cs"}, {"cha", "ch"}, {"che", "ce"},
    {"chi", "zh"}, {"chu", "cu"}, {"chv", "cv"}, {"cor", "kw"}, {"cos", "co"}, {"cre", "cr"},
    {"cym", "cy"}, {"cze", "cs"}, {"dan", "da"}, {"deu", "de"}, {"div", "dv"}, {"dut", "nl"},
    {"dzo", "dz"}, {"ell", "el"}, {"eng", "en"}, {"epo", "eo"}, {"est", "et"}, {"eus", "eu"},
    {"ewe", "ee"}, {"fao", "fo"}, {"fas", "fa"}, {"fij", "fj"}, {"fin", "fi"}, {"fra", "fr"},
    {"fre", "fr"}, {"fry", "fy"}, {"ful", "ff"}, {"geo", "ka"}, {"ger", "de"}, {"gla", "gd"},
    {"gle", "ga"}, {"glg", "gl"}, {"glv", "gv"}, {"gre", "el"}, {"grn", "gn"}, {"guj", "gu"},
    {"hat", "ht"}, {"hau", "ha"}, {"heb", "he"}, {"her", "hz"}, {"hin", "hi"}, {"hmo", "ho"},
    {"hrv", "hr"}, {"hun", "hu"}, {"hye", "hy"}, {"ibo", "ig"}, {"ice", "is"}, {"ido", "io"},
    {"iii", "ii"}, {"iku", "iu"}, {"ile", "ie"}, {"ina", "ia"}, {"ind", "id"}, {"ipk", "ik"},
    {"isl", "is"}, {"ita", "it"}, {"jav", "jv"}, {"jpn", "ja"}, {"kal", "kl"}, {"kan", "kn"},
    {"kas", "ks"}, {"kat", "ka"}, {"kau", "kr"}, {"kaz", "kk"}, {"khm", "km"}, {"kik", "ki"},
    {"kin", "rw"}, {"kir", "ky"}, {"kom", "kv"}, {"kon", "kg"}, {"kor", "ko"}, {"kua", "kj"},
    {"kur", "ku"}, {"lao", "lo"}, {"lat", "la"}, {"lav", "lv"}, {"lim", "li"}, {"lin", "ln"},
    {"lit", "lt"}, {"ltz", "lb"}, {"lub", "lu"}, {"lug", "lg"}, {"mac", "mk"}, {"mah", "mh"},
    {"mal", "ml"}, {"mao", "mi"}, {"mar", "mr"}, {"may", "ms"}, {"mkd", "mk"}, {"mlg", "mg"},
    {"mlt", "mt"}, {"mon", "mn"}, {"mri", "mi"}, {"msa", "ms"}, {"mya", "my"}, {"nau", "na"},
    {"nav", "nv"}, {"nbl", "nr"}, {"nde", "nd"}, {"ndo", "ng"}, {"nep", "ne"}, {"nld", "nl"},
    {"nno", "nn"}, {"nob", "nb"}, {"nor", "no"}, {"nya", "ny"}, {"oci", "oc"}, {"oji", "oj"},
    {"ori", "or"}, {"orm", "om"}, {"oss", "os"}, {"pan", "pa"}, {"per", "fa"}, {"pli", "pi"},
    {"pol", "pl"}, {"por", "pt"}, {"pus", "ps"}, {"que", "qu"}, {"roh", "rm"}, {"ron", "ro"},
    {"rum", "ro"}, {"run", "rn"}, {"rus", "ru"}, {"sag", "sg"}, {"san", "sa"}, {"sin", "si"},
    {"slk", "sk"}, {"slo", "sk"}, {"slv", "sl"}, {"sme", "se"}, {"smo", "sm"}, {"sna", "sn"},
    {"snd", "sd"}, {"som", "so"}, {"sot", "st"}, {"spa", "es"}, {"sqi", "sq"}, {"srd", "sc"},
    {"srp", "sr"}, {"ssw", "ss"}, {"sun", "su"}, {"swa", "sw"}, {"swe", "sv"}, {"tah", "ty"},
    {"tam", "ta"}, {"tat", "tt"}, {"tel", "te"}, {"tgk", "tg"}, {"tgl", "tl"}, {"tha", "th"},
    {"tib", "bo"}, {"tir", "ti"}, {"ton", "to"}, {"tsn", "tn"}, {"tso", "ts"}, {"tuk", "tk"},
    {"tur", "tr"}, {"twi", "tw"}, {"uig", "ug"}, {"ukr", "uk"}, {"urd", "ur"}, {"uzb", "uz"},
    {"ven", "ve"}, {"vie", "vi"}, {"vol", "vo"}, {"wel", "cy"}, {"wln", "wa"}, {"wol", "wo"},
    {"xho", "xh"}, {"yid", "yi"}, {"yor", "yo"}, {"zha", "za"}, {"zho", "zh"}, {"zul", "zu"},
}};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

TFrameRate DiscFrameRateOf(double fps, bool* exact) {
    struct TRate {
        double Fps;
        TFrameRate Rate;
    };
    static constexpr std::array<TRate, 8> Rates = {{{24000.0 / 1001, TFrameRate::Film23976},
                                                    {24, TFrameRate::Film23976},
                                                    {25, TFrameRate::Pal25},
                                                    {30000.0 / 1001, TFrameRate::Ntsc2997},
                                                    {30, TFrameRate::Ntsc2997},
                                                    {50, TFrameRate::Pal25},
                                                    {60000.0 / 1001, TFrameRate::Ntsc2997},
                                                    {60, TFrameRate::Ntsc2997}}};
    if (!(fps > 0) || !std::isfinite(fps)) {
        if (exact != nullptr) {
            *exact = false;
        }
        return TFrameRate::Pal25;
    }
    const TRate* best = &Rates.front();
    for (const TRate& r : Rates) {
        if (std::fabs(std::log(fps / r.Fps)) < std::fabs(std::log(fps / best->Fps))) {
            best = &r;
        }
    }
    if (exact != nullptr) {
        // Time bases of containers round the rate a little.
        *exact = std::fabs(fps / best->Fps - 1) < 1e-3;
    }
    return best->Rate;
}

TAspect DiscAspectOf(double displayAspect) {
    const double middle = (4.0 / 3 + 16.0 / 9) / 2;
    return displayAspect > middle ? TAspect::Wide16x9 : TAspect::Standard4x3;
}

TDiscAudio DiscAudioOf(const TSourceAudio& s) {
    TDiscAudio a;
    a.Language = DvdLanguageOf(s.Language);
    const int channels = std::clamp(s.Channels > 0 ? s.Channels : 2, 1, DvdMaxAudioChannels);
    if (s.Codec.starts_with("pcm_")) {
        a.Codec = TAudioCodec::Pcm;
        a.Channels = channels;
        // pcm_s24le, pcm_s32be, pcm_f32le: more than 16 bits are kept as 24,
        // unless that is beyond LPCM's rate on a DVD.
        const std::size_t digits = s.Codec.find_first_of("0123456789");
        const int bits = digits == std::string::npos ? 16 : std::atoi(s.Codec.c_str() + digits);
        a.BitsPerSample = bits > 16 ? 24 : 16;
        if (AudioBitsPerSecond(a) > DvdMaxLpcmKbps * 1000) {
            a.BitsPerSample = 16;
        }
        return a;
    }
    const bool keep = s.Codec == "ac3" && s.SampleRate == DvdAudioSampleRate && s.Kbps > 0 &&
                      s.Kbps <= DvdMaxAc3Kbps && channels <= DvdMaxAc3Channels;
    if (keep) {
        a.Codec = TAudioCodec::Ac3;
        a.Kbps = s.Kbps;
        a.Channels = channels;
        a.Copy = true;
        return a;
    }
    const bool mpeg = s.Codec == "mp1" || s.Codec == "mp2";
    a.Codec = mpeg ? TAudioCodec::MpegAudio : TAudioCodec::Ac3;
    a.Channels = std::min(channels, mpeg ? DvdMaxMpegAudioChannels : DvdMaxAc3Channels);
    return a;
}

std::string DvdLanguageOf(std::string_view tag) {
    const std::string code = Lower(tag);
    if (code.size() == 2 &&
        std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        return code;
    }
    const auto it =
        std::lower_bound(Languages.begin(), Languages.end(), std::string_view(code),
                         [](const auto& row, std::string_view c) { return row.first < c; });
    return it != Languages.end() && it->first == code ? std::string(it->second) : std::string();
}

} // namespace vantrel
