#include "engine/disc_texts.h"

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
