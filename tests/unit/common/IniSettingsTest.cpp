// A settings struct read through a table of keys: values of every type,
// the defaults a missing or unreadable key keeps, and where global.ini is.

#include "common/IniSettings.h"
#include "common/ProgramFolder.h"

#include <gtest/gtest.h>

#include "TestFolder.h"

namespace zorv {
namespace {

using test::TestFolder;
using test::writeText;

// The defaults that a missing or unreadable key must leave untouched.
struct Sample {
    bool on = true;
    int count = 7;
    double ratio = 0.5;
    std::string name = "default";
};

// Each entry ties a section and key to a member pointer. Between them they cover a bool, an int, a
// double and a string.
constexpr IniKey<Sample> kSampleKeys[] = {
    {"Main", "On", &Sample::on},
    {"Main", "Count", &Sample::count},
    {"Other", "Ratio", &Sample::ratio},
    {"Other", "Name", &Sample::name},
};

// Writes the text to x.ini in a folder of its own for each call, then fills a default Sample
// through the key table.
Sample readSample(const std::string& text)
{
    const TestFolder folder;
    writeText(folder.file("x.ini"), text);
    Sample s;
    readIniKeys<Sample>(Ini(folder.file("x.ini")), kSampleKeys, s);
    return s;
}

TEST(IniSettings, EveryKeyFillsItsMemberOrKeepsItsDefault)
{
    struct Case {
        const char* name;
        const char* text;
        bool on;
        int count;
        double ratio;
        const char* value;
    };
    // Sections and keys match in any case. "yes", "many" and "half" are not numbers, so their
    // members keep the defaults. A key found under the wrong section is ignored, and an empty
    // value still replaces the default string.
    const Case cases[] = {
        {"no file content: every default", "", true, 7, 0.5, "default"},
        {"every key, sections and keys in another case", "[MAIN]\non=0\ncount=12\n[other]\nRATIO=2.25\nname=Ward 4\n",
         false, 12, 2.25, "Ward 4"},
        {"numbers that are not numbers keep their defaults", "[Main]\nOn=yes\nCount=many\n[Other]\nRatio=half\n", true,
         7, 0.5, "default"},
        {"a key of another section is not read", "[Other]\nCount=3\n[Main]\nName=x\n", true, 7, 0.5, "default"},
        {"an empty text is a value", "[Other]\nName=\n", true, 7, 0.5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sample s = readSample(c.text);
        EXPECT_EQ(s.on, c.on);
        EXPECT_EQ(s.count, c.count);
        EXPECT_DOUBLE_EQ(s.ratio, c.ratio);
        EXPECT_EQ(s.name, c.value);
    }
}

TEST(IniSettings, GlobalIniIsFoundRelativeToTheProgramFolder)
{
    const TestFolder folder;
    setProgramFolder(folder.path());
    const std::string zorvweb = folder.file("zorvweb.ini");
    writeText(zorvweb, "[PROGRAM]\nGlobalSystemDirectory=shared/../global\nWorkGlobalSystemDirectory=/srv/work\n");
    const Ini ini(zorvweb);
    // A relative directory is resolved against the program folder and normalised, so
    // shared/../global becomes global. An absolute one is used as it stands. A missing key gives
    // global.ini in the program folder itself.
    EXPECT_EQ(globalIniPath(ini, "GlobalSystemDirectory"), (folder.path() / "global/global.ini").string());
    EXPECT_EQ(globalIniPath(ini, "WorkGlobalSystemDirectory"), "/srv/work/global.ini");
    EXPECT_EQ(globalIniPath(ini, "Missing"), (folder.path() / "global.ini").string());
}

} // namespace
} // namespace zorv
