#include "log/ErrorLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "common/FileLock.h"
#include "common/Ini.h"
#include "common/Posix.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

namespace zorv {

namespace {

constexpr const char* kUnnamedContext = "Error";
constexpr mode_t kErrorLogMode = 0640;
/// How far from the end the last section is looked for before the whole file is read.
constexpr off_t kTailBytes = off_t{64} * 1024;
constexpr long long kRepeatWindowSeconds = 60;
/// Distinct errors followed at once; beyond it every entry is written.
constexpr size_t kMaxFollowedErrors = 1000;
constexpr int kMaxKeptLogs = 99;

std::string oneLine(const std::string& text)
{
    std::string out = replaceAll(text, "\r\n", " ");
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

/// The context as an INI key that reads back as itself: one line, no '=',
/// no leading comment or section mark, no outer blanks.
std::string keyFor(const std::string& context)
{
    std::string key = trim(oneLine(context));
    std::replace(key.begin(), key.end(), '=', ':');
    while (!key.empty() && (key.front() == ';' || key.front() == '#' || key.front() == '['))
        key.erase(0, 1);
    key = trim(key);
    return key.empty() ? kUnnamedContext : key;
}

void reportUnwritten(const std::string& iniPath, const std::string& section,
                     const std::string& key, const std::string& value, const char* reason)
{
    std::fprintf(stderr, "cannot write %s (%s): [%s] %s = %s\n", iniPath.c_str(), reason,
                 section.c_str(), key.c_str(), value.c_str());
}

// --- the file -------------------------------------------------------------------------------

/// "ZorvError.ini" → "ZorvError.<n>.ini".
std::string keptName(const std::string& path, int n)
{
    std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "." + std::to_string(n) + p.extension().string())).string();
}

void renameIfPresent(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
        throwErrno("cannot rename " + from);
}

/// Moves a full log aside: ZorvError.ini becomes ZorvError.1.ini, .1 becomes .2 …
void rotateIfFull(const std::string& path, const ErrorLogLimits& limits)
{
    struct stat info {};
    if (limits.maxBytes == 0 || ::stat(path.c_str(), &info) != 0 ||
        static_cast<std::uintmax_t>(info.st_size) < limits.maxBytes)
        return;
    const int keep = std::clamp(limits.keep, 0, kMaxKeptLogs);
    if (keep == 0) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throwErrno("cannot remove " + path);
        return;
    }
    for (int n = keep - 1; n >= 1; --n)
        renameIfPresent(keptName(path, n), keptName(path, n + 1));
    renameIfPresent(path, keptName(path, 1));
}

std::string readAt(int fd, off_t from, off_t to, const std::string& path)
{
    std::string bytes(static_cast<size_t>(to - from), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, from + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwErrno("cannot read " + path);
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

/// The section a line opens ("[name]" → name), if it opens one.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    line = trimView(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return trimView(line.substr(1, line.size() - 2));
}

std::string keyOf(std::string_view line)
{
    line = trimView(line);
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return {};
    return toLower(trimView(line.substr(0, line.find('='))));
}

/// The sections of text in order, each with the lower-cased keys it holds.
struct SectionKeys {
    std::string name;
    std::vector<std::string> keys;
};

std::vector<SectionKeys> sectionsOf(std::string_view text)
{
    std::vector<SectionKeys> sections;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (auto name = sectionOf(line))
            sections.push_back({std::string(*name), {}});
        else if (!sections.empty())
            if (std::string key = keyOf(line); !key.empty())
                sections.back().keys.push_back(std::move(key));
    }
    return sections;
}

/// The start of the last section line in text, or npos.
size_t lastSectionStart(std::string_view text)
{
    for (size_t end = text.size(); end > 0;) {
        size_t start = text.rfind('\n', end - 1);
        start = start == std::string_view::npos ? 0 : start + 1;
        if (sectionOf(text.substr(start, end - start)))
            return start;
        if (start == 0)
            break;
        end = start - 1;
    }
    return std::string_view::npos;
}

