// Clocking in, moving and clocking out on the presence table: the row a first
// clock-in adds, the state each action needs, and two clock-ins at once.

#include "ClockFixture.h"

#include "clock/Presence.h"
#include "clock/TfrmClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

namespace zorv::clock {
namespace {

// This staff number has no TEMPIN row at the start; the first test checks that.
constexpr const char* kStaff = "N100";
// This is 14/12/2026 08:01, which is stored in AIN as the text "14/12/2026 08:01".
const DateTime kMorning{{2026, 12, 14}, 8, 1, 0};

class PresenceTest : public ClockFixture {
protected:
    // It calls changePresence as user "ann" on the Hospital database, with the name "NURSE". It
    // returns an empty optional when the action does not fit the stored state.
    std::optional<Presence> change(PresenceAction action, const std::string& location, const DateTime& when = kMorning)
    {
        PresenceStores stores{dmMain(), "ann", "Hospital"};
        return changePresence(stores, kStaff, {action, location, "NURSE", when});
    }
    // Every test expects this count to stay at 1 once a row exists.
    long long rows() { return count(hospital(), "select count(*) from TEMPIN where STAFFNO = ?", {kStaff}); }
};

TEST_F(PresenceTest, AFirstClockInAddsTheRowAndLaterChangesUpdateIt)
{
    EXPECT_FALSE(readPresence(dmMain(), kStaff).hasRow);
    ASSERT_TRUE(change(PresenceAction::ClockIn, "Office"));
    auto row = hospital()->query("select * from TEMPIN where STAFFNO = ?", {kStaff}).first();
    EXPECT_EQ(row["IKEY"].asInt(), 1);
    EXPECT_EQ(row["ANAME"].asString(), "NURSE");
    EXPECT_EQ(row["AIN"].asString(), "14/12/2026 08:01");
    EXPECT_EQ(row["ALOCATION"].asString(), "Office");
    EXPECT_TRUE(row["AFIRSTIN"].isNull());

    struct Step {
        const char* name;
        PresenceAction action;
        const char* location;
        bool fits;
        const char* locationAfter;
    };
    // The steps run in order, starting from the Office row the first clock-in made. A step with
    // fits false must change nothing, so the location stays as the step before left it.
    const Step steps[] = {
        {"clock in while in", PresenceAction::ClockIn, "Home", false, "Office"},
        {"move while in", PresenceAction::Move, "Home", true, "Home"},
        {"clock out", PresenceAction::ClockOut, "Out", true, "Out"},
        {"move while out", PresenceAction::Move, "Office", false, "Out"},
        {"clock out while out", PresenceAction::ClockOut, "Out", false, "Out"},
        {"clock in again", PresenceAction::ClockIn, "Customer Site", true, "Customer Site"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(change(s.action, s.location).has_value(), s.fits);
        EXPECT_EQ(readPresence(dmMain(), kStaff).location, s.locationAfter);
        EXPECT_EQ(rows(), 1);
    }
    // There are four changes: the first clock-in and the three steps with fits true.
    EXPECT_EQ(auditLines(dmMain().wcLogFile).size(), 4U) << "one line per change made";
}

TEST_F(PresenceTest, OutInAnyCapitalisationIsOut)
{
    // Any capitalisation, with or without surrounding spaces, counts as out.
    for (const char* out : {"OUT", "out", "Out", " oUt "}) {
        SCOPED_TRACE(out);
        // The table is emptied for each case, so the insert leaves exactly one row.
        hospital()->execute("delete from TEMPIN");
        hospital()->execute("insert into TEMPIN (STAFFNO, IKEY, AIN, ALOCATION) values (?, 1, '13/12/2026 17:02', ?)",
                            {kStaff, out});
        EXPECT_FALSE(readPresence(dmMain(), kStaff).in());
        EXPECT_TRUE(change(PresenceAction::ClockIn, "Office").has_value());
    }
}

TEST_F(PresenceTest, TheStatusLineSaysWhereAndSinceWhen)
{
    const Date today{2026, 12, 14};
    struct Case {
        Presence presence;
        const char* text;
    };
    // A case's Presence is {hasRow, location, AIN text}, and the default has no row. With today as
    // 14/12, a time on the same day shows alone, the 13th shows "yesterday", older dates are
    // written out, and unreadable AIN text is shown as it is.
    const Case cases[] = {
        {{}, "Not clocked in yet"},
        {{true, "Office", "14/12/2026 08:01"}, "In \u2014 Office since 08:01"},
        {{true, "OUT", "13/12/2026 17:02"}, "Out since 17:02 yesterday"},
        {{true, "Out", "10/12/2026 17:02"}, "Out since 17:02 on 10/12/2026"},
        {{true, "Manual Entry", "not a time"}, "In \u2014 Manual Entry since not a time"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmClock::statusText(c.presence, today), c.text);
}

TEST_F(PresenceTest, TwoClockInsAtOnceLeaveOneRow)
{
    // Several rounds try more than one interleaving of the two threads.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        hospital()->execute("delete from TEMPIN");
        // The second session has its own TdmMain and connections, like a second browser.
        auto other = otherSession();
        // The barrier releases both threads together, so the two clock-ins overlap.
        std::barrier start(2);
        std::atomic<int> done{0};
        auto run = [&](data::TdmMain& main, const char* location) {
            PresenceStores stores{main, "ann", "Hospital"};
            start.arrive_and_wait();
            // An exception is reported as a test failure instead of escaping the thread.
            try {
                if (changePresence(stores, kStaff, {PresenceAction::ClockIn, location, "NURSE", kMorning}))
                    ++done;
            } catch (const std::exception& e) {
                ADD_FAILURE() << "a clock-in failed: " << e.what();
            }
        };
        std::thread a(run, std::ref(dmMain()), "Office");
        std::thread b(run, std::ref(*other->dmMain), "Home");
        a.join();
        b.join();
        // Exactly one clock-in succeeds; the other finds the employee already in.
        EXPECT_EQ(done, 1) << "the second finds the employee in";
        EXPECT_EQ(rows(), 1);
    }
}

} // namespace
} // namespace zorv::clock
