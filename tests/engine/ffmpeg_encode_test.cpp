// Encodes a generated test picture with the planned ffmpeg arguments and reads
// back what ffmpeg wrote: the exit status alone would not show that the rates
// were taken.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogues.h"
#include "engine/encoder_args.h"
#include "tests/on_path.h"

// POSIX leaves it to the program to declare this; posix_spawnp needs it to hand the test's
// environment on to the child.
extern char** environ;

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using vantrel::test_tools::OnPath;

struct TRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program found on PATH; stdout goes to a file that is read back,
// stderr to a log kept for the failure message.
TRun RunProgram(std::vector<std::string> args, const fs::path& dir) {
    const fs::path outFile = dir / "stdout.txt";
    const fs::path errFile = dir / "stderr.txt";
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    TRun run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream out(outFile);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    if (run.status != 0) {
        ADD_FAILURE() << args[0] << " exited " << run.status << ":\n" << run.err.substr(0, 4000);
    }
    return run;
}

// The MPEG-2 sequence headers (00 00 01 B3) of a file: the maximum rate in
// units of 400 bit/s (18 bits after the sizes, aspect and frame rate) and the
// buffer size in units of 16 kbit (10 bits after a marker bit).
struct SequenceHeader {
    std::uint32_t RateUnits;
    std::uint32_t BufferUnits;
};

// Tries each byte offset of the multiplexed file without unpacking it. With a maximum of 8568
// kbit/s the rate is 21420 units, stored as b8 = 20, b9 = 235 and two zero bits at the top of b10:
// 20 * 1024 + 235 * 4 = 21420.
std::vector<SequenceHeader> SequenceHeaders(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<SequenceHeader> headers;
    // Twelve bytes are needed, up to b11. Adding to i instead of subtracting from the size avoids
    // unsigned wraparound in a file shorter than that.
    for (std::size_t i = 0; i + 12 <= bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xB3) {
            const std::uint32_t b8 = bytes[i + 8], b9 = bytes[i + 9], b10 = bytes[i + 10],
                                b11 = bytes[i + 11];
            // The mask 0x1F drops the two rate bits and the marker bit of b10, leaving the upper
            // five bits of the buffer size. A size of 112 is 3 there and 16 in the top of b11: 3 *
            // 32 + 16.
            headers.push_back(
                {(b8 << 10) | (b9 << 2) | (b10 >> 6), ((b10 & 0x1F) << 5) | (b11 >> 3)});
        }
    }
    return headers;
}

struct EncodeCase {
    const char* name;
    bool vbr;
    double rate, minimum, maximum;
    int audioPreset;
    TTvSystem system;
    // A rate typed over the preset's text, and the user's codec.
    double typedKbps = 0;
    std::optional<TAudioCodec> codec;
    // The source's frame rate when it is not the system's own.
    const char* sourceRate = nullptr;
};

