#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::records {

// The files of the attachment records (qryEmpAtt, table FILES). A file is
// kept in the folder Attach of the HR global system folder under a name of
// its own: the uploaded file's base name, or, while a file of that name
// exists, that name cut so that it and a running number (from 0) fit in
// eight characters, the extension kept ("report.pdf", "report0.pdf",
// "longnam0.docx"). The record's FILENAME holds that name.

/// What a new attachment record without a file is refused with.
inline constexpr std::string_view kNoFileChosen = "Please choose a file to attach.";

/// <zorvweb.ini [PROGRAM] GlobalSystemDirectory>/Attach, relative to the
/// program folder unless absolute. The program folder must be set.
std::filesystem::path attachFolder();

/// The last component of a file name a browser sent, after both '\' and
/// '/' ("..\..\zorvweb.ini" gives "zorvweb.ini"). Nothing when that is
/// empty, "." or "..", holds a control character or ':', is a reserved
/// device name (CON, NUL, COM1 …).
std::optional<std::string> attachmentBaseName(std::string_view uploaded);

/// The longest name kept as it is (FILES.FILENAME holds 100 characters); a
/// longer one is stored under its numbered names only.
inline constexpr std::size_t kMaxAttachmentName = 100;

/// The name tried after `number` earlier tries were taken: the stem cut so
/// that it and the number fit in eight characters, the extension kept.
std::string numberedAttachmentName(const std::string& name, int number);

/// The result of storing an upload.
struct StoredAttachment {
    std::string name;    ///< the name under folder; empty when nothing was stored
    std::string message; ///< why nothing was stored
    bool stored() const { return !name.empty(); }
};

/// Stores content under a free name in folder (which is created when
/// missing). The name is claimed by an exclusive create, so two uploads of
/// one name never share a file, and nothing that exists is overwritten or
/// followed. A file not completely written is removed again.
StoredAttachment storeAttachment(const std::filesystem::path& folder, std::string_view uploadedName,
                                 std::string_view content);

/// The stored file of a record's FILENAME for a download: its base name in
/// folder, when that is a regular file there. Nothing otherwise.
std::optional<std::filesystem::path> attachmentPath(const std::filesystem::path& folder, std::string_view fileName);

} // namespace zorv::records
