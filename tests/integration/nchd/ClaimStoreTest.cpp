/*
 * Exercises the claim store directly: loading a doctor's June 2026 claim, saving and submitting
 * it, approving it fully or by quick approve, and two writers saving at once. Each Session holds
 * its own pooled web and global connections and a key source that draws from the fixture's shared
 * atomic counter, and dbs() bundles these into the ClaimDatabases the store functions take.
 * Results are checked by counting rows in NCHDHrs, NCHDSub, NCHDWork and NCHDRota through a
 * separate web connection.
 */
#include "TestDatabases.h"
#include "TestInstallation.h"

#include "data/Aliases.h"
#include "data/db/Connection.h"
#include "nchd/ClaimStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zorv::nchd {
namespace {

constexpr const char* kDoctor = "1007";

class ClaimStoreTest : public test::ConnectedSessionTest {
protected:
    /// The claim databases on connections of their own (a session each).
    struct Session {
        db::PooledConnection web;
        db::PooledConnection global;
        // Hands out row keys; newSession makes each call return the next value of key_.
        std::function<int()> keys;
        ClaimDatabases dbs() { return ClaimDatabases{*web, *global, keys}; }
    };
    Session newSession()
    {
        // key_ starts at 1000, so the first key is 1001; the counter is atomic because the
        // concurrency test draws keys from two threads.
        return Session{database(data::alias::kWeb), database(claimGlobalAlias()), [this] { return ++key_; }};
    }

    ClaimMonth load(Session& s)
    {
        auto dbs = s.dbs();
        return loadClaimMonth(dbs, kDoctor, 6, 2026, kJune);
    }

    SaveOutcome save(Session& s, const ClaimMonth& claim, SaveOptions options = {})
    {
        auto dbs = s.dbs();
        // An unset user becomes "consultant"; the doctor's own saves go through submit() instead.
        options.user = options.user.empty() ? "consultant" : options.user;
        // The totals passed are recomputed from the claim's days on every call, not taken from the
        // claim.
        return saveClaim(dbs, claim, recalcClaimTotals(claim.days), options);
    }

    /// staffNo's June claim, saved and submitted.
    void submit(Session& s, const std::string& staffNo)
    {
        auto dbs = s.dbs();
        const ClaimMonth claim = loadClaimMonth(dbs, staffNo, 6, 2026, kJune);
        // The doctor submits as himself, with his staff number as the user.
        ASSERT_TRUE(saveClaim(dbs, claim, recalcClaimTotals(claim.days), {.submit = true, .user = staffNo}).saved);
    }

    static std::vector<QuickResult::Outcome> outcomes(const std::vector<QuickResult>& results)
    {
        std::vector<QuickResult::Outcome> found;
        for (const QuickResult& r : results)
            found.push_back(r.outcome);
        return found;
    }

    long long count(const std::string& sql, const db::Params& params = {})
    {
        return database(data::alias::kWeb)->query(sql, params).first()[0].asInt();
    }

