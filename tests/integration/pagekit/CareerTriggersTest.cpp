// The career entries a save or a delete writes, from the triggers of a
// dataset and the record as saved.

#include "TestDatabases.h"

#include "data/Dataset.h"
#include "data/db/Connection.h"
#include "pagekit/CareerTriggers.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

// Equal to the seeded row's DATEOFJOIN of 2024-03-04, so an entry dated by the table's date field
// compares equal to kJoined.
const Date kToday{2025, 6, 11};
const DateTime kJoined{Date{2024, 3, 4}};

// One scenario: the dataset's triggers, whether the save inserts, the field values the record held
// before the save, and the entries expected in the order given.
struct CareerCase {
    const char* name;
    std::vector<CareerTrigger> triggers;
    bool inserting;
    mail::RowSnapshot before;
    std::vector<CareerEntry> expected;
};

class CareerTriggersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One employee, 1010 in ICU, joined on kJoined; DCHANGE is null, which the delete test
        // relies on.
        conn_.execute("create table master (staffno varchar(20) not null primary key, dept varchar(20), "
                      "dateofjoin timestamp, dchange timestamp)");
        conn_.execute("insert into master values ('1010', 'ICU', '2024-03-04', null)");
        record_.setUpdateTable("MASTER", {"STAFFNO"});
        record_.open(conn_);
    }
    // Builds the record for careerEntriesOnSave or careerEntriesOnDelete over the open dataset for
    // staff 1010, with DATEOFJOIN as the table's date field and kToday as today.
    CareerRecord recordOf(const CareerCase& c)
    {
        return {record_,
                c.before,
                c.inserting,
                "1010",
                "DATEOFJOIN",
                kToday,
                [](const std::string& field, const DateTime& date) {
                    // Answers a field's value in the latest earlier record: only DEPT at kJoined
                    // gives LAB, and anything else is empty, so the new-record DEPT trigger pairs
                    // the row's ICU with LAB.
                    return field == "DEPT" && date == kJoined ? std::string("LAB") : std::string();
                }};
    }

    // Declared before conn_, because members are built in declaration order and conn_ is created
    // from dbs_.
    test::TestDatabases dbs_;
    db::Connection conn_ = dbs_.create("emp");
    data::Dataset record_{"qryEmpDts", "select * from master"};
};

TEST_F(CareerTriggersTest, SaveWritesTheEntriesOfItsTriggers)
{
    const CareerTrigger joined{kOnNewRecord, kNoField, "", "Joined"};
    const CareerTrigger deptChange{"Department", "DEPT", "", "Department change"};
    const CareerTrigger deptOnNew{kOnNewRecord, "DEPT", "", "Department on joining"};
    const CareerTrigger datedChange{"Department", "DEPT", "DATEOFJOIN", "Department change"};
    const CareerCase cases[] = {
        {"new record: one entry dated by the table's date field", {joined}, true, {}, {{"1010", kJoined, "Joined"}}},
        {"new record, its only trigger on a field: nothing", {deptOnNew}, true, {}, {}},
        {"new record: a field trigger compares with the latest earlier record",
         {joined, deptOnNew},
         true,
         {},
         {{"1010", kJoined, "Joined"}, {"1010", kJoined, "Department on joining", "ICU", "LAB"}}},
        {"edit: a change trigger gives old and new, dated today",
         {joined, deptChange},
         false,
         {{"DEPT", "WARD"}},
         {{"1010", DateTime{kToday}, "Department change", "ICU", "WARD"}}},
        {"edit: a change trigger with a date field is dated by it",
         {datedChange},
         false,
         {{"DEPT", "WARD"}},
         {{"1010", kJoined, "Department change", "ICU", "WARD"}}},
        {"edit: no change, no entry", {deptChange}, false, {{"DEPT", "ICU"}}, {}},
        {"edit: new-record and delete triggers do nothing",
         {joined, {kOnDeleteRecord, kNoField, "", "Left"}},
         false,
         {{"DEPT", "WARD"}},
         {}},
    };
    // SCOPED_TRACE tags every failure in the loop with the case's name.
    for (const CareerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(careerEntriesOnSave(c.triggers, recordOf(c)), c.expected);
    }
}

TEST_F(CareerTriggersTest, DeleteWritesOnlyItsOwnTriggersEntry)
{
    // Before is empty here; only the kOnDeleteRecord trigger gives an entry, and its date field
    // DCHANGE is null in the row, so the date comes from DATEOFJOIN and no values are attached.
    const CareerCase c{"delete",
                       {{kOnNewRecord, kNoField, "", "Joined"}, {kOnDeleteRecord, kNoField, "DCHANGE", "Left"}},
                       false,
                       {},
                       {}};
    // DCHANGE is empty: the table's date field dates it.
    EXPECT_EQ(careerEntriesOnDelete(c.triggers, recordOf(c)),
              (std::vector<CareerEntry>{{"1010", kJoined, "Left", std::nullopt, std::nullopt}}));
}

} // namespace
} // namespace zorv::pagekit
