// Restoring and saving the stored settings, on plain values that follow the
// settings window's controls.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "default_file.h"
#include "engine/calc_state.h"
#include "settings/form_storage.h"
#include "settings/settings_values.h"
#include "temp_folder.h"

using namespace vantrel;
using namespace vantrel::settings;
using namespace vantrel::settings::testing;

namespace {

// Restores `file` (the text of a settings file) over the design values.
TCalcSettings Restored(const std::string& file, std::string_view decimalPoint = ".") {
    // The settings start at their design values, so whatever the text leaves out or spells
    // unreadably can be compared with those.
    TTempFolder dir;
    WriteBytes(dir.File("Kestrum.Dat"), file);
    TCalcSettings s;
    // A non-fatal check, because the fatal kind works only in functions that return nothing.
    EXPECT_EQ(RestoreSettingsFile(dir.File("Kestrum.Dat"), s, decimalPoint), TLoadStatus::Loaded);
    return s;
}

TEST(FormStorage, FirstSaveWritesTheVersionAndSixteenKeysInOrder) {
    TTempFolder dir;
    TCalcSettings s;
    // The adapter works on s itself: a restore writes into s, and a later change to s is what the
    // next save stores.
    TSettingsValues values(s);
    TFormStorage storage(dir.File("Kestrum.Dat"), "Default");
    // A restore has to come before any save, even when there is no file to read yet; a missing
    // file leaves the values as they are and still permits the save.
    EXPECT_EQ(storage.RestoreSettings(values, "."), TLoadStatus::Missing);
    EXPECT_EQ(storage.SaveSettings(values), TSaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(dir.File("Kestrum.Dat")), DefaultSettingsFile);
    EXPECT_TRUE(storage.SavedSinceRestore());

    // Read back, it changes nothing; saved again, it is the same file.
    TCalcSettings again;
    // Moved off its default, so that finding 250 again proves the value came from the file.
    again.FirstVTSAllowance = 1;
    TSettingsValues againValues(again);
    storage.RestoreSettings(againValues, ".");
    // Each restore clears the mark that the earlier save had set.
    EXPECT_FALSE(storage.SavedSinceRestore());
    EXPECT_EQ(again.FirstVTSAllowance, 250);
    storage.SaveSettings(againValues);
    EXPECT_EQ(ReadBytes(dir.File("Kestrum.Dat")), DefaultSettingsFile);
}

TEST(FormStorage, SaveKeepsForeignContentAndReplacesKeysWhereTheyStand) {
    TTempFolder dir;
    const std::string path = dir.File("Kestrum.Dat");
    WriteBytes(path, "; mine\r\n[Paths]\r\nLast=C:\\x\r\n\r\n[default]\r\n"
                     "wordalign_checked=\"True\"\r\nMultiplexOverhead_Value=2\r\n");
    TCalcSettings s;
    TSettingsValues values(s);
    TFormStorage storage(path, "Default");
    storage.RestoreSettings(values, ".");
    EXPECT_TRUE(s.WordAlign);
    EXPECT_EQ(s.MultiplexOverhead, 2);
    s.AudioBitRate = "\"quoted\"";
    ASSERT_EQ(storage.SaveSettings(values), TSaveOutcome::Saved);
    // The keys it has and this run did not change stay as they are written.
    EXPECT_EQ(ReadBytes(path), "; mine\r\n[Paths]\r\nLast=C:\\x\r\n\r\n[default]\r\n"
                               "wordalign_checked=\"True\"\r\n"
                               "MultiplexOverhead_Value=2\r\n"
                               "FormVersion=0\r\n"
                               "FirstVTSAllowance_Value=250\r\n"
                               "SecondVTSAllowance_Value=125\r\n"
                               "MotionMenuAllowance_Value=40000000\r\n"
                               "StaticMenuAllowance_Value=100000\r\n"
                               "MenuTransitionStorage_Value=614400\r\n"
                               "SlideAllowance_Value=100000\r\n"
                               "DefaultMenuCount_Value=1\r\n"
                               "DefaultSafetyFactor_Value=1\r\n"
                               "AudioBitRate_ItemIndex=0\r\n"
                               "AudioBitRate_Text=\"\"quoted\"\"\r\n"
                               "AudioKBR_Value=0\r\n"
                               "QualityReference_ItemIndex=0\r\n"
                               "QualityIndex_Value=6800\r\n"
                               "KilobitSize_ItemIndex=0\r\n");
    // The quotes a save adds are the ones a read takes away.
    TCalcSettings back;
    TSettingsValues backValues(back);
    storage.RestoreSettings(backValues, ".");
    EXPECT_EQ(back.AudioBitRate, "\"quoted\"");
}

// Two programs on one file: each writes only what it changed, into the file
// as it is when it saves, so neither undoes the other's save nor an edit
// made by hand in between; one that changed nothing leaves the file alone.
TEST(FormStorage, SaveWritesOnlyTheChangedKeysIntoTheFileAsItIsNow) {
    TTempFolder dir;
    const std::string path = dir.File("Kestrum.Dat");
    WriteBytes(path, DefaultSettingsFile);
    TCalcSettings a;
    TCalcSettings b;
    TSettingsValues aValues(a);
    TSettingsValues bValues(b);
    TFormStorage aStorage(path, "Default");
    TFormStorage bStorage(path, "Default");
    aStorage.RestoreSettings(aValues, ".");
    bStorage.RestoreSettings(bValues, ".");

    a.WordAlign = true;
    ASSERT_EQ(aStorage.SaveSettings(aValues), TSaveOutcome::Saved);
    std::string expected = DefaultSettingsFile;
    expected.replace(expected.find("WordAlign_Checked=False"), 23, "WordAlign_Checked=True");
    EXPECT_EQ(ReadBytes(path), expected);
    ASSERT_EQ(bStorage.SaveSettings(bValues), TSaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_TRUE(bStorage.SavedSinceRestore());

    // An edit by hand, then a change of another key by each.
    std::string edited = expected + "; a note\r\n";
    edited.replace(edited.find("QualityIndex_Value=6800"), 23, "QualityIndex_Value=7200");
    WriteBytes(path, edited);
    b.DefaultMenuCount = 3;
    ASSERT_EQ(bStorage.SaveSettings(bValues), TSaveOutcome::Saved);
    a.KilobitSize = 1;
    ASSERT_EQ(aStorage.SaveSettings(aValues), TSaveOutcome::Saved);
    edited.replace(edited.find("DefaultMenuCount_Value=1"), 24, "DefaultMenuCount_Value=3");
    edited.replace(edited.find("KilobitSize_ItemIndex=0"), 23, "KilobitSize_ItemIndex=1");
    EXPECT_EQ(ReadBytes(path), edited);

    // A key the file lacks is written, with the version it lacks; a file
    // whose version is below 0 is written whole.
    WriteBytes(path, "[Default]\r\nWordAlign_Checked=False\r\n");
    ASSERT_EQ(aStorage.SaveSettings(aValues), TSaveOutcome::Saved);
    TCalcSettings read;
    ASSERT_EQ(RestoreSettingsFile(path, read, "."), TLoadStatus::Loaded);
    EXPECT_FALSE(read.WordAlign);
    EXPECT_EQ(read.KilobitSize, 1);
    EXPECT_EQ(read.QualityIndex, 6800);
    WriteBytes(path, "[Default]\r\nFormVersion=-1\r\nWordAlign_Checked=False\r\n");
    ASSERT_EQ(aStorage.SaveSettings(aValues), TSaveOutcome::Saved);
    ASSERT_EQ(RestoreSettingsFile(path, read, "."), TLoadStatus::Loaded);
    EXPECT_TRUE(read.WordAlign);
}

// Programs that each changed their own setting and save at the same moment
// (as when they exit together) lose none of the changes.
TEST(FormStorage, SavesAtOnceLoseNoChange) {
    TTempFolder dir;
    const std::string path = dir.File("Kestrum.Dat");
    const std::string_view changed[] = {"FirstVTSAllowance",   "SecondVTSAllowance",
                                        "MotionMenuAllowance", "StaticMenuAllowance",
                                        "SlideAllowance",      "MenuTransitionStorage"};
    for (int round = 0; round < 5; ++round) {
        WriteBytes(path, "");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        for (std::size_t k = 0; k < std::size(changed); ++k) {
            if (::fork() != 0)
                continue;
            ::close(go[1]);
            TCalcSettings s;
            TSettingsValues values(s);
            TFormStorage storage(path, "Default");
            storage.RestoreSettings(values, ".");
            char c = 0;
            // Every program waits until all are ready, then saves.
            const bool released = ::read(go[0], &c, 1) == 0;
            SetNumberValue(s, SettingNamed(changed[k]), static_cast<double>(k + 1));
            ::_exit(released && storage.SaveSettings(values) == TSaveOutcome::Saved ? 0 : 1);
        }
        ::close(go[0]);
        ::close(go[1]);
        int saved = 0;
        for (int status = 0; ::wait(&status) > 0;)
            saved += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_EQ(saved, static_cast<int>(std::size(changed)));
        TCalcSettings read;
        ASSERT_EQ(RestoreSettingsFile(path, read, "."), TLoadStatus::Loaded);
        for (std::size_t k = 0; k < std::size(changed); ++k)
            EXPECT_EQ(NumberValue(read, SettingNamed(changed[k])), static_cast<double>(k + 1))
                << changed[k] << " in round " << round;
    }
}

// Every failure keeps the file and says why, in the system's words where it
// gave some.
TEST(FormStorage, FailuresSayWhy) {
    TTempFolder dir;
    const std::string path = dir.File("Kestrum.Dat");
    const auto save = [&](const std::string& file) {
        TCalcSettings s;
        TSettingsValues values(s);
        TFormStorage storage(file, "Default");
        storage.RestoreSettings(values, ".");
        const std::string restoreError = storage.LastError();
        s.DefaultMenuCount = 7;
        EXPECT_EQ(storage.SaveSettings(values), TSaveOutcome::Failed) << file;
        EXPECT_EQ(storage.LastError(), restoreError) << file;
        return storage.LastError();
    };
    std::filesystem::create_directory(path);
    EXPECT_EQ(save(path), "Is a directory");
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(save(path), "Not a regular file");
    std::filesystem::remove(path);
    std::filesystem::create_symlink("Kestrum.Dat", path);
    EXPECT_EQ(save(path), "Too many levels of symbolic links");
    std::filesystem::remove(path);
    // Sparse: 2 GiB that take no room.
    WriteBytes(path, "[Default]\n");
    std::filesystem::resize_file(path, 2ull << 30);
    EXPECT_EQ(save(path), "File too large");
    EXPECT_EQ(std::filesystem::file_size(path), 2ull << 30);
    std::filesystem::remove(path);

    // A file it may read but not write: the restore is fine, the save not.
    WriteBytes(path, DefaultSettingsFile);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        TCalcSettings s;
        TSettingsValues values(s);
        TFormStorage storage(path, "Default");
        if (storage.RestoreSettings(values, ".") != TLoadStatus::Loaded ||
            !storage.LastError().empty())
            return false;
        s.DefaultMenuCount = 7;
        return storage.SaveSettings(values) == TSaveOutcome::Failed &&
               storage.LastError() == "Permission denied";
    }));
    EXPECT_EQ(ReadBytes(path), DefaultSettingsFile);
}

