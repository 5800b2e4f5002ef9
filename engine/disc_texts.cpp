#include "engine/disc_texts.h"

#include <charconv>
#include <cmath>

#include "engine/number_text.h"

namespace vantrel {

std::string DiscBytesText(double bytes) {
    return FormatNumber(bytes, "###,###,###,###,##0", ".", ",");
}

std::string DiscKbpsText(double kbps) {
    return FormatNumber(kbps, "###,##0", ".", ",");
}

std::string DiscVbrText(const std::optional<TVbrRange>& vbr) {
    return vbr ? DiscKbpsText(vbr->Minimum) + "-" + DiscKbpsText(vbr->Maximum) : std::string();
}

std::string DiscRateText(const TTitlePlan& title, bool replanned) {
    std::string text = DiscKbpsText(title.Kbps);
    if (replanned && title.EarlierKbps != title.Kbps) {
        text += " (before " + DiscKbpsText(title.EarlierKbps) + ")";
    }
    return text;
}

double TitlePlanBytes(const TTitlePlan& title) {
    return static_cast<double>(static_cast<long double>(title.VideoBytes) + title.AudioBytes +
                               title.SubtitleBytes);
}

double TitleSetPlanBytes(const TTitleSetPlan& set) {
    long double bytes = static_cast<long double>(set.Bytes);
    for (const TMenuPlan& m : set.Menus) {
        bytes += m.Bytes;
    }
    return static_cast<double>(bytes);
}

std::string DiscAudioText(const TDiscAudio& audio, bool unit) {
    const double kbps = audio.Codec == TAudioCodec::Pcm
                            ? static_cast<double>(AudioBitsPerSecond(audio) / 1000)
                            : audio.Kbps;
    return DiscCodecText(audio.Codec) + " " + DiscKbpsText(kbps) + (unit ? " kbit/s" : "");
}

std::optional<double> ReadClockText(std::string_view text) {
    long double seconds = 0;
    int parts = 0;
    while (true) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        double value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value,
                                                  std::chars_format::fixed);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
            !std::isfinite(value) || value < 0 || ++parts > 3) {
            return std::nullopt;
        }
        seconds = seconds * 60 + value;
        if (colon == std::string_view::npos) {
            break;
        }
        text.remove_prefix(colon + 1);
    }
    return static_cast<double>(seconds);
}

std::string TitleBoundText(TTitleBound bound) {
    switch (bound) {
    case TTitleBound::Capacity:
        return "capacity";
    case TTitleBound::Video:
        return "DVD video limit";
    case TTitleBound::Multiplex:
        return "DVD multiplex rate";
    case TTitleBound::Fixed:
        return "fixed rate";
    case TTitleBound::Encoded:
        break;
    }
    return "encoded size";
}

std::string MenuKindText(TMenuKind kind) {
    return kind == TMenuKind::Still ? "still" : "motion";
}

std::string FrameRateText(TFrameRate rate) {
    switch (rate) {
    case TFrameRate::Pal25:
        return "PAL";
    case TFrameRate::Ntsc2997:
        return "NTSC";
    case TFrameRate::Film23976:
        break;
    }
    return "Film";
}

std::string AspectText(TAspect aspect) {
    return aspect == TAspect::Wide16x9 ? "16:9" : "4:3";
}

std::string DiscCodecText(TAudioCodec codec) {
    switch (codec) {
    case TAudioCodec::MpegAudio:
        return "MP2";
    case TAudioCodec::Pcm:
        return "LPCM";
    default:
        return "AC-3";
    }
}

std::string DiscVerdictText(const TDiscPlan& plan) {
    switch (plan.Verdict) {
    case TDiscVerdict::Fits:
        return "fits, with " + DiscBytesText(plan.FreeBytes) + " bytes to spare beside the reserve";
    case TDiscVerdict::FitsInReserve:
        return "fits inside the reserve: it uses " + DiscBytesText(-plan.FreeBytes) + " of its " +
               DiscBytesText(plan.Reserve) + " bytes";
    case TDiscVerdict::Over:
        break;
    }
    return "over the capacity by " +
           DiscBytesText(static_cast<double>(plan.DiscBytes) - plan.Capacity) + " bytes";
}

} // namespace vantrel
