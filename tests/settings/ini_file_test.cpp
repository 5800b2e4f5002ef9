// The INI layer: what a read finds, what a write changes and keeps, and how
// files are loaded and replaced on disk.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "settings/ini_file.h"
#include "temp_folder.h"

using namespace vantrel::settings;
using namespace vantrel::settings::testing;

namespace {

// Fixture with what a careless rewrite would disturb: comment lines, spaces around an equals sign,
// spaces after a value, CRLF endings, and a key that occurs in two sections. The tests compare the
// whole text, so a change to any of it fails them.
const std::string Foreign = "; Kestrum settings\r\n"
                            "[Paths]\r\n"
                            "Last = C:\\Video\\Project  \r\n"
                            "\r\n"
                            "[Default]\r\n"
                            "FormVersion=0\r\n"
                            "; keep me\r\n"
                            "AudioKBR_Value=448\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "AudioKBR_Value=1\r\n";

TEST(IniDocument, ReplacesInPlaceAndKeepsEverythingElseByteForByte) {
    TIniDocument doc(Foreign);
    doc.Write("Default", "AudioKBR_Value", "192");
    // A key the section lacks goes after the section's last key line, before the blank line that
    // parts it from [Other]. The AudioKBR_Value=1 there must stay as it is, since a write is bound
    // to its own section.
    doc.Write("Default", "WordAlign_Checked", "True");
    EXPECT_EQ(doc.Text(), "; Kestrum settings\r\n"
                          "[Paths]\r\n"
                          "Last = C:\\Video\\Project  \r\n"
                          "\r\n"
                          "[Default]\r\n"
                          "FormVersion=0\r\n"
                          "; keep me\r\n"
                          "AudioKBR_Value=192\r\n"
                          "WordAlign_Checked=True\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "AudioKBR_Value=1\r\n");
}

TEST(IniDocument, NewSectionFollowsABlankLineWithTheFilesLineEnding) {
    // The last line has no line ending, so the write must end it before adding the blank line;
    // otherwise the header would run on from "Last=x".
    TIniDocument lf("[Paths]\nLast=x");
    lf.Write("Default", "FormVersion", "0");
    lf.Write("Default", "A", "1");
    EXPECT_EQ(lf.Text(), "[Paths]\nLast=x\n\n[Default]\nFormVersion=0\nA=1\n");

    // This text already ends in a blank line, so no second one is added. The new lines take CRLF
    // from the lines already there.
    TIniDocument crlf("[Paths]\r\nLast=x\r\n\r\n");
    crlf.Write("Default", "FormVersion", "0");
    EXPECT_EQ(crlf.Text(), "[Paths]\r\nLast=x\r\n\r\n[Default]\r\nFormVersion=0\r\n");

    // With no text before it, the new section gets no blank line, and with no ending to copy it
    // uses a plain LF.
    TIniDocument empty;
    empty.Write("Default", "FormVersion", "0");
    EXPECT_EQ(empty.Text(), "[Default]\nFormVersion=0\n");
}

TEST(IniDocument, NamesMatchWithoutRegardToCaseAndKeepTheirSpelling) {
    TIniDocument doc("[DEFAULT]\r\nformversion = 3\r\n");
    EXPECT_EQ(doc.Read("Default", "FormVersion"), "3");
    // The section and key keep the spelling of the file, not that of the caller. The spaces around
    // the equals sign do go: "formversion = 3" becomes "formversion=0".
    doc.Write("default", "FORMVERSION", "0");
    EXPECT_EQ(doc.Text(), "[DEFAULT]\r\nformversion=0\r\n");
}

// A read trims the blanks around the value first and then takes off one pair of matching quotes,
// so blanks inside the quotes survive. This is how a value can keep its outer spaces.
TEST(IniDocument, ReadsTrimmedUnquotedAndCut) {
    const std::string long3000(3000, 'x');
    TIniDocument doc("[Default]\n"
                     "Plain =  \t 448 Kb/s  \t\n"
                     "Double=\"  quoted \"\n"
                     "Single='x'\n"
                     "Mixed=\"x'\n"
                     "Twice=\"\"x\"\"\n"
                     "Empty=\n"
                     "Long=" +
                     long3000 + "\n");
    EXPECT_EQ(doc.Read("Default", "Plain"), "448 Kb/s");
    EXPECT_EQ(doc.Read("Default", "Double"), "  quoted ");
    EXPECT_EQ(doc.Read("Default", "Single"), "x");
    // The opening and closing quotes differ, so they are no pair and both stay in the value.
    EXPECT_EQ(doc.Read("Default", "Mixed"), "\"x'");
    // Just one pair comes off: of the two quotes on each side, the inner ones belong to the value.
    EXPECT_EQ(doc.Read("Default", "Twice"), "\"x\"");
    // A key with nothing after its equals sign is present and reads as an empty string, which
    // callers can tell from the nullopt of a missing key or section.
    EXPECT_EQ(doc.Read("Default", "Empty"), "");
    // The 3000 characters must exceed MaxValueLength for this check to show a cut. Raise the
    // length of the fixture if the limit ever grows past it.
    EXPECT_EQ(doc.Read("Default", "Long")->size(), MaxValueLength);
    EXPECT_EQ(doc.Read("Default", "Missing"), std::nullopt);
    EXPECT_EQ(doc.Read("Elsewhere", "Plain"), std::nullopt);
}

TEST(IniDocument, OnlyTheFirstSectionAndKeyOfANameCount) {
    // The three leading bytes are the UTF-8 byte order mark. They must neither hide the first
    // section header nor be lost when the text is written back.
    TIniDocument doc("\xEF\xBB\xBF[Default]\nA=1\nA=2\n; B=0\n[Default]\nB=3\n");
    EXPECT_EQ(doc.Read("Default", "A"), "1");
    // B stands in a comment and in the second [Default] section, and neither place counts. The
    // write below therefore adds a new B to the first section instead of changing the 3.
    EXPECT_EQ(doc.Read("Default", "B"), std::nullopt);
    EXPECT_EQ(doc.Read("Default", "; B"), std::nullopt);
    doc.Write("Default", "A", "9");
    // The new key follows A=2, the last key line of the first section, so it lands ahead of the
    // comment. The repeated A=2 stays, because a write changes the same first match that a read
    // finds.
    doc.Write("Default", "B", "4");
    EXPECT_EQ(doc.Text(), "\xEF\xBB\xBF[Default]\nA=9\nA=2\nB=4\n; B=0\n[Default]\nB=3\n");
}

TEST(IniFile, LoadsFilesAndRefusesWhatIsNotASettingsFile) {
    TTempFolder dir;
    WriteBytes(dir.File("ok.ini"), Foreign);
    const TLoadResult ok = LoadIniFile(dir.File("ok.ini"));
    EXPECT_EQ(ok.Status, TLoadStatus::Loaded);
    EXPECT_EQ(ok.Document.Text(), Foreign);

    EXPECT_EQ(LoadIniFile(dir.File("none.ini")).Status, TLoadStatus::Missing);
    // A missing parent folder counts as a missing file too, not as a broken one.
    EXPECT_EQ(LoadIniFile(dir.File("none/x.ini")).Status, TLoadStatus::Missing);
    EXPECT_EQ(LoadIniFile(dir.Path()).Status, TLoadStatus::NotASettingsFile);
    // This device never reaches an end and reports a size of zero, so neither reading to the end
    // nor a size check alone would do: the kind of file has to be looked at.
    EXPECT_EQ(LoadIniFile("/dev/zero").Status, TLoadStatus::NotASettingsFile);
    // Opening a pipe for reading normally waits for a writer, and none comes here. The load has to
    // return with a status instead of hanging.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(LoadIniFile(dir.File("pipe")).Status, TLoadStatus::NotASettingsFile);

    // The limit itself is still allowed; one byte more is refused. The semicolons make the whole
    // file a single long comment line.
    WriteBytes(dir.File("big.ini"), std::string(MaxSettingsFileSize, ';'));
    EXPECT_EQ(LoadIniFile(dir.File("big.ini")).Status, TLoadStatus::Loaded);
    WriteBytes(dir.File("big.ini"), std::string(MaxSettingsFileSize + 1, ';'));
    EXPECT_EQ(LoadIniFile(dir.File("big.ini")).Status, TLoadStatus::NotASettingsFile);
}

TEST(IniFile, SaveReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporary) {
    TTempFolder dir;
    const std::string path = dir.File("Kestrum.Dat");
    WriteBytes(path, "old");
    // Set explicitly, so that the check does not depend on the umask the tests run under.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveIniFile(path, "new\r\n"));
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions with the set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // One entry in the folder means no temporary was left beside the file. This must be counted
    // before the link and the fresh file below are added.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);

    // A link is followed: the file it names is replaced, the link stays.
    const std::string link = dir.File("link.Dat");
    std::filesystem::create_symlink(path, link);
    ASSERT_TRUE(SaveIniFile(link, "linked"));
    // Renaming onto the link's own path would have put a plain file in its place, so the link must
    // be resolved before the rename.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(path), "linked");

    // A new file is created with the usual permissions.
    ASSERT_TRUE(SaveIniFile(dir.File("fresh.Dat"), "x"));
    EXPECT_EQ(ReadBytes(dir.File("fresh.Dat")), "x");
}

TEST(IniFile, SaveNeverReplacesWhatIsNotASettingsFile) {
    TTempFolder dir;
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_FALSE(SaveIniFile(dir.File("folder"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));

    WriteBytes(dir.File("big"), std::string(MaxSettingsFileSize + 1, ';'));
    EXPECT_FALSE(SaveIniFile(dir.File("big"), "x"));
    // The unchanged size shows that the refusal came before anything was written to the file.
    EXPECT_EQ(std::filesystem::file_size(dir.File("big")), MaxSettingsFileSize + 1);

    EXPECT_FALSE(SaveIniFile(dir.File("no/such/folder"), "x"));
    // A rename by root could put a plain file in place of the device, so the refusal has to rest
    // on the kind of file, not on permissions.
    EXPECT_FALSE(SaveIniFile("/dev/null", "x"));
}

TEST(IniFile, ReadOnlyFileOrFolderFailsAndLosesNothing) {
    TTempFolder dir;
    const std::string file = dir.File("Kestrum.Dat");
    WriteBytes(file, Foreign);
    // Renaming over a file needs write permission on its folder, not on the file. The folder is
    // writable here, so the save must respect the file's own mode for this to fail.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // The body is true when the save fails. A child that cannot change its user exits with 3,
    // which the helper reports as false, so that is not mistaken for a refused save.
    EXPECT_TRUE(AsOrdinaryUser([&] { return !SaveIniFile(file, "x"); }));
    EXPECT_EQ(ReadBytes(file), Foreign);

    std::filesystem::create_directory(dir.File("locked"));
    const std::string inLocked = dir.File("locked/Kestrum.Dat");
    WriteBytes(inLocked, Foreign);
    ASSERT_EQ(::chmod(inLocked.c_str(), 0666), 0);
    // The reverse case: the file may be written but its folder may not, so no temporary can be
    // made there. The failure shows that the save does not fall back to overwriting in place. The
    // folder is locked last, since the file has to be created first.
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0555), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] { return !SaveIniFile(inLocked, "x"); }));
    EXPECT_TRUE(AsOrdinaryUser([&] { return !SaveIniFile(dir.File("locked/new.Dat"), "x"); }));
    EXPECT_EQ(ReadBytes(inLocked), Foreign);
    EXPECT_FALSE(std::filesystem::exists(dir.File("locked/new.Dat")));
}