// A small file system of its own, mounted where the tests may mount (as
// root), filled up and then made read-only.
TEST(FormStorage, FullOrReadOnlyFileSystemSaysWhy) {
    TTempFolder dir;
    const std::string mounted = dir.File("fs");
    std::filesystem::create_directory(mounted);
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a file system here";
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{mounted};
    const std::string path = mounted + "/Kestrum.Dat";
    WriteBytes(path, DefaultSettingsFile);
    const auto save = [&] {
        TCalcSettings s;
        TSettingsValues values(s);
        TFormStorage storage(path, "Default");
        storage.RestoreSettings(values, ".");
        s.DefaultMenuCount = 7;
        EXPECT_EQ(storage.SaveSettings(values), TSaveOutcome::Failed);
        return storage.LastError();
    };
    {
        std::ofstream filler(mounted + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            filler.flush();
    }
    EXPECT_EQ(save(), "No space left on device");
    EXPECT_EQ(ReadBytes(path), DefaultSettingsFile);
    std::filesystem::remove(mounted + "/filler");
    ASSERT_EQ(::mount("tmpfs", mounted.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    EXPECT_EQ(save(), "Read-only file system");
    EXPECT_EQ(ReadBytes(path), DefaultSettingsFile);
}

TEST(FormStorage, RestoreTakesWhatReadsAndLeavesTheRest) {
    // Each key fails or succeeds on its own: the unreadable first allowance does not stop the
    // second from being read. Blanks around a number are ignored, and an empty value counts as
    // unreadable.
    TCalcSettings s = Restored("[Default]\n"
                               "FirstVTSAllowance_Value=twelve\n"
                               "SecondVTSAllowance_Value= 300.4 \n"
                               "DefaultSafetyFactor_Value=abc\n"
                               "WordAlign_Checked=TRUE\n"
                               "KilobitSize_ItemIndex=big\n"
                               "QualityReference_ItemIndex=7\n"
                               "MultiplexOverhead_Value=\n");
    // A fresh object supplies the expected values, so the checks hold when a design value changes.
    const TCalcSettings design;
    EXPECT_EQ(s.FirstVTSAllowance, design.FirstVTSAllowance);
    EXPECT_EQ(s.SecondVTSAllowance, 300); // an allowance holds a whole number
    EXPECT_EQ(s.DefaultSafetyFactor, design.DefaultSafetyFactor);
    EXPECT_TRUE(s.WordAlign);
    EXPECT_EQ(s.KilobitSize, 0);
    EXPECT_EQ(s.QualityReference, 1); // kept to the group's entries
    EXPECT_EQ(s.MultiplexOverhead, design.MultiplexOverhead);

    // Only a spelling of "true" switches the box on, in whichever case; "yes" does not.
    EXPECT_FALSE(Restored("[Default]\nWordAlign_Checked=yes\n").WordAlign);
    EXPECT_EQ(Restored("[Default]\nKilobitSize_ItemIndex=1\n").KilobitSize, 1);
    // The whole text has to be a number: "x1" is not searched for its digit.
    EXPECT_EQ(Restored("[Default]\nKilobitSize_ItemIndex=x1\n").KilobitSize, 0);
}

TEST(FormStorage, RestoreBringsValuesIntoTheControlsLimits) {
    // Numbers that read but lie outside the range go to the nearest end, 300 menus to 255 and a
    // quality index of 100 to 1500, instead of falling back to the design value. The safety factor
    // is within its range and is only rounded to two places.
    const TCalcSettings s = Restored("[Default]\n"
                                     "DefaultMenuCount_Value=300\n"
                                     "QualityIndex_Value=100\n"
                                     "DefaultSafetyFactor_Value=1.234\n"
                                     "MultiplexOverhead_Value=-3\n"
                                     "AudioKBR_Value=5000\n");
    EXPECT_EQ(s.DefaultMenuCount, 255);
    EXPECT_EQ(s.QualityIndex, 1500);
    EXPECT_EQ(s.DefaultSafetyFactor, 1.23);
    EXPECT_EQ(s.MultiplexOverhead, 0);
    EXPECT_EQ(s.AudioKBR, 1536);
}

// A spin edit holds what it shows: the value's exact digits rounded half away
// from zero at its places.
TEST(FormStorage, HeldValuesAreTheShownValues) {
    const struct {
        double value;
        double held;
    } twoPlaces[] = {{0.125, 0.13}, {1.005, 1.0}, {1.234, 1.23}, {9.995, 9.99},
                     {14.999, 15},  {2.5, 2.5},   {-1, 0},       {99, 15}};
    for (const auto& c : twoPlaces)
        EXPECT_EQ(HeldValue(c.value, DefaultSafetyFactorLimits), c.held) << c.value;
    // Halves go away from zero and not to the even neighbour, which would give 2.
    EXPECT_EQ(HeldValue(2.5, DefaultMenuCountLimits), 3);
    EXPECT_EQ(HeldValue(1500.5, QualityIndexLimits), 1501);
    EXPECT_EQ(HeldAllowance(250.5), 251);
    EXPECT_EQ(HeldAllowance(-0.4), 0);
}

TEST(FormStorage, NegativeFormVersionRestoresNothing) {
    // The version is judged before the other keys: a negative one leaves even readable values
    // untouched.
    const TCalcSettings s = Restored("[Default]\nFormVersion=-1\nDefaultMenuCount_Value=7\n"
                                     "WordAlign_Checked=True\n");
    EXPECT_EQ(s.DefaultMenuCount, 1);
    EXPECT_FALSE(s.WordAlign);
    // A version that is not a number does not block the restore, unlike a negative one.
    EXPECT_EQ(Restored("[Default]\nFormVersion=x\nDefaultMenuCount_Value=7\n").DefaultMenuCount, 7);
}

TEST(FormStorage, AudioTextFollowsTheRestoredRate) {
    // The stored text and rate disagree on purpose. The rate wins: 448 at the start of the text is
    // replaced by 456, and the label after it stays.
    const TCalcSettings s = Restored("[Default]\n"
                                     "AudioBitRate_ItemIndex=10\n"
                                     "AudioBitRate_Text=448 Kb/s - Dolby 5.1\n"
                                     "AudioKBR_Value=456\n");
    EXPECT_EQ(s.AudioBitRate, "456 Kb/s - Dolby 5.1");
    EXPECT_EQ(s.AudioKBR, 456);

    // An index alone shows its entry; an index of no entry shows no text.
    EXPECT_EQ(Restored("[Default]\nAudioBitRate_ItemIndex=6\n").AudioBitRate,
              "192 Kb/s - Dolby 1.0");
    // Index -1 selects no entry, so nothing overrides the stored text.
    EXPECT_EQ(
        Restored("[Default]\nAudioBitRate_ItemIndex=-1\nAudioBitRate_Text=x y\n").AudioBitRate,
        "x y");
}

// The decimal point passed to a restore describes the locale and not the file, which must stay
// readable when the locale changes.
TEST(FormStorage, CommaLocaleWritesAndReadsAPoint) {
    TTempFolder dir;
    TCalcSettings s;
    s.MultiplexOverhead = 1.5;
    TSettingsValues values(s);
    TFormStorage storage(dir.File("Kestrum.Dat"), "Default");
    storage.RestoreSettings(values, ",");
    storage.SaveSettings(values);
    EXPECT_NE(ReadBytes(dir.File("Kestrum.Dat")).find("MultiplexOverhead_Value=1.5\n"),
              std::string::npos);
    // Cleared first, so that 1.5 can only come from the file.
    s.MultiplexOverhead = 0;
    storage.RestoreSettings(values, ",");
    EXPECT_EQ(s.MultiplexOverhead, 1.5);
}

// Without a restore the values in hand are only starting values, and writing them would replace
// whatever the file holds. The save is refused and creates no file.
TEST(FormStorage, SavingBeforeARestoreDoesNothing) {
    TTempFolder dir;
    TCalcSettings s;
    TSettingsValues values(s);
    TFormStorage storage(dir.File("Kestrum.Dat"), "Default");
    EXPECT_EQ(storage.SaveSettings(values), TSaveOutcome::NotRestored);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Kestrum.Dat")));
}

TEST(FormStorage, WhatIsNotASettingsFileIsNeitherReadNorWritten) {
    TTempFolder dir;
    // A folder under the expected name stands for something that exists but cannot be read as
    // settings.
    std::filesystem::create_directory(dir.File("Kestrum.Dat"));
    TCalcSettings s;
    s.DefaultMenuCount = 9;
    TSettingsValues values(s);
    TFormStorage storage(dir.File("Kestrum.Dat"), "Default");
    EXPECT_EQ(storage.RestoreSettings(values, "."), TLoadStatus::NotASettingsFile);
    // A failed restore leaves the current values alone; it does not reset them to the design
    // values.
    EXPECT_EQ(s.DefaultMenuCount, 9);
    // The outcome is Failed and not NotRestored: the restore was attempted, so the save is allowed
    // to try and then cannot write.
    EXPECT_EQ(storage.SaveSettings(values), TSaveOutcome::Failed);
    EXPECT_FALSE(storage.SavedSinceRestore());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Kestrum.Dat")));

    TCalcSettings fromDevice;
    // A device without an end has to be recognised for what it is, since reading it to the end
    // would never finish.
    EXPECT_EQ(RestoreSettingsFile("/dev/zero", fromDevice, "."), TLoadStatus::NotASettingsFile);
}

TEST(FormStorage, ReadOnlyFileFailsTheSaveAndKeepsTheFile) {
    TTempFolder dir;
    const std::string path = dir.File("Kestrum.Dat");
    WriteBytes(path, "[Default]\nDefaultMenuCount_Value=4\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The mode of a file does not hold back the superuser, so the steps run as an ordinary user
    // and report back as a single truth value.
    EXPECT_TRUE(AsOrdinaryUser([&] {
        TCalcSettings s;
        TSettingsValues values(s);
        TFormStorage storage(path, "Default");
        storage.RestoreSettings(values, ".");
        // Reading 4 first shows that the file was open to reading and that only the write was
        // refused. Putting a new file in its place could succeed in a writable folder, so the save
        // has to respect the file's own mode.
        return s.DefaultMenuCount == 4 && storage.SaveSettings(values) == TSaveOutcome::Failed &&
               !storage.SavedSinceRestore();
    }));
    EXPECT_EQ(ReadBytes(path), "[Default]\nDefaultMenuCount_Value=4\n");
}

// Kept in the configuration folder, the settings are read from the copy
// beside the program until the configuration folder holds its own; the
// copy's other content goes into the first save, and the copy is never
// written.
TEST(FormStorage, FallbackIsReadWhileTheFileIsMissingAndNeverWritten) {
    TTempFolder dir;
    const std::string shipped = dir.File("Kestrum.Dat");
    const std::string shippedText = "; shipped\n[Paths]\nLast=x\n\n[Default]\n"
                                    "DefaultMenuCount_Value=7\n";
    WriteBytes(shipped, shippedText);
    std::filesystem::create_directory(dir.File("config"));
    const std::string own = dir.File("config/Kestrum.Dat");

    TCalcSettings s;
    TSettingsValues values(s);
    TFormStorage storage(own, "Default");
    // Set before the restore, which is where the fallback is consulted.
    storage.SetIniFallbackName(shipped);
    // Reading the fallback counts as Loaded, although the storage's own file does not exist yet.
    EXPECT_EQ(storage.RestoreSettings(values, "."), TLoadStatus::Loaded);
    EXPECT_EQ(s.DefaultMenuCount, 7);
    s.DefaultMenuCount = 8;
    ASSERT_EQ(storage.SaveSettings(values), TSaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(shipped), shippedText);
    const std::string saved = ReadBytes(own);
    // Checks only the beginning of the file, where the comment and the foreign section come from
    // the shipped copy and the menu count is the new one. The keys the copy lacked follow after
    // it.
    EXPECT_EQ(saved.rfind("; shipped\n[Paths]\nLast=x\n\n[Default]\nDefaultMenuCount_Value=8\n", 0),
              0u)
        << saved;

    // From now on the configuration folder's file counts.
    WriteBytes(shipped, "[Default]\nDefaultMenuCount_Value=3\n");
    storage.RestoreSettings(values, ".");
    // The two files now hold 8 and 3, so the value shows which one was read.
    EXPECT_EQ(s.DefaultMenuCount, 8);

    // A fallback that is not a settings file is passed over.
    TTempFolder other;
    std::filesystem::create_directory(other.File("Kestrum.Dat"));
    TFormStorage fresh(other.File("own.Dat"), "Default");
    fresh.SetIniFallbackName(other.File("Kestrum.Dat"));
    // The result is the same as with no fallback at all, and the save below still creates the
    // storage's own file.
    EXPECT_EQ(fresh.RestoreSettings(values, "."), TLoadStatus::Missing);
    EXPECT_EQ(fresh.SaveSettings(values), TSaveOutcome::Saved);
    EXPECT_TRUE(std::filesystem::is_directory(other.File("Kestrum.Dat")));
}

} // namespace
