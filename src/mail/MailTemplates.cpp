/*
 * Finds the folder of the mail templates and loads one template from its .ini and .txt files.
 * templateDirectory reads ZorvCent.INI at each call; loadTemplate checks the two files, reports
 * through state which one is missing, and builds the subject, the numbered fixed recipients and a
 * body with CRLF line ends.
 */
#include "mail/MailTemplates.h"

#include "common/Ini.h"
#include "common/Text.h"

#include <fstream>

namespace zorv::mail {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTemplateSection = "email";
constexpr const char* kTemplateFolder = "Emails";
constexpr const char* kLineEnd = "\r\n";

std::string readLines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string body;
    // Both LF and CRLF line ends become CRLF: "a\nb" gives "a\r\nb\r\n", and an empty file gives
    // an empty body.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        body += line + kLineEnd;
    }
    return body;
}

std::vector<std::string> fixedRecipients(const Ini& ini)
{
    std::vector<std::string> addresses;
    // Reading stops at the first missing number: keys 0, 1 and 3 give only the first two, and no
    // key 0 gives an empty list.
    for (int i = 0; ini.valueExists(kTemplateSection, std::to_string(i)); ++i)
        addresses.push_back(ini.readString(kTemplateSection, std::to_string(i), ""));
    return addresses;
}

} // namespace

fs::path templateDirectory(const fs::path& home)
{
    const Ini central((home / "windows" / "ZorvCent.INI").string());
    fs::path folder = trim(central.readString("PROGRAM", "GlobalSystemDirectory", ""));
    // An empty or relative setting is taken under home, so an empty one yields home/Emails.
    if (folder.is_relative())
        folder = home / folder;
    return folder / kTemplateFolder;
}

std::optional<MailTemplate> loadTemplate(const fs::path& directory, const std::string& name, TemplateState& state)
{
    const fs::path ini = directory / (name + ".ini");
    const fs::path body = directory / (name + ".txt");
    // The .ini is checked first, so when both files are missing the state is NoIni.
    if (!fs::is_regular_file(ini)) {
        state = TemplateState::NoIni;
        return std::nullopt;
    }
    if (!fs::is_regular_file(body)) {
        state = TemplateState::NoBody;
        return std::nullopt;
    }
    state = TemplateState::Complete;
    const Ini settings(ini.string());
    return MailTemplate{settings.readString(kTemplateSection, "subject", ""), fixedRecipients(settings),
                        readLines(body)};
}

} // namespace zorv::mail
