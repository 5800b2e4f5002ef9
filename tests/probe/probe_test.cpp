// The probe on media made by ffmpeg at build time, and on files that are
// missing, damaged or not media at all.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "probe/media_probe.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::probe;

// The build supplies this folder. Tests only read from it; anything to be damaged or locked is
// first copied into the fixture's folder.
const fs::path Media = VANTREL_TEST_MEDIA;

// Files the test damages or invents, in a folder of its own.
class ProbeFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vantrel-probe-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        CopyHead(Media / "long.mp4", dir_ / "truncated.mp4", 3000);
        CopyHead(Media / "program.mpg", dir_ / "truncated.mpg", 20000);
        CopyHead(Media / "three.mkv", dir_ / "truncated.mkv", 500);
        std::mt19937 random(19);
        std::ofstream noise(dir_ / "noise.mpg", std::ios::binary);
        for (int i = 0; i < 65536; ++i)
            noise.put(static_cast<char>(random() & 0xFF));
        std::ofstream(dir_ / "notes.txt") << "Shopping list: milk, eggs, a blank DVD.\n";
        std::ofstream(dir_ / "empty.mpg");
        fs::create_directories(dir_ / "folder.mpg");
        ::mkfifo((dir_ / "pipe.mpg").c_str(), 0600);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static void CopyHead(const fs::path& from, const fs::path& to, std::size_t bytes) {
        std::ifstream in(from, std::ios::binary);
        std::vector<char> buf(bytes);
        in.read(buf.data(), static_cast<std::streamsize>(bytes));
        // Writes only what was really read, so a source shorter than the requested size is copied
        // whole without padding: 500 bytes stay 500 when 3000 are asked for.
        std::ofstream(to, std::ios::binary).write(buf.data(), in.gcount());
    }

    // Static because the framework creates a new fixture object for each test, while the folder is
    // made once for all of them.
    static inline fs::path dir_;
};

// Keeps the order of the streams, so one comparison of the result checks their number, kinds and
// order together.
std::vector<TStreamKind> Kinds(const TMediaInfo& info) {
    std::vector<TStreamKind> kinds;
    for (const TStreamInfo& s : info.Streams)
        kinds.push_back(s.Kind);
    return kinds;
}

