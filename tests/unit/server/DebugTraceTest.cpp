/*
 * Checks the debug trace switch and writer. The switch is the debugger key in the Debugger section
 * of zorvwebdebug.ini in the program folder, and traces are written as ini values only while it is
 * on.
 */
#include "log/DebugTrace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"

namespace zorv {
namespace {

using test::TestFolder;
using test::writeText;

TEST(DebugTraceTest, TheSwitchIsReadFromTheDebugFile)
{
    TestFolder folder;
    setProgramFolder(folder.path());
    std::string path = folder.file("zorvwebdebug.ini");
    // Section and key match regardless of case, and only 1 turns tracing on. The same path is
    // rewritten between cases, so the file is read again on each call.
    const std::pair<const char*, bool> cases[] = {
        {"[Debugger]\ndebugger=1\n", true},
        {"[DEBUGGER]\nDebugger=1\n", true},
        {"[Debugger]\ndebugger=0\n", false},
        {"[Debugger]\ndebugger=yes\n", false},
        {"", false},
    };
    for (const auto& [content, on] : cases) {
        SCOPED_TRACE(content);
        writeText(path, content);
        EXPECT_EQ(debugTraceOn(), on);
        EXPECT_EQ(DebugTrace::fromIni().on(), on);
    }
}

TEST(DebugTraceTest, WritesOnlyWhenOn)
{
    TestFolder folder;
    std::string path = folder.file("trace.ini");

    // When off, write does not even create the file.
    DebugTrace(false, path).write("Login", "step", "1");
    EXPECT_FALSE(std::filesystem::exists(path));

    DebugTrace(true, path).write("Login", "step", "2");
    EXPECT_EQ(Ini(path).readString("Login", "step"), "2");
}

TEST(DebugTraceTest, TheFreeFunctionFollowsTheSwitchInTheFile)
{
    TestFolder folder;
    setProgramFolder(folder.path());
    Ini ini(folder.file("zorvwebdebug.ini"));

    // debugTrace checks the switch on each call, so turning it on between the two calls changes
    // what is written.
    debugTrace("Login", "off", "x");
    ini.writeBool("Debugger", "debugger", true);
    debugTrace("Login", "on", "y");

    EXPECT_FALSE(ini.valueExists("Login", "off"));
    EXPECT_EQ(ini.readString("Login", "on"), "y");
}

TEST(DebugTraceTest, AFailedWriteIsNotThrown)
{
    TestFolder folder;
    // The folder does not exist, so the write fails, and that failure must not escape as an
    // exception.
    EXPECT_NO_THROW(DebugTrace(true, folder.file("missing/trace.ini")).write("S", "k", "v"));
}

} // namespace
} // namespace zorv
