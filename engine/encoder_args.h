#pragma once
// Arguments for a DVD-compliant two-pass encode with ffmpeg at a plan's rates.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "engine/project.h"

namespace vantrel {

enum class TTvSystem { Pal, Ntsc };

// The picture's display aspect, which the DVD's MPEG-2 headers must name: a
// square-pixel source alone gives ffmpeg none a DVD has ("unknown mpeg2
// aspect ratio 1").
enum class TAspect { Standard4x3, Wide16x9 };

enum class TAudioCodec { None, MpegAudio, Ac3, Pcm, Dts };

// DVD limits, in ffmpeg's kilobits of 1000 bits.
inline constexpr std::int64_t DvdVideoBufferKbits = 1835; // VBV buffer: 224 KiB is 1835.008

// The audio encoding a plan's audio text and rate stand for.
struct TEncoderAudio {
    TAudioCodec Codec = TAudioCodec::None;
    std::string Encoder;   // ffmpeg's encoder name: "ac3", "mp2", "pcm_s16be", "dca"
    std::string Probed;    // the codec ffprobe names in a DVD program stream
    std::int64_t Kbps = 0; // 1000-bit kilobits; 0 for none
    int Channels = 0;
    // Why the codec cannot carry the planned rate; empty when it can. Kbps
    // then holds the codec's nearest rate below, which the encoder is not
    // handed.
    std::string Fault;
};

// The codec follows the preset the text names (also a preset's text with
// another rate typed in front: "200 Kb/s - Dolby 2.0" is AC-3); a text that
// names no codec ("448 Kb/s - No audio", a rate typed over the first preset)
// takes the codec of the preset whose rate it is, and MPEG audio otherwise.
// `codec` overrides all of that. The rate is the plan's, converted to 1000-bit
// kilobits and taken at the codec's nearest rate at or below it, which must
// still be the planned number of kilobits (448 of 1024 bits is AC-3's 448 of
// 1000): a planned rate the codec does not have is a Fault, never a lower
// rate in its place.
TEncoderAudio EncoderAudio(const std::string& audioText, double audioKbps, double bitsPerKilobit,
                           std::optional<TAudioCodec> codec = std::nullopt);

// FfmpegDvdCommand's answer to audio its codec cannot carry.
struct TEncoderAudioFault : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

struct TEncoderRequest {
    double RecommendedBitrate = 0; // the plan's kilobits
    bool Vbr = false;
    double VbrMinimum = 0; // the main window's range, the plan's kilobits
    double VbrMaximum = 0;
    double BitsPerKilobit = 1000;
    std::string AudioText;
    double AudioKbps = 0;
    std::optional<TAudioCodec> AudioCodec; // the user's choice over the text's
    int SubtitleStreams = 0;               // each takes its share of the DVD's total rate
    TTvSystem System = TTvSystem::Pal;
    TAspect Aspect = TAspect::Standard4x3;
    std::vector<std::string> Input = {"-i", "INPUT"};
    std::string Output = "OUTPUT.mpg";
    std::string PassLog = "vantrel-pass";
};

// The request for a planned project at its recommended rate, over the main
// window's VBR range when `vbr`. Throws std::invalid_argument when the plan
// has no fitted rate.
TEncoderRequest EncoderRequestFor(const TProjectPlan& plan, bool vbr);

// Video rates in 1000-bit kilobits, inside the DVD limits.
struct TEncoderRates {
    std::int64_t Average = 0;
    // With variable bitrate the plan's floor, which is reported but not
    // handed to the encoder (see FfmpegDvdCommand); the average otherwise.
    std::int64_t Minimum = 0;
    std::int64_t Maximum = 0;
    std::int64_t Buffer = DvdVideoBufferKbits;
    // The highest video rate beside the encoded audio and the subtitle
    // streams' shares: the DVD's 9800 kbit/s for all of them together.
    std::int64_t Ceiling = 0;
};

// Kilobits of 1000 bits one subtitle stream takes from the DVD's total rate.
std::int64_t SubtitleShareKbps(double bitsPerKilobit);

// Rates of the plan converted to ffmpeg's kilobits (rounded down, so nothing
// grows past the plan): constant bitrate gives one rate for all three;
// variable bitrate keeps the minimum at most the average and the maximum at
// least the average; average and maximum stay at most the ceiling, so that
// video, the audio as encoded and the subtitle streams together stay within
// the DVD's total rate.
TEncoderRates EncoderRates(const TEncoderRequest& request);

struct TEncoderCommand {
    TEncoderRates Rates;
    TEncoderAudio Audio;
    std::vector<std::string> Pass1; // analysis pass: no audio, output discarded
    std::vector<std::string> Pass2; // the encode
    std::vector<std::string> Notes; // where the encode departs from the plan
};

// Both passes, program name first. The rate options follow -target, which
// would otherwise set its own. With variable bitrate the encoder gets the
// average, the maximum and the buffer but no minimum: ffmpeg's rate control
// cannot hold a hard floor below the maximum on a picture that needs its
// bits and aborts the encode, so the plan's minimum is only a note. Throws
// TEncoderAudioFault when the audio's codec cannot carry the planned rate.
TEncoderCommand FfmpegDvdCommand(const TEncoderRequest& request);

// One argument list as a shell command line, each argument as ShellArgument
// (engine/shown_name.h) writes it.
std::string ShellCommand(const std::vector<std::string>& args);

} // namespace vantrel