TEST(Probe, ReadsDurationsStreamsAndSizes) {
    using K = TStreamKind;
    struct Case {
        const char* file;
        double seconds;
        double tolerance;
        std::vector<TStreamKind> kinds;
        const char* firstCodec;
        bool elementary;
    };
    const Case cases[] = {
        // The program stream runs to the end of its last audio frame.
        {"program.mpg", 2.0, 0.05, {K::Video, K::Audio}, "mpeg2video", false},
        {"three.mkv", 3.0, 1e-9, {K::Video}, "mpeg4", false},
        {"long.mp4", 61.5, 1e-9, {K::Video}, "mpeg4", false},
        {"audio.ac3", 4.0, 0.05, {K::Audio}, "ac3", true},
        // Bare MPEG-2 video has no time stamps: its pictures give the time,
        // whatever rate its sequence header claims (VBR carries the maximum).
        {"video.m2v", 2.0, 1e-9, {K::Video}, "mpeg2video", true},
        {"vbr.m2v", 2.0, 1e-9, {K::Video}, "mpeg2video", true},
        {"ntsc.m2v", 3.003, 1e-6, {K::Video}, "mpeg2video", true},
        // PCM behind a header is one bare audio stream, as the authoring
        // tools take it.
        {"tone.wav", 2.0, 1e-3, {K::Audio}, "pcm_s16le", true},
        {"tone.w64", 2.0, 1e-3, {K::Audio}, "pcm_s16le", true},
        {"tone.aiff", 2.0, 1e-3, {K::Audio}, "pcm_s16be", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TMediaInfo info = ProbeFile(Media / c.file);
        ASSERT_TRUE(info.Ok()) << info.Error;
        ASSERT_TRUE(info.Duration.has_value());
        EXPECT_NEAR(*info.Duration, c.seconds, c.tolerance);
        EXPECT_EQ(info.DurationMicros, static_cast<std::int64_t>(*info.Duration * 1e6 + 0.5));
        EXPECT_EQ(Kinds(info), c.kinds);
        EXPECT_EQ(info.Streams.front().Codec, c.firstCodec);
        EXPECT_EQ(info.Elementary, c.elementary);
        EXPECT_EQ(info.Size, static_cast<std::int64_t>(fs::file_size(Media / c.file)));
    }
}

TEST(Probe, AudioStreamCarriesChannelsAndRate) {
    const TMediaInfo info = ProbeFile(Media / "audio.ac3");
    ASSERT_TRUE(info.Ok());
    EXPECT_EQ(info.Streams[0].Channels, 2);
    // The rate is held in bits per second and shown in units of 1000, so 192000 appears as 192
    // kbit/s.
    EXPECT_EQ(info.Streams[0].BitRate, 192000);
    EXPECT_EQ(StreamText(info.Streams[0]), "audio ac3 2 ch 192 kbit/s");
    EXPECT_TRUE(info.HasAudio());
    EXPECT_FALSE(info.HasVideo());

    const TMediaInfo program = ProbeFile(Media / "program.mpg");
    EXPECT_EQ(program.Container, "mpeg");
    // Index 1 is the audio, which follows the video in this file.
    EXPECT_EQ(program.Streams[1].Channels, 1);
    // The text for a video stream has no channel count or rate.
    EXPECT_EQ(StreamText(program.Streams[0]), "video mpeg2video");
}

const TStreamInfo* StreamOf(const TMediaInfo& info, const char* codec) {
    for (const TStreamInfo& s : info.Streams)
        if (s.Codec == codec)
            return &s;
    return nullptr;
}

TEST(Probe, ReadingEveryPacketGivesEachStreamsOwnBytesAndUnits) {
    // A program stream's streams hold exactly the elementary streams it was
    // multiplexed from: no pack, PES or private-stream header counted.
    const TMediaInfo program = ProbeFile(Media / "measure.mpg", {.ReadPackets = true});
    ASSERT_TRUE(program.Ok()) << program.Error;
    EXPECT_TRUE(program.PacketsRead);
    for (const auto& [codec, file] :
         {std::pair{"mpeg2video", "measure.m2v"}, std::pair{"ac3", "measure.ac3"},
          std::pair{"mp2", "measure.mp2"}}) {
        SCOPED_TRACE(codec);
        const TStreamInfo* s = StreamOf(program, codec);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Bytes, static_cast<std::int64_t>(fs::file_size(Media / file)));
    }
    EXPECT_GT(StreamOf(program, "ac3")->Packets, 0);
    EXPECT_EQ(StreamOf(program, "ac3")->Id, 0x80);
    EXPECT_EQ(StreamOf(program, "mp2")->Id, 0x1c0);

    // A subtitle is one unit however many packets carry it: three in the
    // text stream, one picture spumux added.
    const TMediaInfo text = ProbeFile(Media / "subtitles.mkv", {.ReadPackets = true});
    ASSERT_TRUE(text.Ok()) << text.Error;
    ASSERT_NE(StreamOf(text, "subrip"), nullptr);
    EXPECT_EQ(StreamOf(text, "subrip")->Packets, 3);
    if (fs::exists(Media / "subtitled.mpg")) {
        const TMediaInfo pictures = ProbeFile(Media / "subtitled.mpg", {.ReadPackets = true});
        ASSERT_TRUE(pictures.Ok()) << pictures.Error;
        const TStreamInfo* sub = StreamOf(pictures, "dvd_subtitle");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->Packets, 1);
        EXPECT_GT(sub->Bytes, 0);
        EXPECT_EQ(sub->Id, 0x20);
    }

    // Without the option nothing is read past the streams' headers.
    const TMediaInfo plain = ProbeFile(Media / "measure.mpg");
    EXPECT_FALSE(plain.PacketsRead);
    for (const TStreamInfo& s : plain.Streams)
        EXPECT_EQ(s.Bytes + s.Packets, 0) << s.Codec;
}

TEST(Probe, StreamFirstMetPastTheProbedPartIsCounted) {
    // A program stream makes its streams as their packets come: a subtitle
    // fifteen seconds in is not seen by the look at the file's start and
    // end, only by the read of every packet.
    if (!fs::exists(Media / "late_subtitle.mpg"))
        GTEST_SKIP() << "spumux is not installed";
    EXPECT_EQ(StreamOf(ProbeFile(Media / "late_subtitle.mpg"), "dvd_subtitle"), nullptr);
    const TMediaInfo info = ProbeFile(Media / "late_subtitle.mpg", {.ReadPackets = true});
    ASSERT_TRUE(info.Ok()) << info.Error;
    const TStreamInfo* sub = StreamOf(info, "dvd_subtitle");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Kind, TStreamKind::Subtitle);
    EXPECT_EQ(sub->Id, 0x20);
    EXPECT_EQ(sub->Packets, 1);
    EXPECT_GT(sub->Bytes, 0);
}

