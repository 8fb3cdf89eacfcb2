/*
 * Checks the CSV export helpers in three areas. The first is how one field is quoted and guarded
 * so a spreadsheet does not read it as a formula, and how titles and lines are built. The second
 * is how writeNumberedCsv names each file in a folder after the smallest free number, with threads
 * writing at once. The third is how removeOldCsvFiles deletes only .csv files older than a given
 * number of hours.
 */
#include "common/CsvFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace zorv {
namespace {

namespace fs = std::filesystem;
using test::TestFolder;

// Reads in binary so the bytes, including any CR LF, come back exactly as written.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CsvFileTest, FieldsAreQuotedAndGuardedAgainstFormulas)
{
    // Each field is wrapped in double quotes, with inner quotes doubled. A leading =, +, @, tab,
    // CR or - gets an apostrophe in front. A minus that starts a number such as -12.5 is left
    // alone, and so is an = that is not the first character.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+353 1 234", "\"'+353 1 234\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tcmd", "\"'\tcmd\""},
        {"\rcmd", "\"'\rcmd\""},
        {"-cmd", "\"'-cmd\""},
        {"-", "\"'-\""},
        {"-12.5", "\"-12.5\""},
        {"a=b", "\"a=b\""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(csvField(text), expected) << text;
    // csvTitle drops <BR> tags, in either case, before quoting.
    EXPECT_EQ(csvTitle("Emp.<BR>No.<br>"), "\"Emp.No.\"");
    // Fields are joined by commas and the line ends in CR LF.
    EXPECT_EQ(csvLine({csvField("a"), csvField("b")}), "\"a\",\"b\"\r\n");
}

TEST(CsvFileTest, EachExportTakesTheSmallestFreeNumberAndNeverAnotherOnesFile)
{
    const TestFolder folder;
    const fs::path csv = folder.path() / "csv";
    EXPECT_EQ(writeNumberedCsv(csv, "first").name, "0.csv");
    EXPECT_EQ(writeNumberedCsv(csv, "second").name, "1.csv");
    fs::remove(csv / "0.csv");
    // The freed number 0 is taken again, and 1.csv still holds its own text.
    EXPECT_EQ(writeNumberedCsv(csv, "third").name, "0.csv");
    EXPECT_EQ(readFile(csv / "1.csv"), "second");

    // Eight threads write at the same moment. Each must get a name of its own and find its own
    // text in that file.
    constexpr int kWriters = 8;
    std::set<std::string> names;
    std::mutex guard;
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            const NumberedCsv file = writeNumberedCsv(csv, "writer " + std::to_string(i));
            // The mutex guards the shared set of names and keeps the checks inside each thread one
            // at a time.
            const std::lock_guard lock(guard);
            names.insert(file.name);
            EXPECT_EQ(readFile(file.path), "writer " + std::to_string(i));
        });
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(names.size(), static_cast<size_t>(kWriters));
}

TEST(CsvFileTest, OldExportsAreRemoved)
{
    const TestFolder folder;
    const fs::path csv = folder.path() / "csv";
    const NumberedCsv old = writeNumberedCsv(csv, "old");
    const NumberedCsv recent = writeNumberedCsv(csv, "recent");
    std::ofstream(csv / "notes.txt") << "kept";
    const auto now = fs::file_time_type::clock::now();
    // Both files are backdated 25 hours, past the 24-hour limit. Only the .csv file is removed, so
    // the count is 1 and notes.txt stays.
    fs::last_write_time(old.path, now - std::chrono::hours(25));
    fs::last_write_time(csv / "notes.txt", now - std::chrono::hours(25));
    EXPECT_EQ(removeOldCsvFiles(csv, 24, now), 1);
    EXPECT_FALSE(fs::exists(old.path));
    EXPECT_TRUE(fs::exists(recent.path));
    EXPECT_TRUE(fs::exists(csv / "notes.txt"));
}

} // namespace
} // namespace zorv
