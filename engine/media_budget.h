#pragma once
// Figures from media files: the video time their running times add up to,
// and the check of already encoded files against a plan.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc_state.h"
#include "engine/constants.h"
#include "engine/encoder_args.h"

namespace vantrel {

// The whole seconds the running times need on the disc: their sum, rounded
// up, so that all of every file fits. Times are in microseconds; a negative
// one counts as none, and a sum beyond the integer's range stays at its end.
std::int64_t MediaSeconds(std::span<const std::int64_t> micros);

// The longest running time a plan takes from one file: what the video-time
// fields hold, 24:59:59 and the microseconds to the next second.
inline constexpr std::int64_t MaxMediaMicros = (MaxVideoHours + 1) * 3600LL * 1'000'000 - 1;

// The fewest bytes a real file holds for each second it runs. The sparsest
// streams a disc is made from hold far more (speech codecs near 450 bit/s
// hold 56 bytes a second, a still picture repeated every few seconds
// hundreds, and a container's own headers and timestamps add to both); a
// header that claims hours for a few kilobytes says something else.
inline constexpr std::int64_t MinMediaBytesPerSecond = 1;

// Why a file's running time (from its container) cannot be right: longer
// than a plan's video time holds, or longer than its size can carry; empty
// when it can be. Nothing is to be planned or judged on such a time.
std::optional<std::string> ImpossibleRunningTime(std::int64_t micros, std::int64_t bytes);

// A number of seconds as the three video-time fields hold it. Hours beyond
// the field's limit are brought to it (minutes and seconds stay); Clamped
// tells when that happened.
struct TVideoTime {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
    bool Clamped = false;
};
TVideoTime VideoTimeFields(std::int64_t seconds);

// The most bytes encoded files may hold together: every byte counted exactly
// in a double (2^53, 9 PB), far beyond any disc; only sparse files claim more.
inline constexpr std::int64_t MaxEncodedBytes = std::int64_t{1} << 53;

// One encoded file: its real size and, when known, its running time.
struct TEncodedFile {
    double Bytes = 0;
    std::optional<double> Seconds;
    // A bare stream (video or audio alone); false for a file that already
    // interleaves its streams, such as an MPEG program stream.
    bool Elementary = true;
    bool HasVideo = false;
    bool HasAudio = false;
    // A multiplexed file with subpicture packets: the subtitles are in it.
    bool HasSubtitles = false;
    // A menu, counted against the menus' allowance instead of the titles.
    bool Menu = false;
};

// Raw LPCM samples (a .pcm or .lpcm file) carry no header to say what they
// are; without one given they are taken as the DVD's usual 48 kHz, 16-bit
// stereo.
struct TPcmLayout {
    int SampleRate = DvdAudioSampleRate;
    int Bits = 16;
    int Channels = 2;
};

// Seconds `bytes` of raw samples of `layout` run.
double RawPcmSeconds(std::int64_t bytes, const TPcmLayout& layout);

struct TEncodedFileCheck {
    // kbit/s the encoder delivered: size over running time; empty when the
    // running time is unknown.
    std::optional<double> DeliveredKbps;
    // kbit/s the plan allots to this kind of file: the recommended video
    // rate, the audio rate, or for a program stream both with the
    // multiplexing allowance; empty when the plan has no such rate.
    std::optional<double> PlannedKbps;
    std::optional<double> DeviationPercent; // delivered against planned
};

struct TEncodedCheck {
    double ElementaryBytes = 0; // real bytes of bare streams
    double ProgramBytes = 0;    // real bytes of multiplexed files
    // Predictions kept because no encoded file carries that kind of stream.
    double KeptVideoBytes = 0;
    double KeptAudioBytes = 0;
    double PlannedStreamBytes = 0; // the plan's video and audio bytes
    // On bare streams (real or kept) and subtitles; multiplexed files
    // already carry theirs.
    double MultiplexAllowance = 0;
    // The plan's allowances besides audio and the reserve, with the menu
    // files in place of the menus' allowance and without the subtitles'
    // allowance when a program stream carries its subpictures.
    double OtherBytes = 0;
    double MenuBytes = 0;               // real bytes of the menu files
    double PlannedMenuBytes = 0;        // the plan's static and motion menus
    bool SubtitlesCarried = false;      // a program stream holds the subtitles
    double KeptDvdRomBytes = 0;         // an authored disc without its DVD-ROM files: the plan's
    double Usage = 0;                   // everything on the disc, the reserve not included
    double PlannedUsage = 0;            // the plan's usage, the reserve not included
    std::optional<double> UsagePercent; // of the capacity; empty without one
    double Room = 0;                    // capacity less reserve less usage; negative when over
    bool Fits = false;
    // With a DVD-Video context: the structure the format adds, estimated
    // for the bare streams (and the files beyond the title-set allowance),
    // in place of the flat multiplexing allowance.
    bool StructureEstimated = false;
    double EstimatedDiscBytes = 0; // the streams authored: VOB, IFO and BUP files, file system
    std::vector<TEncodedFileCheck> Files;
};

// What an authored DVD-Video disc of the files needs besides the plan.
struct TDvdContext {
    TAudioCodec AudioCodec = TAudioCodec::Ac3;
    int TitleSets = 1;
};

// Puts the real sizes in place of the predicted video and audio bytes of the
// plan in `state` (as the last recalculation left it); every other allowance
// and the safety reserve stay as planned. With `dvd`, the multiplexing is
// estimated from the format instead of the flat allowance.
TEncodedCheck CheckEncoded(const TCalcState& state, double audioKbps,
                           std::span<const TEncodedFile> files,
                           const std::optional<TDvdContext>& dvd = std::nullopt);

// An authored disc checked alone: its real size (the image, or the folder
// and its file system) is the usage, against the capacity and the reserve.
// A disc without files beside its VIDEO_TS (`dvdRomOnDisc` false) keeps the
// plan's DVD-ROM allowance, `plannedDvdRomBytes`, in the usage: those files
// are still to come.
TEncodedCheck CheckAuthored(const TCalcState& state, double discBytes, bool dvdRomOnDisc = false,
                            double plannedDvdRomBytes = 0);

enum class TEncodedVerdict { Fits, UsesReserve, Over, NoCapacity };

TEncodedVerdict EncodedVerdict(const TEncodedCheck& check);

// "fits with N bytes to spare beside the safety reserve", "fits, but uses N
// bytes of the safety reserve", "over the capacity by N bytes".
std::string EncodedVerdictText(const TEncodedCheck& check, double capacity,
                               std::string_view decimalSeparator, std::string_view groupSeparator);

} // namespace vantrel
