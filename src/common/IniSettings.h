#pragma once

#include "common/Ini.h"

#include <span>
#include <string>
#include <variant>

namespace zorv {

// Settings structs read from the installation's INI files: each struct
// starts with its defaults and lists its keys once, as a table of
// (section, key, member).

/// One key of an INI file and the member of Settings it fills. The member's
/// type says how the value is read: bool as 1/0, int, double ('.' as decimal
/// separator) or text.
template <class Settings>
struct IniKey {
    const char* section;
    const char* key;
    std::variant<bool Settings::*, int Settings::*, double Settings::*, std::string Settings::*> member;
};

/// The value of section/key, or def when the key is missing (or, for a
/// number or a boolean, is not a number).
bool readIniValue(const Ini& ini, const char* section, const char* key, bool def);
int readIniValue(const Ini& ini, const char* section, const char* key, int def);
double readIniValue(const Ini& ini, const char* section, const char* key, double def);
std::string readIniValue(const Ini& ini, const char* section, const char* key, const std::string& def);

/// Reads every key of keys from ini into settings; the value a member holds
/// before the call is its default.
template <class Settings>
void readIniKeys(const Ini& ini, std::span<const IniKey<Settings>> keys, Settings& settings)
{
    for (const IniKey<Settings>& k : keys)
        std::visit([&](auto member) { settings.*member = readIniValue(ini, k.section, k.key, settings.*member); },
                   k.member);
}

/// The global.ini of the folder that zorvweb.ini [PROGRAM] directoryKey names
/// (GlobalSystemDirectory, WorkGlobalSystemDirectory), relative to the
/// program folder unless absolute; the program folder's own when the key is
/// missing.
std::string globalIniPath(const Ini& zorvweb, const std::string& directoryKey);

} // namespace zorv
