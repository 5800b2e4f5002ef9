#include "engine/encoder_args.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/budget.h"
#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_plans.h"
#include "engine/precision.h"
#include "engine/shown_name.h"

namespace vantrel {

namespace {

// The DVD video ceiling, which the budget also keeps video, audio and
// subtitles under.
constexpr auto DvdVideoMaxKbps = static_cast<std::int64_t>(TotalMuxRateKbps);

// Rates the encoders have at 48 kHz that a DVD player takes.
constexpr std::array<std::int64_t, 14> MpegAudioRates = {32,  48,  56,  64,  80,  96,  112,
                                                         128, 160, 192, 224, 256, 320, 384};
constexpr std::array<std::int64_t, 16> Ac3Rates = {32,  40,  48,  56,  64,  80,  96,  112,
                                                   128, 160, 192, 224, 256, 320, 384, 448};
constexpr std::int64_t PcmChannelKbps = 768; // 16 bits at 48 kHz
constexpr std::array<std::int64_t, 2> PcmRates = {PcmChannelKbps, 2 * PcmChannelKbps};
constexpr std::array<std::int64_t, 2> DtsRates = {768, 1536};
// Below this an MPEG audio stream can only be mono.
constexpr std::int64_t MpegStereoMinimumKbps = 64;

bool Contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

// Channels of a "Dolby a.b" text: the main and the low-frequency channels.
int DolbyChannels(std::string_view text) {
    const std::size_t at = text.find("Dolby ");
    const auto digit = [&](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    if (at == std::string_view::npos || !digit(at + 6)) {
        return 2;
    }
    const int main = text[at + 6] - '0';
    const int lfe = digit(at + 8) && text[at + 7] == '.' ? text[at + 8] - '0' : 0;
    return std::clamp(main + lfe, 1, 6);
}

std::string Kilobits(std::int64_t kbps) {
    return std::to_string(kbps) + "k";
}

// A plan's rate in ffmpeg's kilobits of 1000 bits, rounded down.
std::int64_t ToFfmpegKbps(double kbps, double bitsPerKilobit) {
    return Trunc64(static_cast<Ext>(kbps) * bitsPerKilobit / 1000);
}

// The codec an audio text names, if it names one.
std::optional<TAudioCodec> NamedCodec(std::string_view text) {
    if (Contains(text, "Dolby")) {
        return TAudioCodec::Ac3;
    }
    if (Contains(text, "PCM")) {
        return TAudioCodec::Pcm;
    }
    if (Contains(text, "DTS")) {
        return TAudioCodec::Dts;
    }
    if (Contains(text, "MPEG") || Contains(text, "Mono") || Contains(text, "Stereo")) {
        return TAudioCodec::MpegAudio;
    }
    return std::nullopt;
}

struct TCodecRates {
    const std::int64_t* First;
    const std::int64_t* Last;
    const char* Name;
};

TCodecRates RatesOf(TAudioCodec codec) {
    const auto of = [](const auto& rates, const char* name) {
        return TCodecRates{rates.data(), rates.data() + rates.size(), name};
    };
    switch (codec) {
    case TAudioCodec::Ac3:
        return of(Ac3Rates, "AC-3");
    case TAudioCodec::Pcm:
        return of(PcmRates, "LPCM");
    case TAudioCodec::Dts:
        return of(DtsRates, "DTS");
    case TAudioCodec::MpegAudio:
    case TAudioCodec::None:
        break;
    }
    return of(MpegAudioRates, "MPEG audio");
}

// Takes the codec's highest rate at or below `planned`; a Fault unless that
// is still the plan's own number of kilobits, `wanted`.
void TakeRate(TEncoderAudio& a, std::int64_t planned, std::int64_t wanted) {
    const TCodecRates rates = RatesOf(a.Codec);
    const std::int64_t* above = std::upper_bound(rates.First, rates.Last, planned);
    a.Kbps = above == rates.First ? *rates.First : *(above - 1);
    if (above != rates.First && a.Kbps >= wanted) {
        return;
    }
    const std::int64_t* at = std::lower_bound(rates.First, rates.Last, wanted);
    std::string nearest;
    if (at == rates.First) {
        nearest = "its lowest rate is " + std::to_string(*at) + " kbit/s";
    } else if (at == rates.Last) {
        nearest = "its highest rate is " + std::to_string(*(at - 1)) + " kbit/s";
    } else {
        nearest = "the nearest are " + std::to_string(*(at - 1)) + " and " + std::to_string(*at) +
                  " kbit/s";
    }
    a.Fault = std::string(rates.Name) + " (" + a.Encoder + ") has no rate of " +
              std::to_string(wanted) + " kbit/s, the planned audio rate; " + nearest;
}

} // namespace

TEncoderAudio EncoderAudio(const std::string& text, double audioKbps, double bitsPerKilobit,
                           std::optional<TAudioCodec> codec) {
    TEncoderAudio a;
    const std::int64_t planned = ToFfmpegKbps(audioKbps, bitsPerKilobit);
    if (planned <= 0) {
        return a;
    }
    const std::int64_t wanted = Trunc64(static_cast<Ext>(audioKbps));
    // A text that names no codec stands for the preset whose rate it has.
    std::string_view named = text;
    if (!NamedCodec(text)) {
        for (const TAudioEntry& preset : AudioCatalogue) {
            if (preset.Rate > 0 && preset.Rate == static_cast<double>(wanted)) {
                named = preset.Text;
            }
        }
    }
    a.Codec = codec.value_or(NamedCodec(named).value_or(TAudioCodec::MpegAudio));
    switch (a.Codec) {
    case TAudioCodec::Ac3:
        a.Encoder = "ac3";
        a.Probed = "ac3";
        a.Channels = DolbyChannels(named);
        break;
    case TAudioCodec::Pcm:
        a.Encoder = "pcm_s16be";
        a.Probed = "pcm_dvd";
        break;
    case TAudioCodec::Dts:
        a.Encoder = "dca";
        a.Probed = "dts";
        a.Channels = 2;
        break;
    case TAudioCodec::MpegAudio:
    case TAudioCodec::None:
        a.Codec = TAudioCodec::MpegAudio;
        a.Encoder = "mp2";
        a.Probed = "mp2";
        break;
    }
    TakeRate(a, planned, wanted);
    if (a.Codec == TAudioCodec::Pcm) {
        a.Channels = static_cast<int>(a.Kbps / PcmChannelKbps);
    } else if (a.Codec == TAudioCodec::MpegAudio) {
        a.Channels = Contains(named, "Mono") || a.Kbps < MpegStereoMinimumKbps ? 1 : 2;
    }
    return a;
}

TEncoderRequest EncoderRequestFor(const TProjectPlan& plan, bool vbr) {
    if (plan.Calc.Result.Outcome != TBudgetOutcome::Fitted) {
        throw std::invalid_argument("the plan has no fitted rate to encode at");
    }
    TEncoderRequest req;
    req.RecommendedBitrate = plan.State.RecommendedBitrate;
    req.Vbr = vbr;
    if (plan.Vbr) {
        req.VbrMinimum = plan.Vbr->Minimum;
        req.VbrMaximum = plan.Vbr->Maximum;
    }
    req.BitsPerKilobit = plan.State.BitsPerKilobit;
    req.AudioText = plan.Inputs.AudioBitRateText;
    req.AudioKbps = plan.Inputs.AudioKBR;
    req.SubtitleStreams = plan.Calc.Result.SubtitleStreamCount;
    return req;
}

std::int64_t SubtitleShareKbps(double bitsPerKilobit) {
    // Rounded up: the share must not shrink in the conversion.
    return Trunc64(std::ceil(SubtitleStreamKbps * bitsPerKilobit / 1000));
}

TEncoderRates EncoderRates(const TEncoderRequest& req) {
    const double bpk = req.BitsPerKilobit;
    TEncoderRates r;
    // The plan keeps its sum under the total in its own kilobits; with
    // kilobits of 1024 bits the same sum is larger in the encoder's, so the
    // total is kept again here, against what the encoder really receives.
    const TEncoderAudio audio = EncoderAudio(req.AudioText, req.AudioKbps, bpk, req.AudioCodec);
    r.Ceiling =
        std::max<std::int64_t>(0, DvdVideoMaxKbps - audio.Kbps -
                                      std::max(req.SubtitleStreams, 0) * SubtitleShareKbps(bpk));
    r.Average = std::min(ToFfmpegKbps(req.RecommendedBitrate, bpk), r.Ceiling);
    if (!req.Vbr) {
        r.Minimum = r.Maximum = r.Average;
        return r;
    }
    // The range follows the unaligned working rate, so its minimum can lie
    // just above the aligned average; an encoder cannot keep both.
    r.Minimum = std::min(ToFfmpegKbps(req.VbrMinimum, bpk), r.Average);
    r.Maximum = std::clamp(ToFfmpegKbps(req.VbrMaximum, bpk), r.Average, r.Ceiling);
    return r;
}

TEncoderCommand FfmpegDvdCommand(const TEncoderRequest& req) {
    TEncoderCommand cmd;
    cmd.Rates = EncoderRates(req);
    cmd.Audio = EncoderAudio(req.AudioText, req.AudioKbps, req.BitsPerKilobit, req.AudioCodec);
    if (!cmd.Audio.Fault.empty()) {
        throw TEncoderAudioFault(cmd.Audio.Fault);
    }

    // Pictures at the TV system's constant rate in both passes: the first
    // pass's null muxer otherwise keeps a film or PAL source's own rate,
    // the DVD muxer of the second repeats pictures to its rate, and ffmpeg
    // stops with "Input is longer than 2-pass log file".
    std::vector<std::string> video = {
        "-target",   req.System == TTvSystem::Pal ? "pal-dvd" : "ntsc-dvd",
        "-aspect",   req.Aspect == TAspect::Wide16x9 ? "16:9" : "4:3",
        "-fps_mode", "cfr"};
    // After -target, which sets rates of its own: the later option wins, but
    // only under the same name. -target sets them for the video stream
    // ("maxrate:v"), and a plain -maxrate would lose to that silently.
    video.insert(video.end(), {"-b:v", Kilobits(cmd.Rates.Average)});
    if (!req.Vbr) {
        // Minimum, average and maximum alike: ffmpeg's constant bitrate.
        video.insert(video.end(), {"-minrate:v", Kilobits(cmd.Rates.Minimum)});
    }
    video.insert(video.end(), {"-maxrate:v", Kilobits(cmd.Rates.Maximum), "-bufsize:v",
                               Kilobits(cmd.Rates.Buffer)});
    // MPEG-2's non-linear quantiser reaches a step of 88 where the linear
    // one stops at 62: on fine moving detail the rate control's pass 2
    // otherwise finds the rate beyond its coarsest step and aborts the
    // encode ("bitrate too low for this video", then a double free), CBR and
    // VBR alike. ffmpeg takes it with a quantiser index of at most 28.
    video.insert(video.end(), {"-non_linear_quant", "1", "-qmax", "28"});

    std::vector<std::string> audio;
    if (cmd.Audio.Codec == TAudioCodec::None) {
        audio = {"-an"};
    } else {
        audio = {"-c:a", cmd.Audio.Encoder};
        if (cmd.Audio.Codec != TAudioCodec::Pcm) {
            audio.insert(audio.end(), {"-b:a", Kilobits(cmd.Audio.Kbps)});
        }
        if (cmd.Audio.Codec == TAudioCodec::Pcm) {
            // ffmpeg's DVD muxer keeps a 4 KiB buffer for LPCM: frames of
            // 1024 stereo samples (4,096 bytes) overflow it on every packet.
            // A frame that fills a time-stamped LPCM packet (2,016 bytes in
            // its 2,048-byte pack) starts each packet where dvdauthor counts
            // its time from; smaller ones made it warn that the audio time
            // "moves backwards" in nearly every packet.
            constexpr int LpcmPacketBytes = 2016;
            const int samples = LpcmPacketBytes / (2 * std::max(cmd.Audio.Channels, 1));
            audio.insert(audio.end(), {"-af", "asetnsamples=n=" + std::to_string(samples)});
        }
        if (cmd.Audio.Codec == TAudioCodec::Dts) {
            // ffmpeg's DTS encoder is marked experimental.
            audio.insert(audio.end(), {"-strict", "-2"});
        }
        audio.insert(audio.end(), {"-ar", std::to_string(DvdAudioSampleRate), "-ac",
                                   std::to_string(cmd.Audio.Channels)});
    }
    const std::vector<std::string> mux = {"-muxrate", Kilobits(DvdMuxRateKbps), "-packetsize",
                                          std::to_string(DvdSectorBytes)};

    const auto pass = [&](int n) {
        std::vector<std::string> args = {"ffmpeg"};
        if (n == 1) {
            args.push_back("-y"); // the output is discarded
        }
        args.insert(args.end(), req.Input.begin(), req.Input.end());
        args.insert(args.end(), video.begin(), video.end());
        if (n == 1) {
            args.insert(args.end(), {"-pass", "1", "-passlogfile", req.PassLog, "-an", "-f", "null",
                                     "/dev/null"});
        } else {
            args.insert(args.end(), audio.begin(), audio.end());
            args.insert(args.end(), mux.begin(), mux.end());
            args.insert(args.end(), {"-pass", "2", "-passlogfile", req.PassLog, req.Output});
        }
        return args;
    };
    cmd.Pass1 = pass(1);
    cmd.Pass2 = pass(2);

    const std::int64_t plannedAudio = ToFfmpegKbps(req.AudioKbps, req.BitsPerKilobit);
    if (cmd.Audio.Codec != TAudioCodec::None && cmd.Audio.Kbps != plannedAudio) {
        cmd.Notes.push_back("audio at " + std::to_string(cmd.Audio.Kbps) + " kbit/s, the " +
                            cmd.Audio.Encoder + " rate nearest the planned " +
                            std::to_string(plannedAudio) + " kbit/s");
    }
    const std::int64_t plannedVideo = ToFfmpegKbps(req.RecommendedBitrate, req.BitsPerKilobit);
    if (cmd.Rates.Average != plannedVideo) {
        std::string note = "video at " + std::to_string(cmd.Rates.Average) + " kbit/s, ";
        if (cmd.Rates.Ceiling == DvdVideoMaxKbps) {
            note += "the DVD ceiling";
        } else {
            note += "lowered so that video, audio";
            if (req.SubtitleStreams > 0) {
                note += " and " + std::to_string(req.SubtitleStreams) + " subtitle stream" +
                        (req.SubtitleStreams == 1 ? "" : "s");
            }
            note += " stay within the DVD's " + std::to_string(DvdVideoMaxKbps) + " kbit/s";
        }
        cmd.Notes.push_back(note + ", instead of the planned " + std::to_string(plannedVideo) +
                            " kbit/s");
    }
    if (req.Vbr) {
        cmd.Notes.push_back("VBR minimum " + std::to_string(cmd.Rates.Minimum) +
                            " kbit/s, not passed to ffmpeg: its rate control aborts on a hard "
                            "floor below the maximum when the picture needs its bits");
    }
    return cmd;
}

std::string ShellCommand(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) {
            line += ' ';
        }
        line += ShellArgument(arg);
    }
    return line;
}

} // namespace vantrel
