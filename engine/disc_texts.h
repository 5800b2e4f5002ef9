#pragma once
// The texts of a planned disc as the planner's table and the disc window
// show them: sizes, rates, what holds a rate, the verdict, and the names of
// a title's frame rate, aspect and audio codec.

#include <string>

#include "engine/disc_plan.h"

namespace vantrel {

// "3,152,700,000": whole bytes, grouped.
std::string DiscBytesText(double bytes);

// "3,992": whole kbit/s, grouped.
std::string DiscKbpsText(double kbps);

// "2,392-6,984"; empty for a rate outside the VBR bands.
std::string DiscVbrText(const std::optional<TVbrRange>& vbr);

// "capacity", "DVD video limit", "DVD multiplex rate", "fixed rate", "encoded size".
std::string TitleBoundText(TTitleBound bound);

// "still" or "motion".
std::string MenuKindText(TMenuKind kind);

// "PAL", "NTSC" or "Film".
std::string FrameRateText(TFrameRate rate);

// "16:9" or "4:3".
std::string AspectText(TAspect aspect);

// "AC-3", "MP2" or "LPCM".
std::string DiscCodecText(TAudioCodec codec);

// "fits, with 1,718,368 bytes to spare beside the reserve", "fits inside the
// reserve: ...", "over the capacity by ... bytes".
std::string DiscVerdictText(const TDiscPlan& plan);

} // namespace vantrel
