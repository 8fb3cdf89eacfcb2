// The holiday request settings of zorvweb.ini: defaults, the keys whose
// default depends on another key, and the numbered lists.

#include "holidays/HolidaySettings.h"

#include "common/Ini.h"

#include <gtest/gtest.h>

#include "TestFolder.h"

namespace zorv::holidays {
namespace {

// Writes the given text as zorvweb.ini in a test folder owned by this call and reads the settings
// from that one file. No case therefore sees another case's keys.
HolidaySettings settingsOf(const std::string& text)
{
    const test::TestFolder folder;
    test::writeText(folder.file("zorvweb.ini"), text);
    return HolidaySettings::read(Ini(folder.file("zorvweb.ini")));
}

TEST(HolidaySettings, AnEmptyFileGivesTheDefaults)
{
    // An empty text gives a file with no sections, so each value checked below is the one read
    // falls back to when its key is missing.
    const HolidaySettings s = settingsOf("");
    EXPECT_TRUE(s.simple);
    EXPECT_TRUE(s.showCancel);
    EXPECT_TRUE(s.allowApproveAll);
    EXPECT_TRUE(s.showApprovalDate);
    EXPECT_TRUE(s.writeToTimeSystem) << "the web side runs on the time system unless [web] System says otherwise";
    EXPECT_FALSE(s.checkWeekend);
    EXPECT_EQ(s.defaultCategory, "Annual Leave");
    EXPECT_DOUBLE_EQ(s.hoursPerHalfDay, 4);
    EXPECT_TRUE(s.leaveTypes.empty());
}

TEST(HolidaySettings, KeysWithADefaultOfTheirOwn)
{
    struct Case {
        const char* name;
        const char* text;
        bool writeToTimeSystem;
        double hoursPerHalfDay;
    };
    // Each case sets only the keys it names; the other field keeps the empty-file default
    // (writeToTimeSystem true, hoursPerHalfDay 4). The second case shows [Holqeq] writetoDC
    // winning over [web] System=Payroll, and the last shows a negative hoursperhalfday falling
    // back to 4.
    const Case cases[] = {
        {"another system: not written to the time system", "[web]\nSystem=Payroll\n", false, 4},
        {"writetoDC overrides the system", "[web]\nSystem=Payroll\n[Holqeq]\nwritetoDC=1\n", true, 4},
        {"writetoDC switches it off", "[Holqeq]\nwritetoDC=0\n", false, 4},
        {"hours per half day", "[setttings]\nhoursperhalfday=3.75\n", true, 3.75},
        {"a negative figure keeps the default", "[setttings]\nhoursperhalfday=-2\n", true, 4},
    };
    for (const Case& c : cases) {
        // The loop body is the same for every case, so the trace adds the case name to any failure
        // raised in this pass.
        SCOPED_TRACE(c.name);
        const HolidaySettings s = settingsOf(c.text);
        EXPECT_EQ(s.writeToTimeSystem, c.writeToTimeSystem);
        EXPECT_DOUBLE_EQ(s.hoursPerHalfDay, c.hoursPerHalfDay);
    }
}

TEST(HolidaySettings, SectionsOfEveryGroupAreRead)
{
    // One text sets keys in five sections. Hide=0 is expected to clear showApprovalDate, and
    // DefHol replaces the "Annual Leave" default category.
    const HolidaySettings s =
        settingsOf("[Holiday]\nSimple=0\nfIELD1=Absence category\n[Holqeq]\nHide=0\nDefHol=Holidays\n"
                   "[HOLREQ]\nCheckWeekend=1\nAllowAppAll=0\n[HolMessage]\nemp=Over your allowance\n");
    EXPECT_FALSE(s.simple);
    EXPECT_EQ(s.categoryCaption, "Absence category");
    EXPECT_FALSE(s.showApprovalDate);
    EXPECT_EQ(s.defaultCategory, "Holidays");
    EXPECT_TRUE(s.checkWeekend);
    EXPECT_FALSE(s.allowApproveAll);
    EXPECT_EQ(s.employeeWarning, "Over your allowance");
}

TEST(HolidaySettings, NumberedListsEndAtTheFirstMissingNumber)
{
    // [Holidaytype] numbers 0, 1 and 3. With 2 missing, reading stops, so only Holiday and
    // Training become leave types. AL0 belongs to entry 0, and Training has no AL1.
    const HolidaySettings s = settingsOf("[Holidaytype]\n0=Holiday\nAL0=TRUE\n1=Training\n3=Lost\n"
                                         "[HolidayLinks]\n0=Holiday\nAL0=Annual Leave\n1=holiday\nAL1=Half Day\n");
    ASSERT_EQ(s.leaveTypes.size(), 2u);
    // The lookup uses "HOLIDAY" against the listed "Holiday", so a match is expected whatever the
    // case of the letters.
    EXPECT_EQ(s.annualOfLeaveType("HOLIDAY"), "TRUE");
    EXPECT_EQ(s.annualOfLeaveType("Training"), "False") << "no AL key";
    EXPECT_EQ(s.annualOfLeaveType("Lost"), "") << "after the gap: not listed";
    // Both [HolidayLinks] entries are collected in list order, including the one named "holiday",
    // each with its AL value as the category.
    EXPECT_EQ(s.categoriesOfType("Holiday"), (std::vector<std::string>{"Annual Leave", "Half Day"}));
}

} // namespace
} // namespace zorv::holidays
