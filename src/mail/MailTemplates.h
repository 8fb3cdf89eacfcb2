#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv::mail {

/// The folder of the mail templates: ZorvCent.INI (in the installation's
/// Windows folder) [PROGRAM] GlobalSystemDirectory, relative to home when
/// relative, followed by "Emails/". Read at every call.
std::filesystem::path templateDirectory(const std::filesystem::path& home);

/// One template N: N.ini ([email] subject and the fixed recipients 0, 1, …)
/// and the body N.txt.
struct MailTemplate {
    std::string subject;
    std::vector<std::string> fixedRecipients; ///< keys 0, 1, … up to the first missing one
    std::string body;                         ///< the lines of N.txt, each ended by CRLF
};

/// What of a template exists on disk.
enum class TemplateState { Complete, NoIni, NoBody };

/// Loads template name from directory; state tells which file is missing
/// (the result is then empty).
std::optional<MailTemplate> loadTemplate(const std::filesystem::path& directory, const std::string& name,
                                         TemplateState& state);

} // namespace zorv::mail