class FfmpegEncode : public ::testing::TestWithParam<EncodeCase> {
protected:
    void SetUp() override {
        if (!OnPath("ffmpeg") || !OnPath("ffprobe")) {
            GTEST_SKIP() << "ffmpeg is not installed";
        }
        // Process id and case name keep cases that run at the same time from sharing output files
        // or pass logs.
        dir_ = fs::temp_directory_path() /
               ("vantrel-ffmpeg-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // TearDown also runs after a skip, when no directory was made and the path is still empty.
        if (!dir_.empty()) {
            // With an error code, a failed clean-up doesn't throw and turn a passed encode into a
            // failure.
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }
    fs::path dir_;
};

TEST_P(FfmpegEncode, TakesThePlannedRatesAndCodecs) {
    const EncodeCase& c = GetParam();
    const bool pal = c.system == TTvSystem::Pal;
    TEncoderRequest req;
    req.RecommendedBitrate = c.rate;
    req.Vbr = c.vbr;
    req.VbrMinimum = c.minimum;
    req.VbrMaximum = c.maximum;
    req.AudioText = std::string(AudioCatalogue[static_cast<std::size_t>(c.audioPreset)].Text);
    req.AudioKbps = AudioPresetRate(c.audioPreset);
    if (c.typedKbps > 0) {
        req.AudioText = RewriteAudioText(c.typedKbps, req.AudioText);
        req.AudioKbps = c.typedKbps;
    }
    req.AudioCodec = c.codec;
    req.System = c.system;
    // Two seconds of a detailed, moving test picture with noise in every
    // frame, and a tone, at the system's own frame size.
    const std::string rate = c.sourceRate != nullptr ? c.sourceRate : pal ? "25" : "30000/1001";
    req.Input = {"-f",
                 "lavfi",
                 "-i",
                 std::string("testsrc2=duration=2:size=") + (pal ? "720x576" : "720x480") +
                     ":rate=" + rate + ",noise=alls=40:allf=t+u",
                 "-f",
                 "lavfi",
                 "-i",
                 "sine=frequency=440:sample_rate=48000:duration=2"};
    req.Output = (dir_ / "out.mpg").string();
    req.PassLog = (dir_ / "pass").string();
    const TEncoderCommand cmd = FfmpegDvdCommand(req);

    for (std::vector<std::string> pass : {cmd.Pass1, cmd.Pass2}) {
        pass.insert(pass.begin() + 1, {"-nostdin", "-loglevel", "warning"});
        const TRun run = RunProgram(pass, dir_);
        ASSERT_EQ(run.status, 0) << ShellCommand(pass);
        // ffmpeg warns of nothing but the options -target set that ours
        // replace on purpose.
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(line.starts_with("Multiple -")) << ShellCommand(pass) << "\n" << line;
        }
    }

    const TRun probe =
        RunProgram({"ffprobe", "-v", "error", "-show_entries",
                    "stream=codec_name,codec_type,channels,bit_rate", "-of", "csv=p=0", req.Output},
                   dir_);
    ASSERT_EQ(probe.status, 0);
    EXPECT_NE(probe.out.find("mpeg2video,video,"), std::string::npos) << probe.out;
    if (cmd.Audio.Codec == TAudioCodec::None) {
        EXPECT_EQ(probe.out.find(",audio"), std::string::npos) << probe.out;
    } else {
        const std::string audio = cmd.Audio.Probed + ",audio," +
                                  std::to_string(cmd.Audio.Channels) + "," +
                                  std::to_string(cmd.Audio.Kbps * 1000);
        EXPECT_NE(probe.out.find(audio), std::string::npos) << probe.out;
    }

    // The header holds the maximum rate rounded up to its 400 bit/s units.
    const std::vector<SequenceHeader> headers = SequenceHeaders(req.Output);
    ASSERT_FALSE(headers.empty());
    const std::uint32_t units = static_cast<std::uint32_t>((cmd.Rates.Maximum * 1000 + 399) / 400);
    for (const SequenceHeader& h : headers) {
        EXPECT_EQ(h.RateUnits, units);
        EXPECT_EQ(h.BufferUnits, 112u); // 1835 kbit in 16 kbit units, rounded up
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlannedRates, FfmpegEncode,
    ::testing::Values(
        EncodeCase{"cbr_ac3", false, 4896, 0, 0, 6, TTvSystem::Pal, 0, {}},
        EncodeCase{"vbr_mp2", true, 4896, 2936, 8568, 4, TTvSystem::Pal, 0, {}},
        EncodeCase{"vbr_ac3_51_ntsc", true, 6504, 3896, 8128, 10, TTvSystem::Ntsc, 0, {}},
        // A film source made NTSC: the first pass must see the second's
        // pictures, or the second stops for a log too short.
        EncodeCase{"cbr_film_ntsc", false, 6000, 0, 0, 6, TTvSystem::Ntsc, 0, {}, "24000/1001"},
        EncodeCase{"cbr_pcm", false, 3200, 0, 0, 12, TTvSystem::Pal, 0, {}},
        EncodeCase{"cbr_dts", false, 5000, 0, 0, 11, TTvSystem::Pal, 0, {}},
        EncodeCase{"cbr_silent", false, 9800, 0, 0, 0, TTvSystem::Pal, 0, {}},
        // 448 typed over the first preset: Dolby 5.1's AC-3.
        EncodeCase{"typed_448", false, 4640, 0, 0, 0, TTvSystem::Pal, 448, {}},
        EncodeCase{"chosen_mono_lpcm", false, 4000, 0, 0, 0, TTvSystem::Pal, 768, TAudioCodec::Pcm},
        EncodeCase{"chosen_ac3", true, 4896, 2936, 8568, 4, TTvSystem::Pal, 0, TAudioCodec::Ac3}),
    [](const ::testing::TestParamInfo<EncodeCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
} // namespace vantrel
