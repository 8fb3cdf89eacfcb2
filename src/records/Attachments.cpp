/*
 * Stores uploaded attachment files under names that cannot escape the folder or clash, and finds
 * them again for download. attachmentBaseName reduces a browser name to a bare usable file name.
 * storeAttachment claims the first free name of its series by exclusive create, writes and syncs
 * the content, and deletes the file when writing or closing fails. attachmentPath accepts a stored
 * name only when it resolves to a regular, non-link file directly in the folder.
 */
#include "records/Attachments.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/RowRules.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zorv::records {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShortStemLength = 8;
/// Running numbers tried before the folder counts as full for that name.
constexpr int kMaxNumberedTries = 100000;
// Owner read and write, group read, nothing for others, before the process umask applies.
constexpr mode_t kFileMode = 0640;

constexpr std::array<std::string_view, 4> kDeviceNames = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;

bool isForbiddenCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < kFirstPrintable || byte == kDelete || c == ':';
}

bool isDeviceName(std::string_view name)
{
    // Only the part before the first dot counts, trimmed and upper-cased, so "nul.txt" and " con "
    // are both refused.
    const std::string stem = toUpper(trim(name.substr(0, name.find('.'))));
    if (std::find(kDeviceNames.begin(), kDeviceNames.end(), stem) != kDeviceNames.end())
        return true;
    // COM1 to COM9 and LPT1 to LPT9; COM0 or COM10 pass.
    const bool numbered = stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9';
    return numbered &&
           std::find(kNumberedDevices.begin(), kNumberedDevices.end(), stem.substr(0, 3)) != kNumberedDevices.end();
}

/// Creates path exclusively, never following a link; -1 with errno set.
int createExclusive(const fs::path& path)
{
    // With O_CREAT and O_EXCL an existing name, a link included, fails with EEXIST instead of
    // being opened.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
}

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        // An interrupted write is retried; a zero-byte write ends with failure rather than
        // looping.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    // Syncing makes a true result mean the bytes were flushed to storage, not only written to the
    // cache.
    return ::fsync(fd) == 0;
}

bool insideFolder(const fs::path& folder, const fs::path& file)
{
    std::error_code error;
    const fs::path canonicalFolder = fs::canonical(folder, error);
    // The folder must exist to be made canonical; weakly_canonical resolves links in the file's
    // path, so a name leading elsewhere through a link fails the parent comparison.
    return !error && fs::weakly_canonical(file, error).parent_path() == canonicalFolder && !error;
}

/// The first name of the series that could be created; -1 when none.
int claimFreeName(const fs::path& folder, const std::string& name, std::string& claimed)
{
    // A name over kMaxAttachmentName skips its own form (-1) and starts at number 0.
    const int first = name.size() > kMaxAttachmentName ? 0 : -1;
    for (int tries = first; tries < kMaxNumberedTries; ++tries) {
        const std::string candidate = tries < 0 ? name : numberedAttachmentName(name, tries);
        // The comparison also fails on nullopt, so a candidate that is a device name or is changed
        // by trimming is skipped, not created.
        if (attachmentBaseName(candidate) != candidate)
            continue; // a device name made by the numbering
        const int fd = createExclusive(folder / candidate);
        if (fd >= 0) {
            claimed = candidate;
            return fd;
        }
        // Only a taken name moves on; any other error, such as a missing folder or no permission,
        // stops the series.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

fs::path attachFolder()
{
    fs::path folder(Ini(zorvwebIniPath()).readString("PROGRAM", "GlobalSystemDirectory", ""));
    if (folder.is_relative())
        folder = programFolder() / folder;
    return (folder / "Attach").lexically_normal();
}

std::optional<std::string> attachmentBaseName(std::string_view uploaded)
{
    const std::size_t slash = uploaded.find_last_of("/\\");
    const std::string name = trim(slash == std::string_view::npos ? uploaded : uploaded.substr(slash + 1));
    const bool dots = name.empty() || name == "." || name == "..";
    if (dots || isDeviceName(name))
        return std::nullopt;
    if (std::any_of(name.begin(), name.end(), isForbiddenCharacter))
        return std::nullopt;
    return name;
}

std::string numberedAttachmentName(const std::string& name, int number)
{
    const std::size_t dot = name.rfind('.');
    // A leading dot is no extension, so ".profile" numbers as ".profil0".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    const std::string digits = std::to_string(number);
    // E.g. "longname.docx" with number 0 keeps 7 stem characters, "longnam0.docx"; number 12345
    // keeps 3, "lon12345.docx". Numbers stay below 100000, so the digits never pass eight.
    const std::size_t keep = kShortStemLength > digits.size() ? kShortStemLength - digits.size() : 0;
    return data::firstCharacters(stem, keep) + digits + extension;
}

StoredAttachment storeAttachment(const fs::path& folder, std::string_view uploadedName, std::string_view content)
{
    const auto name = attachmentBaseName(uploadedName);
    if (!name)
        return {{}, "The file name \"" + std::string(uploadedName) + "\" cannot be used for an attachment."};
    std::error_code error;
    fs::create_directories(folder, error);
    std::string claimed;
    const int fd = claimFreeName(folder, *name, claimed);
    if (fd < 0)
        return {{}, "No free name for \"" + *name + "\" in the attachment folder."};
    const bool written = writeAll(fd, content);
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return {claimed, {}};
    fs::remove(folder / claimed, error);
    return {{}, "The attachment \"" + *name + "\" could not be written."};
}

std::optional<fs::path> attachmentPath(const fs::path& folder, std::string_view fileName)
{
    const auto name = attachmentBaseName(fileName);
    if (!name)
        return std::nullopt;
    const fs::path path = folder / *name;
    std::error_code error;
    if (!insideFolder(folder, path) || !fs::is_regular_file(fs::symlink_status(path, error)))
        return std::nullopt;
    return path;
}

} // namespace zorv::records
