/*
 * Builds CSV text for spreadsheet exports and manages the export files. Field helpers guard text
 * that a spreadsheet would read as a formula, quote it and join fields into CR LF lines.
 * writeNumberedCsv claims the smallest unused number with an exclusive create, and
 * removeOldCsvFiles prunes files by age. The folder and the retention period come from the program
 * folder and zorvweb.ini.
 */
#include "common/CsvFile.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace zorv {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultKeepHours = 24;
constexpr int kMaxNumber = 1000000;
constexpr mode_t kFileMode = 0640;

bool startsFormula(std::string_view text)
{
    if (text.empty())
        return false;
    const char c = text.front();
    if (c == '=' || c == '+' || c == '@' || c == '\t' || c == '\r')
        return true;
    // "-5" stays a number, while "-" alone or "-A" gets guarded.
    return c == '-' && (text.size() == 1 || !std::isdigit(static_cast<unsigned char>(text[1])));
}

void writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        // write may accept only part of the buffer, so the loop writes the rest and retries when
        // interrupted by a signal.
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::system_error(errno, std::generic_category(), "writing a CSV file");
        content.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

std::string csvGuard(std::string_view text)
{
    return startsFormula(text) ? "'" + std::string(text) : std::string(text);
}

// `=1+"a"` becomes `"'=1+""a"""`: guarded first, then quotes doubled, then enclosed.
std::string csvField(std::string_view text) { return "\"" + replaceAll(csvGuard(text), "\"", "\"\"") + "\""; }

std::string csvTitle(std::string_view title)
{
    std::string text(title);
    // The search runs on an upper-cased copy each pass, so "<br>", "<BR>" and "<Br>" are all
    // removed. For example, "Emp.<br>Num" gives "Emp.Num".
    for (size_t at = toUpper(text).find("<BR>"); at != std::string::npos; at = toUpper(text).find("<BR>"))
        text.erase(at, 4);
    return csvField(text);
}

std::string csvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : ",") + fields[i];
    // An empty list gives just "\r\n".
    return line + "\r\n";
}

NumberedCsv writeNumberedCsv(const fs::path& folder, std::string_view content)
{
    fs::create_directories(folder);
    for (int n = 0; n < kMaxNumber; ++n) {
        const std::string name = std::to_string(n) + ".csv";
        const fs::path path = folder / name;
        // O_EXCL makes the create fail on an existing name, so concurrent exports take different
        // numbers. O_CLOEXEC keeps the descriptor out of child processes.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
        // A taken name moves on to the next number; any other error stops the search.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw std::system_error(errno, std::generic_category(), "creating " + path.string());
        try {
            writeAll(fd, content);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        return {path, name};
    }
    // Reached only after every number below kMaxNumber is taken.
    throw std::system_error(EEXIST, std::generic_category(), "no free CSV file name in " + folder.string());
}

int removeOldCsvFiles(const fs::path& folder, int keepHours, fs::file_time_type now)
{
    std::error_code ec;
    // With keepHours 24, a file written 25 hours ago is removed and one written 23 hours ago is
    // kept.
    const auto limit = now - std::chrono::hours(keepHours);
    int removed = 0;
    // If the folder cannot be opened, the error is stored in ec, the loop runs zero times and 0 is
    // returned.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".csv")
            continue;
        const auto written = entry.last_write_time(ec);
        if (!ec && written < limit && fs::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}

fs::path csvFolder() { return programFolder() / "csv"; }

int csvKeepHours()
{
    const int hours = Ini(zorvwebIniPath()).readInteger("Program", "CsvKeepHours", kDefaultKeepHours);
    // Zero or negative values fall back to 24 hours.
    return hours < 1 ? kDefaultKeepHours : hours;
}

} // namespace zorv