/// Whether `later` is a time after `earlier`; nothing when one is no time.
std::optional<bool> isLater(const std::string& later, const std::string& earlier)
{
    auto a = DateTime::parse(later);
    auto b = DateTime::parse(earlier);
    if (!a || !b)
        return std::nullopt;
    return *a > *b;
}

/// key, or "key (n)" with n one more than the highest already used.
std::string uniqueKey(const std::string& key, const std::vector<std::string>& used)
{
    const std::string lower = toLower(key);
    const std::string numbered = lower + " (";
    long long highest = 0;
    for (const std::string& u : used) {
        if (u == lower)
            highest = std::max(highest, 1LL);
        else if (u.size() > numbered.size() + 1 && u.starts_with(numbered) && u.back() == ')')
            if (auto n = parseWholeNumber(std::string_view(u).substr(numbered.size(), u.size() - numbered.size() - 1)))
                highest = std::max(highest, *n);
    }
    return highest == 0 ? key : key + " (" + std::to_string(highest + 1) + ")";
}

/// Appends "key = value" to section at the end of the file: to the last
/// section when it is that one, else as a new section there (a section of
/// the same name earlier in the file only adds its keys to the ones to
/// avoid, which happens when a clock goes back). The file is never rewritten.
void appendEntry(const std::string& path, const std::string& section, const std::string& key, const std::string& value,
                 const ErrorLogLimits& limits)
{
    ExclusiveFileAccess access(canonicalFilePath(path));
    rotateIfFull(path, limits);
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kErrorLogMode));
    if (!fd.valid())
        throwErrno("cannot open " + path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throwErrno("cannot read " + path);
    const off_t size = info.st_size;

    std::string text = readAt(fd.get(), std::max<off_t>(0, size - kTailBytes), size, path);
    size_t last = lastSectionStart(text);
    if (last == std::string::npos && static_cast<off_t>(text.size()) < size) {
        text = readAt(fd.get(), 0, size, path);
        last = lastSectionStart(text);
    }
    std::vector<SectionKeys> tail =
        sectionsOf(last == std::string::npos ? std::string_view() : std::string_view(text).substr(last));
    const bool sameSection = !tail.empty() && iequals(tail.front().name, section);
    std::vector<std::string> used;
    if (sameSection) {
        used = tail.front().keys;
    } else if (!tail.empty() && isLater(section, tail.front().name) != true) {
        for (const SectionKeys& s : sectionsOf(readAt(fd.get(), 0, size, path)))
            if (iequals(s.name, section))
                used.insert(used.end(), s.keys.begin(), s.keys.end());
    }

    std::string entry;
    if (size > 0 && !text.empty() && text.back() != '\n')
        entry += '\n';
    if (!sameSection)
        entry += (size > 0 ? "\n\n[" : "[") + section + "]\n";
    entry += uniqueKey(key, used) + " = " + value + "\n";
    writeAll(fd.get(), entry, path);
}

std::string writeEntry(const std::string& iniPath, const std::string& section, const std::string& key,
                       const std::string& value, const ErrorLogLimits& limits) noexcept
{
    try {
        appendEntry(iniPath, section, key, value, limits);
    } catch (const std::exception& e) {
        reportUnwritten(iniPath, section, key, value, e.what());
    }
    return section;
}

// --- repeats --------------------------------------------------------------------------------

std::string repeatedNote(int times)
{
    return " (repeated " + std::to_string(times) + (times == 1 ? " time)" : " times)");
}

/// The errors written in the last minute, so that the same one again is
/// counted instead of written.
class Repeats {
public:
    /// Whether the entry is to be written now; when it is, `value` carries
    /// the count of the ones not written before it. `section` is set to the
    /// section the entry is (or was last) written under.
    bool admit(const std::string& path, const std::string& key, std::string& value, const DateTime& at,
               std::string& section)
    {
        std::lock_guard lock(mutex_);
        const long long now = at.serial();
        auto found = followed_.find(std::tie(path, key, value));
        if (found != followed_.end()) {
            Followed& f = found->second;
            if (now >= f.writtenAt && now - f.writtenAt < kRepeatWindowSeconds) {
                ++f.unwritten;
                section = f.section;
                return false;
            }
            const int unwritten = f.unwritten;
            f = Followed{now, section, 0};
            if (unwritten > 0)
                value += repeatedNote(unwritten);
            return true;
        }
        forgetOld(now);
        if (followed_.size() < kMaxFollowedErrors)
            followed_.emplace(std::make_tuple(path, key, value), Followed{now, section, 0});
        return true;
    }

