#pragma once
// The texts of a planned disc as the planner's table and the disc window
// show them: sizes, rates, what holds a rate, the verdict, and the names of
// a title's frame rate, aspect and audio codec.

#include <optional>
#include <string>
#include <string_view>

#include "engine/disc_plan.h"

namespace vantrel {

// "3,152,700,000": whole bytes, grouped.
std::string DiscBytesText(double bytes);

// "3,992": whole kbit/s, grouped.
std::string DiscKbpsText(double kbps);

// "2,392-6,984"; empty for a rate outside the VBR bands.
std::string DiscVbrText(const std::optional<TVbrRange>& vbr);

// The rate of a title, "3,992", and when the disc was planned again on
// measured sizes and the title's earlier rate differs, "3,992 (before 4,104)".
std::string DiscRateText(const TTitlePlan& title, bool replanned);

// A title's bytes: its video, audio and subtitles together.
double TitlePlanBytes(const TTitlePlan& title);

// A title set's bytes as the table's line gives them: its files and its menus.
double TitleSetPlanBytes(const TTitleSetPlan& set);

// "AC-3 448 kbit/s", "LPCM 1,536 kbit/s" (LPCM's rate from its samples);
// without the unit, "AC-3 448", where a heading gives it.
std::string DiscAudioText(const TDiscAudio& audio, bool unit = true);

// A running time as typed: "H:MM:SS", "M:SS" or seconds, each part a
// number of 0 or more ("1:30:00", "90:00", "5400", "12.5"); empty for any
// other text.
std::optional<double> ReadClockText(std::string_view text);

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
