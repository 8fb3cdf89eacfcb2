/*
 * Checks the Ini file class against a real file in a fresh folder per test. The areas covered are
 * case-insensitive lookup, and reads that notice any change on disk. They also include number and
 * bool parsing that falls back to the default, and writes that keep comments, order and other
 * keys. Further cases cover names that are refused, writing through a symlink, appendUnique, and
 * writeChanged leaving an unchanged file alone. The last two tests check that concurrent writers
 * in threads and in forked processes lose no key.
 */
#include "common/Ini.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestFolder.h"

namespace zorv {
namespace {

using test::readText;
using test::TestFolder;
using test::writeText;

// Members are built in declaration order, so the folder exists before path uses it, and path is
// set before ini is built on it. zorvweb.ini itself is not created here.
class IniTest : public ::testing::Test {
protected:
    TestFolder folder;
    std::string path = folder.file("zorvweb.ini");
    Ini ini {path};
};

TEST_F(IniTest, SectionsAndKeysAreCaseInsensitive)
{
    writeText(path, "[Program]\nWindowsDir = /opt/win\n");

    EXPECT_EQ(ini.readString("PROGRAM", "windowsdir"), "/opt/win");
    EXPECT_TRUE(ini.valueExists("program", "WINDOWSDIR"));
    EXPECT_TRUE(ini.sectionExists("pRoGrAm"));

    // Writing under another case updates the existing key and keeps its stored spelling
    // WindowsDir, with no second entry.
    ini.writeString("program", "WINDOWSDIR", "/srv/win");
    EXPECT_EQ(ini.keys("Program"), std::vector<std::string> {"WindowsDir"});
    EXPECT_EQ(ini.readString("Program", "WindowsDir"), "/srv/win");
}

/// Dates the file's last change `secondsAgo` back, as for a file nobody touched lately.
void age(const std::string& path, int secondsAgo)
{
    // times[0] is the access time and times[1] the modification time, both set back whole seconds.
    // A flags value of 0 makes utimensat follow a symlink.
    const timespec times[2] = {{::time(nullptr) - secondsAgo, 0}, {::time(nullptr) - secondsAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(IniTest, AKeptParseNeverHidesAChangeOnDisk)
{
    writeText(path, "[Log]\nLevel = 1\n");
    // The first read sees a file an hour old. Each later step changes the content while keeping
    // the size, and sometimes the time stamp too, so a check on size and time alone would miss it.
    age(path, 3600);
    EXPECT_EQ(ini.readInteger("Log", "Level", 0), 1);

    // Edited in place, same size, an older time stamp than before.
    writeText(path, "[Log]\nLevel = 2\n");
    age(path, 7200);
    EXPECT_EQ(ini.readInteger("Log", "Level", 0), 2);

    // Replaced by another file with the very same size and time stamp.
    const std::string other = folder.file("other.ini");
    writeText(other, "[Log]\nLevel = 3\n");
    age(other, 7200);
    // The rename puts a different file in place, with the same size and time stamp as the one
    // before it.
    std::filesystem::rename(other, path);
    EXPECT_EQ(ini.readInteger("Log", "Level", 0), 3);

    std::filesystem::remove(path);
    EXPECT_EQ(ini.readInteger("Log", "Level", 0), 0);
}

TEST_F(IniTest, NumbersAndBooleansReadTheDefaultWhenNotANumber)
{
    struct Case {
        const char* stored;
        int asInteger; ///< read with default -7
        int asBool;    ///< 1/0, or -1 for "the default" (checked with both defaults)
    };
    // An optional sign and blanks at the ends are accepted, but the whole text must be a number.
    // 99999999999 is too large for an int, so readInteger gives -7, yet readBool still reads it as
    // true.
    const Case cases[] = {
        {"12", 12, 1},          {" 12 ", 12, 1},       {"+5", 5, 1},     {"-3", -3, 1},
        {"0", 0, 0},            {"1", 1, 1},           {"2", 2, 1},      {"abc", -7, -1},
        {"12abc", -7, -1},      {"1.5", -7, -1},       {"", -7, -1},     {"yes", -7, -1},
        {"99999999999", -7, 1}, {"+-1", -7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "'");
        writeText(path, std::string("[S]\nk=") + c.stored + "\n");
        EXPECT_EQ(ini.readInteger("S", "k", -7), c.asInteger);
        // Trying both defaults shows the result is the default itself and not a fixed answer.
        if (c.asBool < 0) {
            EXPECT_TRUE(ini.readBool("S", "k", true));
            EXPECT_FALSE(ini.readBool("S", "k", false));
        } else {
            // The default is set to the opposite of the expected answer, so a pass cannot come
            // from the default.
            EXPECT_EQ(ini.readBool("S", "k", c.asBool == 0), c.asBool == 1);
        }
    }
    EXPECT_EQ(ini.readInteger("S", "missing", 4), 4);
    EXPECT_TRUE(ini.readBool("Missing", "k", true));
}

TEST_F(IniTest, RealNumbersUseAPointAndOtherwiseReadTheDefault)
{
    // Only a decimal point is accepted. "1,5", "inf" and empty text read the default 9.0, while a
    // whole "7" reads as 7.
    const std::pair<const char*, double> cases[] = {
        {"1.5", 1.5}, {"-0.25", -0.25}, {"7", 7.0}, {"1,5", 9.0}, {"abc", 9.0}, {"inf", 9.0}, {"", 9.0},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        writeText(path, std::string("[S]\nk=") + stored + "\n");
        EXPECT_DOUBLE_EQ(ini.readFloat("S", "k", 9.0), expected);
    }
}

TEST_F(IniTest, BooleansAreStoredAsOneAndZero)
{
    ini.writeBool("S", "on", true);
    ini.writeBool("S", "off", false);
    ini.writeInteger("S", "n", -42);

    EXPECT_EQ(ini.readString("S", "on"), "1");
    EXPECT_EQ(ini.readString("S", "off"), "0");
    EXPECT_EQ(ini.readString("S", "n"), "-42");
}

TEST_F(IniTest, AMissingFileReadsEmptyAndTheFirstWriteCreatesIt)
{
    // Reading a missing file gives the default and no sections, and the read does not create the
    // file.
    EXPECT_EQ(ini.readString("S", "k", "def"), "def");
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_FALSE(std::filesystem::exists(path));

    ini.writeString("S", "k", "v");
    EXPECT_EQ(Ini(path).readString("S", "k"), "v");
}

TEST_F(IniTest, AWriteKeepsEveryOtherKeyCommentAndOrder)
{
    writeText(path, "; installation settings\n"
                    "[Program]\nWindowsDir=/opt/win\nPort=8080\n"
                    "[Mail]\n; outgoing server\nHost=smtp.local\n");

    ini.writeString("Program", "Port", "9090");
    ini.writeString("Mail", "From", "hr@example.org");
    // Deleting a key that does not exist changes nothing.
    ini.deleteKey("Program", "NoSuchKey");

    // The new key From joins Mail. Section and key order stay as they were, and both comment lines
    // survive the writes.
    EXPECT_EQ(ini.sections(), (std::vector<std::string> {"Program", "Mail"}));
    EXPECT_EQ(ini.keys("Program"), (std::vector<std::string> {"WindowsDir", "Port"}));
    EXPECT_EQ(ini.readString("Program", "WindowsDir"), "/opt/win");
    EXPECT_EQ(ini.readString("Program", "Port"), "9090");
    EXPECT_EQ(ini.readString("Mail", "Host"), "smtp.local");
    std::string text = readText(path);
    EXPECT_NE(text.find("; installation settings"), std::string::npos);
    EXPECT_NE(text.find("; outgoing server"), std::string::npos);
}

TEST_F(IniTest, DeleteKeyAndEraseSection)
{
    writeText(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");

    // Delete and erase match section and key names in any case.
    ini.deleteKey("a", "X");
    ini.eraseSection("b");

    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_EQ(ini.readString("A", "y"), "2");
    EXPECT_FALSE(ini.sectionExists("B"));
}

TEST_F(IniTest, ValuesAreUtf8AndLineBreaksCannotInjectEntries)
{
    ini.writeString("S", "name", "Zoë Ó Súilleabháin ½");
    // The CR LF pair and the lone LF each become one space, so the value stays on one line and no
    // Evil section appears.
    ini.writeString("S", "note", "first\r\n[Evil]\nk=1");

    EXPECT_EQ(ini.readString("S", "name"), "Zoë Ó Súilleabháin ½");
    EXPECT_FALSE(ini.sectionExists("Evil"));
    EXPECT_EQ(ini.readString("S", "note"), "first [Evil] k=1");
}

TEST_F(IniTest, NamesThatCannotReadBackAreRefused)
{
    // The refused names are a key with '=', an empty key, a key with a leading blank, a key
    // starting with ';', a key across two lines, and a section containing ']'. Each throws
    // invalid_argument before anything is written, so the file never appears.
    const std::pair<const char*, const char*> cases[] = {
        {"S", "a=b"}, {"S", ""}, {"S", " padded"}, {"S", ";comment"}, {"S", "two\nlines"}, {"a]b", "k"},
    };
    for (const auto& [section, key] : cases) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_THROW(ini.writeString(section, key, "v"), std::invalid_argument);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniTest, WritingThroughASymlinkUpdatesTheTarget)
{
    std::string link = folder.file("link.ini");
    writeText(path, "[S]\nold=1\n");
    // The link points at zorvweb.ini. After a write through it, the link must still be a link and
    // the target must hold both the old key and the new one.
    std::filesystem::create_symlink(path, link);

    Ini(link).writeString("S", "new", "2");

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ini.readString("S", "new"), "2");
    EXPECT_EQ(ini.readString("S", "old"), "1");
}

TEST_F(IniTest, AppendUniqueNeverOverwrites)
{
    writeText(path, "[12/03/2024 10:00:00]\nTfrmLogin=first\n");

    // When the key already exists in any case, appendUnique adds " (n)" with the next free n,
    // starting at 2, in the caller's spelling, and returns the name it used. In another section
    // the plain name is free.
    EXPECT_EQ(ini.appendUnique("12/03/2024 10:00:00", "tfrmlogin", "second"), "tfrmlogin (2)");
    EXPECT_EQ(ini.appendUnique("12/03/2024 10:00:00", "TfrmLogin", "third"), "TfrmLogin (3)");
    EXPECT_EQ(ini.appendUnique("12/03/2024 10:00:01", "TfrmLogin", "other"), "TfrmLogin");

    EXPECT_EQ(ini.readString("12/03/2024 10:00:00", "TfrmLogin"), "first");
    EXPECT_EQ(ini.readString("12/03/2024 10:00:00", "TfrmLogin (2)"), "second");
    EXPECT_EQ(ini.readString("12/03/2024 10:00:00", "TfrmLogin (3)"), "third");
}

TEST_F(IniTest, WriteChangedWritesOnlyWhatDiffersAndLeavesAnUnchangedFileAlone)
{
    writeText(path, "[590]\n0=edtSurname\n1=edtForenames\n");
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // The return value counts the keys written. Equal values give 0, and the unchanged inode shows
    // the file was not rewritten. Next, "1" changes and "2" is new, so the result is 2, and the
    // equal "0" is not counted.
    EXPECT_EQ(ini.writeChanged("590", {{"0", "edtSurname"}, {"1", "edtForenames"}}), 0);
    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a write replaces the file; none was due";

    EXPECT_EQ(ini.writeChanged("590", {{"0", "edtSurname"}, {"1", "edtTitle"}, {"2", "edtForenames"}}), 2);
    EXPECT_EQ(ini.readString("590", "1"), "edtTitle");
    EXPECT_EQ(ini.readString("590", "2"), "edtForenames");
}

constexpr int kKeysPerWriter = 25;

void writeKeys(const std::string& path, const std::string& writer)
{
    Ini ini(path);
    for (int i = 0; i < kKeysPerWriter; ++i)
        ini.writeString("Shared", writer + "_" + std::to_string(i), std::to_string(i));
}

void expectAllKeys(const Ini& ini, const std::vector<std::string>& writers)
{
    // The key count is writers × 25: 200 for the eight threads and 75 for the three processes.
    EXPECT_EQ(ini.keys("Shared").size(), writers.size() * kKeysPerWriter);
    for (const std::string& writer : writers) {
        for (int i = 0; i < kKeysPerWriter; ++i)
            EXPECT_EQ(ini.readInteger("Shared", writer + "_" + std::to_string(i), -1), i) << writer;
    }
}

TEST_F(IniTest, ConcurrentWritersInThreadsLoseNoKey)
{
    constexpr int kThreads = 8;
    std::vector<std::string> writers;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        writers.push_back("thread" + std::to_string(t));
    for (const std::string& writer : writers)
        threads.emplace_back(writeKeys, path, writer);
    for (std::thread& thread : threads)
        thread.join();

    expectAllKeys(ini, writers);
}

TEST_F(IniTest, ConcurrentWritersInProcessesLoseNoKey)
{
    const std::vector<std::string> writers {"child0", "child1", "parent"};
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        // Each child writes its keys and leaves through _exit, with status 1 if an exception
        // escapes. _exit skips exit handlers, so the child never runs the test framework's
        // teardown.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                writeKeys(path, writers[static_cast<size_t>(c)]);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // The parent writes at the same time as both children.
    writeKeys(path, "parent");
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Each child must have exited normally with status 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    expectAllKeys(ini, writers);
}

} // namespace
} // namespace zorv