    struct Due {
        std::string path;
        std::string key;
        std::string value;
    };
    /// The counted repeats whose minute has passed (all when `all`), as
    /// entries to write; they are forgotten.
    std::vector<Due> takeDue(long long now, bool all)
    {
        std::lock_guard lock(mutex_);
        std::vector<Due> due;
        for (auto it = followed_.begin(); it != followed_.end();) {
            const auto& [path, key, value] = it->first;
            const Followed& f = it->second;
            const bool passed = all || now - f.writtenAt >= kRepeatWindowSeconds || now < f.writtenAt;
            if (passed && f.unwritten > 0)
                due.push_back({path, key, value + repeatedNote(f.unwritten)});
            it = passed ? followed_.erase(it) : std::next(it);
        }
        return due;
    }

private:
    /// Drops the errors whose minute has passed and that were not repeated,
    /// at most once a second, and only once the limit is reached.
    void forgetOld(long long now)
    {
        if (followed_.size() < kMaxFollowedErrors || now == lastForget_)
            return;
        lastForget_ = now;
        for (auto it = followed_.begin(); it != followed_.end();)
            it = it->second.unwritten == 0 && now - it->second.writtenAt >= kRepeatWindowSeconds ? followed_.erase(it)
                                                                                                 : std::next(it);
    }

    struct Followed {
        long long writtenAt;
        std::string section;
        int unwritten;
    };
    std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, std::string>, Followed> followed_;
    long long lastForget_ = 0;
};

Repeats& repeats()
{
    static Repeats instance;
    return instance;
}

/// A short random id that tells apart the entries of one second.
std::string entryId()
{
    static constexpr char kDigits[] = "abcdefghijkmnpqrstuvwxyz23456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string id;
    for (std::uint64_t bits = random(); id.size() < 6; bits >>= 5)
        id += kDigits[bits % 32];
    return id;
}

} // namespace

ErrorLogLimits errorLogLimits()
{
    ErrorLogLimits limits;
    try {
        Ini ini(zorvwebIniPath());
        const int mb = ini.readInteger("Log", "MaxErrorLogMB", 10);
        limits.maxBytes = mb > 0 ? static_cast<std::uintmax_t>(mb) << 20 : 0;
        limits.keep = std::clamp(ini.readInteger("Log", "KeepErrorLogs", limits.keep), 0, kMaxKeptLogs);
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
    return limits;
}

std::string logError(const std::string& iniPath, const DateTime& at, const std::string& context,
                     const std::string& message, const ErrorLogLimits& limits) noexcept
{
    try {
        std::string section = at.format();
        std::string key = keyFor(context);
        std::string value = oneLine(message);
        if (!repeats().admit(iniPath, key, value, at, section))
            return section;
        return writeEntry(iniPath, section, key, value, limits);
    } catch (...) {
        // Out of memory while formatting: nothing more can be done here.
        return {};
    }
}

std::string logError(const std::string& context, const std::string& message) noexcept
{
    try {
        return logError(errorIniPath(), DateTime::now(), context, message, errorLogLimits());
    } catch (...) {
        return {};
    }
}

std::string logErrorForUser(const std::string& context, const std::string& message) noexcept
{
    try {
        const std::string id = entryId();
        return logError(context, message + " [ref " + id + "]") + " " + id;
    } catch (...) {
        return {};
    }
}

void flushRepeatedErrors(const DateTime& now, bool all) noexcept
{
    try {
        const ErrorLogLimits limits = errorLogLimits();
        for (const Repeats::Due& due : repeats().takeDue(now.serial(), all))
            writeEntry(due.path, now.format(), due.key, due.value, limits);
    } catch (...) {
        // Nothing to be done: the counts are lost, the entries themselves were written.
    }
}

} // namespace zorv
