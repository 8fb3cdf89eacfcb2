/*
 * Builds audit-trail lines for data changes and free text, keeps them pending in a TLogFile, and
 * appends them to either a fixed file or a per-day file in a folder. LogChange and LogText format
 * comma-separated lines that start with a two-letter prefix, the date, the time and the user.
 * Flush holds an in-process mutex and an exclusive flock on the file while it writes each line as
 * an encoded record, then syncs. Each record is a blank-padded decimal length of kAuditHeaderWidth
 * characters followed by the Windows-1252 bytes XORed with the key, and readAuditFile undoes
 * encodeAuditRecord record by record. The clock given to setClock sets both the line timestamps
 * and the daily file a flush picks.
 */
#include "log/LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

#include "common/FileLock.h"
#include "common/Posix.h"
#include "common/Text.h"

namespace zorv {

namespace {

// Owner read/write, group read, others nothing; it applies only when Flush creates the file
// through O_CREAT.
constexpr mode_t kAuditFileMode = 0640;
constexpr std::string_view kMaskedPassword = "********";
constexpr std::string_view kPasswordField = "APASSWORD";
constexpr std::string_view kDailyFileExtension = ".zvl";

/// A field holding a comma is quoted, its quotes doubled; anything else is
/// written as it is (a quote alone does not start quoting).
std::string quoteField(std::string_view text)
{
    // Example: a,b is written as "a,b" with the quotes added, a "b",c becomes "a ""b"",c" in
    // quotes, and say "hi" stays as it is with single quotes.
    if (text.find(',') == std::string_view::npos)
        return std::string(text);
    return "\"" + replaceAll(text, "\"", "\"\"") + "\"";
}

bool isPasswordField(const AuditField& field)
{
    return iequals(field.name, kPasswordField);
}

/// The text written for one value: NULL is empty, passwords never appear.
std::string valueText(const AuditField& field, const std::optional<std::string>& value)
{
    // An absent value adds nothing between its commas, so NULL and an empty string give the same
    // line.
    if (!value)
        return {};
    // The column name is compared case-insensitively, and the mask replaces the old and the new
    // value alike, so a line shows that a password changed but not its value.
    if (isPasswordField(field))
        return std::string(kMaskedPassword);
    return quoteField(*value);
}

const char* linePrefix(AuditAction action)
{
    switch (action) {
    case AuditAction::Insert:
        return "RI";
    case AuditAction::Modify:
        return "RM";
    case AuditAction::Delete:
        return "RD";
    }
    // Reached only for a value outside the three enumerators, such as one cast from an unchecked
    // int.
    throw std::invalid_argument("unknown audit action");
}

std::string lineStart(std::string_view prefix, const DateTime& when, const std::string& user)
{
    std::string line(prefix);
    line += ',' + when.date.format() + ',' + when.formatTime() + ',' + quoteField(user);
    return line;
}

void appendField(std::string& line, AuditAction action, const AuditField& field)
{
    // Insert writes name,new; Delete writes name,old; Modify writes name,old,new.
    line += ',' + quoteField(field.name);
    if (action != AuditAction::Insert)
        line += ',' + valueText(field, field.oldValue);
    if (action != AuditAction::Delete)
        line += ',' + valueText(field, field.newValue);
}

AuditAction actionFromNumber(int action)
{
    // This range check depends on the enumerators being contiguous from Insert to Delete.
    bool known = action >= static_cast<int>(AuditAction::Insert) &&
                 action <= static_cast<int>(AuditAction::Delete);
    if (!known)
        throw std::invalid_argument("unknown audit action " + std::to_string(action));
    return static_cast<AuditAction>(action);
}

void lockWholeFile(int fd, const std::string& path)
{
    // A signal that interrupts the wait (EINTR) retries the lock instead of failing the flush; any
    // other error throws.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            throwErrno("cannot lock " + path);
    }
}

/// The record length in a header of kAuditHeaderWidth characters: blanks,
/// then at least one digit, nothing else.
std::optional<std::size_t> parseHeader(std::string_view header)
{
    // Leading blanks are skipped and the rest must be all digits: "    42" gives 42, while "  4 2"
    // and an all-blank header give nullopt.
    std::size_t firstDigit = header.find_first_not_of(' ');
    if (firstDigit == std::string_view::npos)
        return std::nullopt;
    std::size_t length = 0;
    for (char c : header.substr(firstDigit)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    return length;
}

void scramble(std::string& bytes)
{
    // XOR with the same key twice restores each byte, so this one function both encodes and
    // decodes.
    for (char& c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ kAuditScrambleKey);
}

} // namespace

TLogFile::TLogFile() : clock_(&DateTime::now) {}

void TLogFile::setLogFileName(std::string path)
{
    // The two modes exclude each other; setting one clears the other, and fileNameAt checks the
    // folder first.
    fixedFile_ = std::move(path);
    folder_.clear();
}

void TLogFile::setAuditFolder(std::string folder)
{
    folder_ = std::move(folder);
    fixedFile_.clear();
}

std::string TLogFile::logFileName() const
{
    return fileNameAt(clock_());
}

void TLogFile::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

std::string TLogFile::fileNameAt(const DateTime& when) const
{
    if (!folder_.empty()) {
        // The date comes from the clock at flush time, so lines built before midnight and flushed
        // after it go into the next day's file.
        std::string name = when.date.formatCompact() + std::string(kDailyFileExtension);
        return (std::filesystem::path(folder_) / name).string();
    }
    return fixedFile_;
}

void TLogFile::LogChange(int action, const std::string& user, const AuditRow& row,
                         const std::string& source)
{
    LogChange(actionFromNumber(action), user, row, source);
}

void TLogFile::LogChange(AuditAction action, const std::string& user, const AuditRow& row,
                         const std::string& source)
{
    // The timestamp is fixed when the line is built, not when it is flushed.
    std::string line = lineStart(linePrefix(action), clock_(), user);
    line += ',' + quoteField(source) + ',' + quoteField(row.moduleName) + ',' + quoteField(row.datasetName);
    for (const AuditField& field : row.fields) {
        // Graphic columns are left out entirely, their name included.
        if (!field.isGraphic)
            appendField(line, action, field);
    }
    pending_.push_back(std::move(line));
}

void TLogFile::LogText(const std::string& user, const std::string& context,
                       const std::string& subject, const std::string& staffNo)
{
    std::string line = lineStart("RT", clock_(), user);
    line += ',' + quoteField(context) + ',' + quoteField(subject) + ',' + quoteField(staffNo);
    pending_.push_back(std::move(line));
}

void TLogFile::Flush()
{
    if (pending_.empty())
        return;
    // The path is computed once per flush, so every pending line lands in one file even when the
    // flush spans midnight.
    std::string path = fileNameAt(clock_());
    if (path.empty())
        throw std::logic_error("audit trail has no file name or folder");

    // The mutex, keyed by the canonical path so that different spellings of one file share it,
    // orders the threads of this process; the flock below orders other processes.
    std::lock_guard<std::mutex> threads(processMutexFor(canonicalFilePath(path)));
    // With O_APPEND each write goes to the current end of the file, even after another writer has
    // extended it.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kAuditFileMode));
    if (!fd.valid())
        throwErrno("cannot open audit file " + path);
    lockWholeFile(fd.get(), path);

    // written counts whole records written; on failure those are dropped from pending_, so a later
    // Flush does not repeat them.
    std::size_t written = 0;
    try {
        for (; written < pending_.size(); ++written)
            writeAll(fd.get(), encodeAuditRecord(pending_[written]), path);
    } catch (...) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
        throw;
    }
    pending_.clear();
    // The data is synced so the records reach the disk before Flush returns; a failed sync throws.
    if (::fdatasync(fd.get()) != 0)
        throwErrno("cannot sync audit file " + path);
}