// A link named like the settings file is followed wherever it points, and
// the file it names is created when missing; the link itself stays a link.
// Where its file cannot be made, the save fails and the link is kept.
TEST(IniFile, LinksAreFollowedAlsoToAFileNotMadeYet) {
    TTempFolder dir;
    std::filesystem::create_directory(dir.File("real"));
    struct TCase {
        std::string Link;   // name in the folder
        std::string Points; // what the link holds
        std::string File;   // the file the save writes, or "" when it fails
    };
    const TCase cases[] = {
        {"absolute.Dat", dir.File("real/a.Dat"), dir.File("real/a.Dat")},
        {"relative.Dat", "real/b.Dat", dir.File("real/b.Dat")},
        {"chain.Dat", "relative.Dat", dir.File("real/b.Dat")},
        {"nofolder.Dat", "missing/c.Dat", ""},
        {"loop.Dat", "loop.Dat", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Link);
        std::filesystem::create_symlink(c.Points, dir.File(c.Link));
        EXPECT_EQ(static_cast<bool>(SaveIniFile(dir.File(c.Link), c.Link)), !c.File.empty());
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(c.Link)));
        EXPECT_EQ(std::filesystem::read_symlink(dir.File(c.Link)), c.Points);
        if (!c.File.empty()) {
            EXPECT_EQ(ReadBytes(c.File), c.Link);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

// A save stopped between writing and renaming leaves its temporary file; the
// next save removes those of our naming whose writer is gone, and leaves a
// running save's file and every other name alone.
TEST(IniFile, SaveRemovesTemporariesLeftByStoppedSaves) {
    TTempFolder dir;
    const std::string file = dir.File("Kestrum.Dat");
    // Gives a process number that was real but has no process now. Without the waitpid the child
    // would stay as a zombie, and its number would still seem to be in use.
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    // The parent process serves as the running writer, as its number is not this test's own.
    const std::string running = std::to_string(::getppid());
    // The second name carries this process's own number. It is removed all the same, although that
    // process is plainly alive.
    const std::string leftovers[] = {
        ".Kestrum.Dat.tmp-" + std::to_string(gone) + "-1",
        ".Kestrum.Dat.tmp-" + std::to_string(::getpid()) + "-7",
    };
    // Apart from the first, each name misses the pattern in one point: no number, text after the
    // counter, another settings file, or no leading dot.
    const std::string kept[] = {
        ".Kestrum.Dat.tmp-" + running + "-1", // a save under way elsewhere
        ".Kestrum.Dat.tmp-x-1",
        ".Kestrum.Dat.tmp-" + std::to_string(gone) + "-1-old",
        ".Other.Dat.tmp-" + std::to_string(gone) + "-1",
        "Kestrum.Dat.tmp-" + std::to_string(gone) + "-1",
    };
    for (const std::string& name : leftovers)
        WriteBytes(dir.File(name), "half");
    for (const std::string& name : kept)
        WriteBytes(dir.File(name), "other");
    ASSERT_TRUE(SaveIniFile(file, "new"));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    // Reading the content checks both that the file is there and that it was not rewritten, since
    // a missing file reads as empty.
    for (const std::string& name : kept)
        EXPECT_EQ(ReadBytes(dir.File(name)), "other") << name;

    // A running save's file older than any save takes was left by a writer
    // whose number came back after a restart.
    const std::string stale = dir.File(kept[0]);
    // UTIME_OMIT leaves the access time alone; the modification time goes back 3600 seconds. The
    // age limit must therefore lie below an hour, yet above the moments that passed before the
    // first save, which kept this same file.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
    ASSERT_TRUE(SaveIniFile(file, "newer"));
    EXPECT_FALSE(std::filesystem::exists(stale));

    // A failed save removes nothing.
    WriteBytes(dir.File(leftovers[0]), "half");
    // A folder now stands at the settings path, so the save is refused. The leftover would be
    // removed by a successful save, so its survival ties the clean-up to success.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(SaveIniFile(file, "x"));
    EXPECT_TRUE(std::filesystem::exists(dir.File(leftovers[0])));
}

} // namespace
