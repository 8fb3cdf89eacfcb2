/*
 * Checks error logging to an INI-style file. Each call writes the message under a section named
 * for its second and returns that section name as a reference. A repeated key in one section gets
 * a numbered suffix. The tests cover awkward context names, an unwritable path, rotation of a full
 * file into numbered copies, repeats within a minute being counted until flushRepeatedErrors
 * writes the total, six-character ids in references shown to users, and two processes appending at
 * once. Most tests pass the time in explicitly so section names are known in advance; those going
 * through the program folder use the logger's own clock.
 */
#include "log/ErrorLog.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "common/Ini.h"
#include "common/Posix.h"
#include "common/ProgramFolder.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv {
namespace {

using test::TestFolder;

// A fixed moment so every expected section name is known; the expectations show it formatted as
// day/month/year followed by the time.
const DateTime kWhen {{2024, 3, 5}, 9, 7, 3};

TEST(ErrorLogTest, TwoErrorsInOneSecondKeepBoth)
{
    TestFolder folder;
    std::string path = folder.file("ZorvError.ini");

    // The newline in the message is read back as a space. The return value is the section name
    // whatever was written.
    EXPECT_EQ(logError(path, kWhen, "TfrmHolReq.cmdSaveClick", "deadlock\nretry"), "05/03/2024 09:07:03");
    // Same second and same context: the second entry goes into the same section under the key with
    // " (2)" appended, rather than replacing the first.
    EXPECT_EQ(logError(path, kWhen, "TfrmHolReq.cmdSaveClick", "lost connection"), "05/03/2024 09:07:03");

    Ini ini(path);
    EXPECT_EQ(ini.keys("05/03/2024 09:07:03"),
              (std::vector<std::string> {"TfrmHolReq.cmdSaveClick", "TfrmHolReq.cmdSaveClick (2)"}));
    EXPECT_EQ(ini.readString("05/03/2024 09:07:03", "TfrmHolReq.cmdSaveClick"), "deadlock retry");
    EXPECT_EQ(ini.readString("05/03/2024 09:07:03", "TfrmHolReq.cmdSaveClick (2)"), "lost connection");
}

TEST(ErrorLogTest, AnAwkwardContextIsStillRecorded)
{
    TestFolder folder;
    std::string path = folder.file("ZorvError.ini");
    // Each pair is a context and the key it ends up under: '=' becomes ':', a leading '[' is
    // dropped, an empty context becomes Error and a newline becomes a space, so every key stays
    // one valid INI key.
    const std::pair<const char*, const char*> cases[] = {
        {"a=b", "a:b"},
        {"[Section]", "Section]"},
        {"", "Error"},
        {"two\nlines", "two lines"},
    };
    for (const auto& [context, key] : cases) {
        SCOPED_TRACE(context);
        // All cases share one file and one second, but their keys differ, so each read finds only
        // its own entry.
        logError(path, kWhen, context, "message");
        EXPECT_EQ(Ini(path).readString("05/03/2024 09:07:03", key), "message");
    }
}

TEST(ErrorLogTest, AnUnwritableFileStillGivesTheReference)
{
    TestFolder folder;
    std::string path = folder.file("missing-folder/ZorvError.ini");

    // The folder does not exist, so the write fails, yet the reference is still returned so the
    // caller can show it.
    EXPECT_EQ(logError(path, kWhen, "ctx", "message"), "05/03/2024 09:07:03");
}

TEST(ErrorLogTest, WritesToTheErrorFileOfTheProgramFolder)
{
    TestFolder folder;
    // The two-argument overload writes to ZorvError.ini in the program folder and picks its own
    // time, so the section is only checked to be a parsable date-time.
    setProgramFolder(folder.path());

    std::string section = logError("TformMain.Login", "no database");

    EXPECT_TRUE(DateTime::parse(section).has_value()) << section;
    EXPECT_EQ(Ini(folder.file("ZorvError.ini")).readString(section, "TformMain.Login"), "no database");
}

TEST(ErrorLogTest, EntriesAreAppendedInTheFormatTheFileAlwaysHad)
{
    TestFolder folder;
    std::string path = folder.file("ZorvError.ini");
    const DateTime later{{2024, 3, 5}, 9, 7, 4};

    logError(path, kWhen, "a", "one");
    // 'A' differs from 'a' only in case yet becomes "A (2)", so the duplicate check ignores case.
    logError(path, kWhen, "A", "two");
    logError(path, later, "a", "three");
    // A clock that went back: the earlier second gets its own section again,
    // under a key its first section does not hold.
    logError(path, kWhen, "a", "four");

    // Sections are separated by two blank lines, and key and value by " = ". A later block
    // repeating an earlier section name is appended as a new block, not merged into the old one.
    EXPECT_EQ(*readFileIfExists(path), "[05/03/2024 09:07:03]\n"
                                       "a = one\n"
                                       "A (2) = two\n"
                                       "\n\n[05/03/2024 09:07:04]\n"
                                       "a = three\n"
                                       "\n\n[05/03/2024 09:07:03]\n"
                                       "a (3) = four\n");
    Ini ini(path);
    // Reading merges both blocks of the repeated section, giving all three keys in file order.
    EXPECT_EQ(ini.keys("05/03/2024 09:07:03"), (std::vector<std::string>{"a", "A (2)", "a (3)"}));
    EXPECT_EQ(ini.readString("05/03/2024 09:07:04", "a"), "three");
}

TEST(ErrorLogTest, AFullLogIsMovedAsideAndTheOldestDropped)
{
    TestFolder folder;
    std::string path = folder.file("ZorvError.ini");
    // 30 bytes is less than one entry, so every write rotates: the current file becomes .1, .1
    // becomes .2, and with keep = 2 the old .2 is dropped.
    const ErrorLogLimits limits{.maxBytes = 30, .keep = 2}; // every entry fills a file

    for (int second = 0; second < 4; ++second)
        logError(path, DateTime{{2024, 3, 5}, 9, 7, second}, "ctx", "message " + std::to_string(second), limits);

    EXPECT_EQ(Ini(path).readString("05/03/2024 09:07:03", "ctx"), "message 3");
    EXPECT_EQ(Ini(folder.file("ZorvError.1.ini")).readString("05/03/2024 09:07:02", "ctx"), "message 2");
    EXPECT_EQ(Ini(folder.file("ZorvError.2.ini")).readString("05/03/2024 09:07:01", "ctx"), "message 1");
    // Four writes but only three files: the entry of second 0 fell off the end.
    EXPECT_FALSE(std::filesystem::exists(folder.file("ZorvError.3.ini")));
}

TEST(ErrorLogTest, TheSameErrorWithinAMinuteIsCountedNotWritten)
{
    TestFolder folder;
    std::string path = folder.file("ZorvError.ini");
    auto at = [](int minute, int second) { return DateTime{{2024, 3, 5}, 9, minute, second}; };

    EXPECT_EQ(logError(path, at(7, 3), "db", "connection lost"), "05/03/2024 09:07:03");
    // Repeats give the reference of the entry that was written.
    EXPECT_EQ(logError(path, at(7, 30), "db", "connection lost"), "05/03/2024 09:07:03");
    // Only 59 seconds after the entry written at 07:03, so this is still counted as a repeat and
    // not written.
    logError(path, at(8, 2), "db", "connection lost");
    // A different message with the same context is not a repeat and is written at once.
    logError(path, at(8, 2), "db", "another text");
    // Exactly 60 seconds after 07:03 ends the window. The line is written with the count of the
    // two repeats before it, and a new window starts here.
    logError(path, at(8, 3), "db", "connection lost");
    // Inside the window opened at 08:03, so it is counted.
    logError(path, at(8, 4), "db", "connection lost");

    Ini ini(path);
    EXPECT_EQ(ini.sections(),
              (std::vector<std::string>{"05/03/2024 09:07:03", "05/03/2024 09:08:02", "05/03/2024 09:08:03"}));
    EXPECT_EQ(ini.readString("05/03/2024 09:08:02", "db"), "another text");
    EXPECT_EQ(ini.readString("05/03/2024 09:08:03", "db"), "connection lost (repeated 2 times)");

    // The count of the repeats since is written once their minute has passed.
    flushRepeatedErrors(at(8, 30));
    // Only 27 seconds after the entry at 08:03, so the pending repeat stays unwritten.
    EXPECT_FALSE(ini.sectionExists("05/03/2024 09:08:30"));
    // 67 seconds on, so the count is written in a section named for the flush time, not the time
    // of the repeat.
    flushRepeatedErrors(at(9, 10));
    EXPECT_EQ(ini.readString("05/03/2024 09:09:10", "db"), "connection lost (repeated 1 time)");
}

TEST(ErrorLogTest, ReferencesForUsersTellApartTwoErrorsOfOneSecond)
{
    TestFolder folder;
    setProgramFolder(folder.path());

    // Both calls may fall in the same second. Each reference ends, after its last space, in a
    // six-character id that also appears in the log as "[ref id]" after the message; that id tells
    // the two apart.
    std::string first = logErrorForUser("Error", "deadlock");
    std::string second = logErrorForUser("Error", "deadlock");

    ASSERT_NE(first, second);
    std::string log = *readFileIfExists(folder.file("ZorvError.ini"));
    for (const std::string& reference : {first, second}) {
        const std::string id = reference.substr(reference.rfind(' ') + 1);
        EXPECT_EQ(id.size(), 6u);
        EXPECT_NE(log.find("deadlock [ref " + id + "]"), std::string::npos) << log;
    }
}

TEST(ErrorLogTest, TwoProcessesWritingAtOnceLoseNoEntry)
{
    TestFolder folder;
    std::string path = folder.file("ZorvError.ini");
    constexpr int kEach = 100;
    auto writeSome = [&](const char* who) {
        for (int i = 0; i < kEach; ++i)
            logError(path, kWhen, who, std::to_string(i));
    };

    // fork gives a separate process, so the two writers share only the file on disk and any
    // locking has to hold across processes.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeSome("child");
        ::_exit(0);
    }
    writeSome("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Both writers use one second, so all 200 entries land in one section, with numbered keys for
    // repeated contexts. A lost update would leave fewer than 2 × kEach keys.
    EXPECT_EQ(Ini(path).keys("05/03/2024 09:07:03").size(), 2u * kEach);
}

} // namespace
} // namespace zorv