TEST(Probe, BareVideoStreamsTimeIsCountedNotGuessed) {
    // A raw stream has no container to give its running time; the library's
    // guess from the header's rate is no time to plan on.
    for (const char* file : {"video.m2v", "vbr.m2v", "ntsc.m2v"}) {
        SCOPED_TRACE(file);
        const TMediaInfo info = ProbeFile(Media / file);
        ASSERT_TRUE(info.Ok()) << info.Error;
        EXPECT_FALSE(info.DurationEstimated);
    }
    // A bare MPEG-4 stream still has none.
    const TMediaInfo m4v = ProbeFile(Media / "nothing.m4v");
    ASSERT_TRUE(m4v.Ok()) << m4v.Error;
    EXPECT_TRUE(m4v.Elementary);
    EXPECT_TRUE(!m4v.Duration || m4v.DurationEstimated);
}

TEST_F(ProbeFiles, DamagedMissingAndForeignFilesGiveAClearError) {
    struct Case {
        fs::path path;
        TProbeStatus status;
        const char* error;
    };
    const Case cases[] = {
        {dir_ / "truncated.mp4", TProbeStatus::NotMedia, "not a media file, or damaged"},
        // Cut inside its header: the file ends, no disc failed.
        {dir_ / "truncated.mkv", TProbeStatus::NotMedia,
         "ends before its header does (cut short, or a copy not finished)"},
        // A valid file, refused for its number of streams alone.
        {Media / "streams150.mkv", TProbeStatus::NotMedia,
         "more than 100 streams, the most this reader takes"},
        {dir_ / "noise.mpg", TProbeStatus::NotMedia, "not a media file, or damaged"},
        {dir_ / "notes.txt", TProbeStatus::NotMedia, "not a media file, or damaged"},
        {dir_ / "empty.mpg", TProbeStatus::NotMedia, "empty file"},
        {dir_ / "absent.mkv", TProbeStatus::Missing, "no such file"},
        {dir_ / "folder.mpg", TProbeStatus::NotAFile, "a folder, not a file"},
        // Opening a pipe would wait for a writer forever.
        {dir_ / "pipe.mpg", TProbeStatus::NotAFile, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const TMediaInfo info = ProbeFile(c.path);
        EXPECT_EQ(info.Status, c.status);
        EXPECT_EQ(info.Error, c.error);
        EXPECT_FALSE(info.Duration.has_value());
        EXPECT_TRUE(info.Streams.empty());
    }
}

TEST_F(ProbeFiles, TruncatedProgramStreamReadsAsTheShorterPart) {
    const TMediaInfo info = ProbeFile(dir_ / "truncated.mpg");
    ASSERT_TRUE(info.Ok()) << info.Error;
    ASSERT_TRUE(info.Duration.has_value());
    EXPECT_GT(*info.Duration, 0.0);
    // The uncut file lasts about 2 s, so the duration has to reflect what is left and not the
    // original length.
    EXPECT_LT(*info.Duration, 2.0);
    EXPECT_EQ(info.Size, 20000);
}

TEST(Probe, TimeLimitEndsTheRead) {
    // The look at the streams and the read of every packet, each its limit.
    for (const TProbeLimits limits : {TProbeLimits{.TimeoutMillis = 0},
                                      TProbeLimits{.ReadPackets = true, .ReadPacketsMillis = 0}}) {
        const TMediaInfo info = ProbeFile(Media / "program.mpg", limits);
        EXPECT_EQ(info.Status, TProbeStatus::TimedOut);
        EXPECT_EQ(info.Error, "reading took too long");
        EXPECT_TRUE(info.Streams.empty());
    }
}

TEST_F(ProbeFiles, UnreadableFileIsNamedSo) {
    // The superuser can open a file whatever its mode, so the probe would succeed there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path locked = dir_ / "locked.mkv";
    fs::copy_file(Media / "three.mkv", locked, fs::copy_options::overwrite_existing);
    // Takes the read permission from the owner too, who is the user running the test.
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(ProbeFile(locked).Status, TProbeStatus::Unreadable);
}

} // namespace