std::string encodeAuditRecord(std::string_view utf8Line)
{
    // The conversion comes before the cut, so the limit counts Windows-1252 bytes.
    std::string record = utf8ToCp1252(utf8Line);
    if (record.size() > kMaxAuditRecordBytes)
        record.resize(kMaxAuditRecordBytes);
    scramble(record);
    std::string header = std::to_string(record.size());
    // The length is blank-padded on the left: a 42-byte record gets "    42" in front.
    // kMaxAuditRecordBytes keeps it to six digits at most.
    header.insert(0, kAuditHeaderWidth - header.size(), ' ');
    return header + record;
}

std::vector<std::string> readAuditFile(const std::string& path, bool& whole)
{
    std::optional<std::string> content = readFileIfExists(path);
    // A missing file is reported as ENOENT.
    if (!content)
        throw std::system_error(ENOENT, std::generic_category(), "cannot open " + path);

    std::vector<std::string> lines;
    std::string_view rest = *content;
    whole = true;
    while (!rest.empty()) {
        std::optional<std::size_t> length;
        // A tail shorter than a header, a header that does not parse, or a length past the end of
        // the data stops the read with whole false. The length is set only when at least a
        // header's width remains, so the subtraction below cannot wrap.
        if (rest.size() >= kAuditHeaderWidth)
            length = parseHeader(rest.substr(0, kAuditHeaderWidth));
        if (!length || rest.size() - kAuditHeaderWidth < *length) {
            whole = false;
            break;
        }
        std::string record(rest.substr(kAuditHeaderWidth, *length));
        scramble(record);
        lines.push_back(cp1252ToUtf8(record));
        rest.remove_prefix(kAuditHeaderWidth + *length);
    }
    return lines;
}

} // namespace zorv
