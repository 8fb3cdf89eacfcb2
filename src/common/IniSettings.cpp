/*
 * Forwards each readIniValue overload to the matching Ini reader, so readIniKeys can pick a reader
 * from a member's type, and works out where a global.ini lies.
 */
#include "common/IniSettings.h"

#include "common/ProgramFolder.h"

#include <filesystem>

namespace zorv {

bool readIniValue(const Ini& ini, const char* section, const char* key, bool def)
{
    return ini.readBool(section, key, def);
}

int readIniValue(const Ini& ini, const char* section, const char* key, int def)
{
    return ini.readInteger(section, key, def);
}

double readIniValue(const Ini& ini, const char* section, const char* key, double def)
{
    return ini.readFloat(section, key, def);
}

std::string readIniValue(const Ini& ini, const char* section, const char* key, const std::string& def)
{
    return ini.readString(section, key, def);
}

std::string globalIniPath(const Ini& zorvweb, const std::string& directoryKey)
{
    // A missing or empty key gives an empty relative path, so the result is the program folder's
    // own global.ini.
    std::filesystem::path folder(zorvweb.readString("PROGRAM", directoryKey, ""));
    if (folder.is_relative())
        folder = programFolder() / folder;
    // lexically_normal folds "." and ".." without touching the file system: with the program
    // folder /opt/x and key "../shared", the result is /opt/shared/global.ini.
    return (folder / "global.ini").lexically_normal().string();
}

} // namespace zorv
