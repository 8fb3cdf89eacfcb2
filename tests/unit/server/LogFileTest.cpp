/*
 * Checks the audit trail. TLogFile builds one comma-separated line per logged change or text and
 * keeps it pending; Flush appends the pending lines to a file, either a named one or a per-day
 * file in a folder. Each record on disk is a six-character length header followed by the line in
 * CP1252, each byte XORed with kAuditScrambleKey. readAuditFile reverses this and reports whether
 * the file ended on a whole record. Most tests fix the clock through setClock so every line
 * carries a known stamp; they cover quoting, masking, action codes, file mode, failed flushes,
 * concurrent writers and damaged files.
 */
#include "log/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "TestFolder.h"
#include "common/Text.h"
#include "tools/AuditCommand.h"

namespace zorv {
namespace {

using test::readText;
using test::TestFolder;
using test::writeText;

const DateTime kWhen {{2024, 3, 5}, 9, 7, 3};
// kWhen as it appears in a line: date and time are separated by a comma, so they take two fields.
const std::string kStamp = "05/03/2024,09:07:03";

// A trail whose clock always returns the given moment, so the stamp in its lines is known.
TLogFile trailAt(const DateTime& when)
{
    TLogFile trail;
    trail.setClock([when] { return when; });
    return trail;
}

AuditField field(std::string name, std::optional<std::string> oldValue,
                 std::optional<std::string> newValue)
{
    return AuditField {std::move(name), std::move(oldValue), std::move(newValue)};
}

// Logs one change with fixed form and dataset names and returns the line left pending, without
// touching any file.
std::string lineFor(AuditAction action, std::vector<AuditField> fields, std::string user = "jdoe")
{
    TLogFile trail = trailAt(kWhen);
    trail.LogChange(action, user, AuditRow {"dmStaff", "qryStaff", std::move(fields)}, "TfrmStaff");
    return trail.pendingLines().at(0);
}

TEST(AuditLineTest, ChangeLines)
{
    // Every change line starts with the action code, then the stamp, user, form, data module and
    // query, in the order built here.
    const std::string head = kStamp + ",jdoe,TfrmStaff,dmStaff,qryStaff";
    AuditField photo = field("PHOTO", "old-bytes", "new-bytes");
    // Marked as graphic, this field is left out of the line entirely, name included.
    photo.isGraphic = true;
    struct Case {
        const char* name;
        AuditAction action;
        std::vector<AuditField> fields;
        std::string expected;
    };
    // Insert writes name and new value, delete writes name and old value, and modify writes name,
    // old and new, even when unchanged. A null becomes an empty field. A comma forces quoting with
    // inner quotes doubled, but a quote on its own does not.
    const Case cases[] = {
        {"insert lists new values, null empty", AuditAction::Insert,
         {field("SURNAME", std::nullopt, "Smith"), field("NOTE", std::nullopt, std::nullopt)},
         "RI," + head + ",SURNAME,Smith,NOTE,"},
        {"modify lists every field, changed or not", AuditAction::Modify,
         {field("STAFFNO", "00123", "00123"), field("GRADE", "3", "4"), field("NOTE", std::nullopt, std::nullopt)},
         "RM," + head + ",STAFFNO,00123,00123,GRADE,3,4,NOTE,,"},
        {"delete lists old values", AuditAction::Delete,
         {field("SURNAME", "Smith", std::nullopt), field("GRADE", "3", std::nullopt)},
         "RD," + head + ",SURNAME,Smith,GRADE,3"},
        {"a comma quotes the value", AuditAction::Insert,
         {field("ADDRESS", std::nullopt, "a,b")},
         "RI," + head + ",ADDRESS,\"a,b\""},
        {"a quote without a comma is written as it is", AuditAction::Insert,
         {field("SIZE", std::nullopt, "5\" wheel")},
         "RI," + head + ",SIZE,5\" wheel"},
        {"quotes inside a quoted value are doubled", AuditAction::Modify,
         {field("NOTE", "say \"hi\", bob", "x")},
         "RM," + head + ",NOTE,\"say \"\"hi\"\", bob\",x"},
        {"a field name with a comma is quoted", AuditAction::Insert,
         {field("A,B", std::nullopt, "1")},
         "RI," + head + ",\"A,B\",1"},
        {"graphic fields are left out", AuditAction::Modify,
         {photo, field("GRADE", "3", "4")},
         "RM," + head + ",GRADE,3,4"},
        {"passwords are masked whatever the case of the name", AuditAction::Modify,
         {field("aPassword", "secret,1", "hunter2"), field("APASSWORD", "old", std::nullopt)},
         "RM," + head + ",aPassword,********,********,APASSWORD,********,"},
        {"an inserted password is masked", AuditAction::Insert,
         {field("APASSWORD", std::nullopt, "hunter2")},
         "RI," + head + ",APASSWORD,********"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineFor(c.action, c.fields), c.expected);
    }
}

TEST(AuditLineTest, TextFieldsAreQuotedLikeValues)
{
    // The user goes through the same quoting, so a comma in it adds no field. With no fields the
    // line ends at the query name.
    EXPECT_EQ(lineFor(AuditAction::Delete, {}, "Doe, J"),
              "RD," + kStamp + ",\"Doe, J\",TfrmStaff,dmStaff,qryStaff");

    TLogFile trail = trailAt(kWhen);
    // A text line has code RT and holds the user and then the three remaining arguments in the
    // order given, quoted like any value.
    trail.LogText("jdoe", "Holiday request", "Approved 3 days, from 05/03", "00123");
    EXPECT_EQ(trail.pendingLines().at(0),
              "RT," + kStamp + ",jdoe,Holiday request,\"Approved 3 days, from 05/03\",00123");
}

TEST(AuditLineTest, ActionNumbersAndUnknownActions)
{
    TLogFile trail = trailAt(kWhen);
    AuditRow row {"dm", "qry", {}};
    // Plain integers are accepted as actions: 0, 1 and 2 give insert, modify and delete.
    trail.LogChange(0, "u", row, "s");
    trail.LogChange(1, "u", row, "s");
    trail.LogChange(2, "u", row, "s");
    EXPECT_EQ(trail.pendingLines().at(0).substr(0, 3), "RI,");
    EXPECT_EQ(trail.pendingLines().at(1).substr(0, 3), "RM,");
    EXPECT_EQ(trail.pendingLines().at(2).substr(0, 3), "RD,");
    // Any other number throws and adds no line, so the pending count stays at three.
    EXPECT_THROW(trail.LogChange(3, "u", row, "s"), std::invalid_argument);
    EXPECT_EQ(trail.pendingCount(), 3u);
}

// Reverses the scrambling by XORing each byte with the same key again, since XOR with one key is
// its own inverse.
std::string unscrambled(std::string bytes)
{
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ kAuditScrambleKey);
    return bytes;
}

TEST(AuditFileTest, RecordsAreLengthPrefixedScrambledCp1252)
{
    TestFolder folder;
    std::string path = folder.file("audit.zvl");
    TLogFile trail = trailAt(kWhen);
    trail.setLogFileName(path);
    // The non-ASCII text checks the code-page conversion: each of these characters becomes one
    // byte on disk.
    trail.LogText("jdoe", "Rate", "¼½¾€", "1");
    trail.LogText("jdoe", "Rate", "none", "2");
    trail.Flush();

    const std::string first = "RT," + kStamp + ",jdoe,Rate,\xBC\xBD\xBE\x80,1";
    const std::string second = "RT," + kStamp + ",jdoe,Rate,none,2";
    std::string raw = readText(path);
    // Each record is a six-byte header plus the line, with no separator between records.
    ASSERT_EQ(raw.size(), 6 + first.size() + 6 + second.size());
    // The header is the line length in decimal, padded with leading spaces to six characters; four
    // spaces here because this length has two digits.
    EXPECT_EQ(raw.substr(0, 6), "    " + std::to_string(first.size()));
    // Only the payload is scrambled; the header is compared as plain text.
    EXPECT_EQ(unscrambled(raw.substr(6, first.size())), first);
    EXPECT_EQ(raw.substr(6 + first.size(), 6), "    " + std::to_string(second.size()));

    bool whole = false;
    // Reading converts back from the code page, so the text returns in its original form while the
    // ASCII line matches byte for byte.
    EXPECT_EQ(readAuditFile(path, whole),
              (std::vector<std::string> {"RT," + kStamp + ",jdoe,Rate,¼½¾€,1", second}));
    EXPECT_TRUE(whole);
    // A successful Flush empties the pending list.
    EXPECT_EQ(trail.pendingCount(), 0u);
}

TEST(AuditFileTest, FlushAppendsAndCreatesTheFileWithMode0640)
{
    TestFolder folder;
    std::string path = folder.file("audit.zvl");
    // With umask 022, a file created with the usual 0666 would come out 0644, so finding 0640
    // shows the writer requests that mode itself. The mask is process-wide and is restored
    // afterwards.
    mode_t previousMask = ::umask(022);
    TLogFile trail = trailAt(kWhen);
    trail.setLogFileName(path);
    trail.LogText("a", "c", "s", "1");
    trail.Flush();
    trail.LogText("b", "c", "s", "2");
    trail.Flush();
    ::umask(previousMask);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    bool whole = false;
    // Two records show the second Flush appended rather than replaced the file.
    EXPECT_EQ(readAuditFile(path, whole).size(), 2u);
}

TEST(AuditFileTest, ClearPendingDropsTheLinesOfAFailedApply)
{
    TestFolder folder;
    std::string path = folder.file("audit.zvl");
    TLogFile trail = trailAt(kWhen);
    trail.setLogFileName(path);
    trail.LogChange(AuditAction::Insert, "u", AuditRow {"dm", "qry", {}}, "s");

    // Dropping the lines first leaves nothing to write, and a Flush with nothing pending creates
    // no file.
    trail.ClearPending();
    trail.Flush();

    EXPECT_EQ(trail.pendingCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AuditFileTest, AFailedFlushKeepsThePendingLines)
{
    TestFolder folder;
    TLogFile trail = trailAt(kWhen);
    trail.setLogFileName(folder.file("no-such-folder/audit.zvl"));
    trail.LogText("u", "c", "s", "1");

    // The folder is missing, so opening fails with system_error and the line stays pending for a
    // later try.
    EXPECT_THROW(trail.Flush(), std::system_error);
    EXPECT_EQ(trail.pendingCount(), 1u);

    TLogFile unnamed = trailAt(kWhen);
    unnamed.LogText("u", "c", "s", "1");
    // With neither a file name nor an audit folder set, Flush throws logic_error.
    EXPECT_THROW(unnamed.Flush(), std::logic_error);
}

TEST(AuditFileTest, FolderModeWritesEachFlushToTheFileOfItsDay)
{
    TestFolder folder;
    // One second before midnight. The lambda captures the clock by reference so the test can move
    // it later.
    DateTime clock {{2024, 3, 5}, 23, 59, 59};
    TLogFile trail;
    trail.setClock([&clock] { return clock; });
    // In folder mode the file name comes from the clock's date as day, month and year digits plus
    // .zvl, as the names below show.
    trail.setAuditFolder(folder.path().string());

    trail.LogText("u", "c", "before midnight", "1");
    trail.Flush();
    clock = DateTime {{2024, 3, 6}, 0, 0, 1};
    trail.LogText("u", "c", "after midnight", "1");
    // The name follows the clock at once, before the next Flush.
    EXPECT_EQ(trail.logFileName(), folder.file("06032024.zvl"));
    trail.Flush();

    bool whole = false;
    auto day1 = readAuditFile(folder.file("05032024.zvl"), whole);
    auto day2 = readAuditFile(folder.file("06032024.zvl"), whole);
    ASSERT_EQ(day1.size(), 1u);
    ASSERT_EQ(day2.size(), 1u);
    EXPECT_NE(day1[0].find("before midnight"), std::string::npos);
    EXPECT_NE(day2[0].find("after midnight"), std::string::npos);
}

TEST(AuditFileTest, ConcurrentSessionsNeverInterleaveRecords)
{
    // 8 sessions × 150 lines give the 1200 records the check command must report.
    constexpr int kSessions = 8;
    constexpr int kLinesPerSession = 150;
    TestFolder folder;
    std::string path = folder.file("audit.zvl");

    std::vector<std::thread> sessions;
    for (int s = 0; s < kSessions; ++s) {
        // Each thread has its own TLogFile on the same path, so keeping records apart cannot rely
        // on a shared object.
        sessions.emplace_back([&path, s] {
            TLogFile trail;
            trail.setLogFileName(path);
            for (int i = 0; i < kLinesPerSession; ++i) {
                // Lengths vary so a torn record would shift every header after it.
                trail.LogText("user" + std::to_string(s), std::to_string(i), std::string(i % 40 * 7, 'x'), "€");
                // Flushing every third line mixes multi-record appends with a final flush of the
                // remainder.
                if (i % 3 == 2)
                    trail.Flush();
            }
            trail.Flush();
        });
    }
    for (std::thread& session : sessions)
        session.join();

    bool whole = false;
    std::vector<std::string> lines = readAuditFile(path, whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kSessions * kLinesPerSession));
    // Each session's lines arrive whole and in the order it logged them.
    std::vector<int> nextOfSession(kSessions, 0);
    for (const std::string& line : lines) {
        // Seven fields: code, date, time, user, counter, padding text and the euro sign. The
        // padding has no commas, so a plain split works.
        std::vector<std::string> fields = split(line, ',');
        ASSERT_EQ(fields.size(), 7u) << line;
        // Strips the "user" prefix to get the session number.
        int session = std::stoi(fields[3].substr(std::string("user").size()));
        ASSERT_TRUE(session >= 0 && session < kSessions) << line;
        // Counters per session must rise from zero in steps of one, so none of a session's records
        // was lost, reordered or torn.
        EXPECT_EQ(fields[4], std::to_string(nextOfSession[static_cast<size_t>(session)]++)) << line;
        // The euro sign must survive the round trip through the code page in every record.
        EXPECT_EQ(fields[6], "€") << line;
    }

    std::ostringstream out, err;
    // The admin command's --check mode reads the same file and reports the record count and that
    // it ended whole.
    EXPECT_EQ(admin::runAudit({"--check", path}, out, err), admin::ExitCode::Ok);
    EXPECT_EQ(out.str(), path + ": 1200 records, whole\n");
}

TEST(AuditFileTest, ADamagedFileIsDetected)
{
    TestFolder folder;
    std::string path = folder.file("audit.zvl");
    // encodeAuditRecord gives header-plus-payload bytes in the format readAuditFile reads, so
    // damaged files can be built by hand.
    const std::string a = encodeAuditRecord("RT,first");
    const std::string b = encodeAuditRecord("RT,second");
    struct Case {
        const char* name;
        std::string content;
        size_t wholeRecords;
    };
    // wholeRecords counts the records read before the damage. Every case must also report the file
    // as not whole, even trailing bytes after intact records.
    const Case cases[] = {
        {"cut inside a record", a + b.substr(0, b.size() - 2), 1},
        {"cut inside a header", a + b.substr(0, 3), 1},
        {"a header that is not a number", a + "  x123" + b, 1},
        {"a blank header", "      " + a, 0},
        {"bytes appended after the last record", a + b + "\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, c.content);
        // whole starts true so the test sees readAuditFile set it to false.
        bool whole = true;
        EXPECT_EQ(readAuditFile(path, whole).size(), c.wholeRecords);
        EXPECT_FALSE(whole);
    }
}

} // namespace
} // namespace zorv