    // A period starting 01/06/2026 with 4, which matches the 28 days the first test expects to
    // load.
    const data::ClaimPeriod kJune{Date{2026, 6, 1}, 4};
    std::atomic<int> key_{1000};
};

TEST_F(ClaimStoreTest, SavingAgainUpdatesTheDaysInPlaceAndKeepsTheSingleByteCodes)
{
    auto s = newSession();
    ClaimMonth claim = load(s);
    ASSERT_EQ(claim.days.size(), 28u);
    EXPECT_EQ(claim.days[0].codes[9], "X");
    // Codes holding ¼, ¾ and ½ must come back as written and, per the check below, take one byte
    // per character in A20.
    claim.days[0].codes[20] = "¼¾O";
    claim.days[1].codes[18] = "½UR";
    claim.side.rotas = {"General Medicine", "Other: Liver"};
    ASSERT_TRUE(save(s, claim).saved);
    // The second save must update the 28 day rows in place rather than add another 28.
    ASSERT_TRUE(save(s, claim).saved);

    EXPECT_EQ(count("select count(*) from NCHDHrs where staffno = ?", {kDoctor}), 28);
    EXPECT_EQ(count("select count(distinct ddate) from NCHDHrs where staffno = ?", {kDoctor}), 28);
    EXPECT_EQ(
        count("select octet_length(A20) from NCHDHrs where staffno = ? and ddate = ?", {kDoctor, Date{2026, 6, 1}}), 3);
    // Each rota name is stored as one NCHDRota row.
    EXPECT_EQ(count("select count(*) from NCHDRota where staffno = ?", {kDoctor}), 2);
    const ClaimMonth again = load(s);
    EXPECT_EQ(again.days[0].codes[20], "¼¾O");
    EXPECT_EQ(again.days[1].codes[18], "½UR");
    EXPECT_EQ(again.side.rotas, claim.side.rotas);
}

TEST_F(ClaimStoreTest, ASubmittedClaimIsNotChangedByItsOwnerButAnApproverMayCorrectIt)
{
    auto s = newSession();
    ClaimMonth claim = load(s);
    // After this submit, a save without changeSubmitted is refused with a non-empty reason and
    // leaves the day unchanged.
    ASSERT_TRUE(save(s, claim, {.submit = true}).saved);

    claim.days[2].codes[20] = "UR";
    const SaveOutcome refused = save(s, claim);
    EXPECT_FALSE(refused.saved);
    EXPECT_FALSE(refused.refusal.empty());
    EXPECT_EQ(load(s).days[2].codes[20], "");

    // changeSubmitted lets the same edit through.
    ASSERT_TRUE(save(s, claim, {.changeSubmitted = true}).saved);
    EXPECT_EQ(load(s).days[2].codes[20], "UR");
}

TEST_F(ClaimStoreTest, ApprovingTwiceBooksLeaveAndWritesThePayRowOnce)
{
    auto s = newSession();
    ClaimMonth claim = load(s);
    // Hours 9 to 16 of day index 3, which is 04/06, are coded "A"; approval turns that day into
    // one Annual Leave entry.
    for (int h = 9; h <= 16; ++h)
        claim.days[3].codes[static_cast<size_t>(h)] = "A";
    const SaveOptions approve{.submit = true, .approve = true, .changeSubmitted = true, .workServ = true};
    const SaveOutcome first = save(s, claim, approve);
    ASSERT_TRUE(first.saved);
    EXPECT_FALSE(first.reApproval);
    EXPECT_TRUE(first.workRowWritten);
    ASSERT_EQ(first.leave.size(), 1u);
    EXPECT_EQ(first.leave[0].category, "Annual Leave");
    EXPECT_EQ(first.leave[0].date, (Date{2026, 6, 4}));

    // Approving again is reported as a re-approval and books no leave and no second pay row.
    const SaveOutcome second = save(s, claim, approve);
    EXPECT_TRUE(second.saved);
    EXPECT_TRUE(second.reApproval);
    EXPECT_FALSE(second.workRowWritten);
    EXPECT_TRUE(second.leave.empty());
    EXPECT_EQ(count("select count(*) from NCHDWork where staffno = ?", {kDoctor}), 1);
    // The single pay row is dated at the period start and stored with L5WEEK 'FALSE'.
    EXPECT_EQ(count("select count(*) from NCHDWork where staffno = ? and ddate = ? and L5WEEK = 'FALSE'",
                    {kDoctor, Date{2026, 6, 1}}),
              1);
}

TEST_F(ClaimStoreTest, QuickApproveSkipsAClaimApprovedMeanwhile)
{
    auto s = newSession();
    ClaimMonth claim = load(s);
    ASSERT_TRUE(save(s, claim, {.submit = true}).saved);
    auto dbs = s.dbs();
    const SaveOptions options{.workServ = true, .user = "consultant", .now = DateTime::now()};
    EXPECT_TRUE(quickApproveClaim(dbs, kDoctor, 6, 2026, options));
    // The second call finds the claim already approved and does nothing.
    EXPECT_FALSE(quickApproveClaim(dbs, kDoctor, 6, 2026, options));
    EXPECT_FALSE(quickApproveClaim(dbs, "1008", 6, 2026, options)) << "never submitted";
    // Only the first approval wrote a pay row.
    EXPECT_EQ(count("select count(*) from NCHDWork where staffno = ?", {kDoctor}), 1);
}

TEST_F(ClaimStoreTest, QuickApproveOfManyApprovesTheAwaitingClaimsTogetherAndSkipsTheOthers)
{
    auto s = newSession();
    for (const char* staff : {"1007", "1008", "1009"})
        submit(s, staff);
    auto dbs = s.dbs();
    const SaveOptions options{.workServ = true, .user = "consultant", .now = DateTime::now()};
    // 1009 is approved beforehand, so the batch below must skip it.
    ASSERT_TRUE(quickApproveClaim(dbs, "1009", 6, 2026, options));
    int blocks = 0;
    // Replaces the key source with a block reserver that counts its calls; with key_ at 1005 and n
    // = 2 it returns 1006 and leaves key_ at 1007, so the block is 1006 and 1007.
    dbs.reserveKeys = [&](int n) {
        ++blocks;
        const int first = key_ + 1;
        key_ += n;
        return first;
    };

    using Outcome = QuickResult::Outcome;
    const std::vector<QuickClaim> claims = {
        {"1007", 6, 2026}, {"1008", 6, 2026}, {"1009", 6, 2026}, {"1010", 6, 2026}, {"1007", 6, 2026}};
    EXPECT_EQ(outcomes(quickApproveClaims(dbs, claims, options)),
              (std::vector<Outcome>{Outcome::Approved, Outcome::Approved, Outcome::Skipped, Outcome::Skipped,
                                    Outcome::Skipped}))
        << "approved before, never submitted, named twice";
    // Three claims approved by "consultant": 1007 and 1008 in this batch, and 1009 before it.
    EXPECT_EQ(count("select count(*) from NCHDSub where upper(LAPPROVED) = 'TRUE' and AAPPBY = 'consultant'"), 3);
    EXPECT_EQ(count("select count(*) from NCHDWork where ddate = ?", {Date{2026, 6, 1}}), 3);
    EXPECT_EQ(count("select count(distinct ikey) from NCHDWork"), 3);
    EXPECT_EQ(blocks, 1) << "the keys of the pay rows come from one block";

    // Running the batch again for 1008 skips it and adds no pay row.
    EXPECT_EQ(outcomes(quickApproveClaims(dbs, {{"1008", 6, 2026}}, options)), std::vector<Outcome>{Outcome::Skipped});
    EXPECT_EQ(count("select count(*) from NCHDWork"), 3);
}

TEST_F(ClaimStoreTest, AClaimThatCannotBeStoredFailsAloneInAQuickApprove)
{
    auto s = newSession();
    for (const char* staff : {"1007", "1008", "1009"})
        submit(s, staff);
    auto web = database(data::alias::kWeb);
    // The trigger raises an error only when 1008's claim is updated to approved, so the store
    // fails on that one claim.
    web->execute("create exception E_CLAIM_REFUSED 'claim refused'");
    web->execute("create trigger T_CLAIM_REFUSED for NCHDSUB before update as begin "
                 "if (new.STAFFNO = '1008' and new.LAPPROVED = 'TRUE') then exception E_CLAIM_REFUSED; end");

    auto dbs = s.dbs();
    const SaveOptions options{.workServ = true, .user = "consultant", .now = DateTime::now()};
    const auto results = quickApproveClaims(dbs, {{"1007", 6, 2026}, {"1008", 6, 2026}, {"1009", 6, 2026}}, options);
    using Outcome = QuickResult::Outcome;
    EXPECT_EQ(outcomes(results), (std::vector<Outcome>{Outcome::Approved, Outcome::Failed, Outcome::Approved}));
    EXPECT_NE(results[1].error.find("claim refused"), std::string::npos) << results[1].error;
    EXPECT_EQ(count("select count(*) from NCHDSub where upper(LAPPROVED) = 'TRUE'"), 2);
    EXPECT_EQ(count("select count(*) from NCHDSub where staffno = '1008' and upper(LAPPROVED) = 'TRUE'"), 0);
    // 1008's failure leaves neither an approval nor a pay row behind, while the other two claims
    // are stored.
    EXPECT_EQ(count("select count(*) from NCHDWork where staffno = '1008'"), 0);
    EXPECT_EQ(count("select count(*) from NCHDWork"), 2);
}

TEST_F(ClaimStoreTest, ADoctorAndAnApproverSavingAtOnceKeepOneRowPerDay)
{
    constexpr int kRounds = 5;
    // Each thread opens its own session and reloads and saves day 5 five times, so the two writers
    // interleave on the same claim.
    auto run = [this](const char* code) {
        auto s = newSession();
        for (int i = 0; i < kRounds; ++i) {
            ClaimMonth claim = load(s);
            claim.days[5].codes[20] = code;
            ASSERT_TRUE(save(s, claim, {.changeSubmitted = true}).saved);
        }
    };
    std::thread doctor(run, "UR");
    std::thread approver(run, "XO");
    doctor.join();
    approver.join();
    // Interleaved saves must still leave one row per day and a single NCHDSub row.
    EXPECT_EQ(count("select count(*) from NCHDHrs where staffno = ?", {kDoctor}), 28);
    EXPECT_EQ(count("select count(*) from NCHDSub where staffno = ?", {kDoctor}), 1);
}

TEST(ClaimCodesTest, SingleByteCodesOnADialectOneDatabaseWithoutCharacterSet)
{
    test::TestDatabases databases;
    // A database named "old" created with dialect 1, as the test name says.
    db::Connection c = databases.create("old", 1);
    // The column has no character set, so the three characters must be stored as three bytes and
    // read back unchanged.
    c.execute("create table CODES (A varchar(3) character set NONE)");
    c.execute("insert into CODES (A) values (?)", {"¼¾O"});
    EXPECT_EQ(c.query("select octet_length(A) from CODES").first()[0].asInt(), 3);
    EXPECT_EQ(c.query("select A from CODES").first()[0].asString(), "¼¾O");
}

} // namespace
} // namespace zorv::nchd
