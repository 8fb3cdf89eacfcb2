// The mandatory fields of a dataset and the first one a record leaves empty,
// named in the user's language.

#include "TestDatabases.h"

#include "data/Dataset.h"
#include "data/ReferenceCache.h"
#include "data/db/Connection.h"
#include "pagekit/MandatoryFields.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

TEST(MandatoryFieldsTest, TheFirstEmptyMandatoryFieldIsNamedInTheUsersLanguage)
{
    // Clears the shared cache so nothing left by earlier tests in the process reaches this one.
    data::ReferenceCache::instance().clear();
    test::TestDatabases dbs;
    db::Connection conn = dbs.create("ref");
    conn.execute("create table TABLES (TABLENAME varchar(100), DATASET varchar(100), DATEFIELD varchar(100))");
    conn.execute("create table LABEL (CAPTION varchar(100), CAPTIONGA varchar(100), TABLENAME varchar(100), "
                 "FIELDNAME varchar(100), LMANDATORY varchar(5))");
    conn.execute(
        "create table CONTACT (STAFFNO varchar(20), ANAME varchar(30), APHONE varchar(30), ANOTE varchar(30))");
    // TABLES ties table Contact to dataset qryEmpEct, and read is called with QRYEMPECT; LABEL
    // names the table as both 'contact' and 'CONTACT' and marks it mandatory as 'True' and 'TRUE',
    // so these cases match regardless of case.
    conn.execute("insert into TABLES values ('Contact', 'qryEmpEct', '')");
    conn.execute("insert into LABEL values ('Contact Name', 'Ainm', 'contact', 'ANAME', 'True')");
    conn.execute("insert into LABEL values ('Phone', '', 'CONTACT', 'APHONE', 'TRUE')");
    conn.execute("insert into LABEL values ('Note', 'Nota', 'CONTACT', 'ANOTE', 'FALSE')");
    conn.execute("insert into LABEL values ('Fax', 'Facs', 'CONTACT', 'AFAX', 'TRUE')"); // not in the record
    // ANAME holds only spaces, which the first two cases show counts as empty.
    conn.execute("insert into CONTACT values ('1010', '  ', null, null)");

    data::Dataset record{"qryEmpEct", "select * from CONTACT"};
    record.open(conn);
    struct Case {
        const char* language;
        const char* name;
        const char* phone;
        const char* expected; // "" when every mandatory field is filled
    };
    // With both fields empty, ANAME is reported rather than APHONE; with ANAME filled, the GA case
    // falls to Phone, whose CAPTIONGA is empty.
    const Case cases[] = {
        {"EN", "  ", "", "Contact Name"},
        {"GA", "  ", "", "Ainm"},
        {"GA", "Ann", "", "Phone"}, // no Irish caption: the English one
        {"EN", "Ann", "555", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.expected);
        // Each case edits and then cancels, so the stored row stays as inserted for the next case.
        record.edit();
        record.setField("ANAME", c.name);
        // An empty phone is set as NULL, not as an empty string.
        record.setField("APHONE", std::string(c.phone).empty() ? db::Value() : db::Value(c.phone));
        // firstEmpty gives no value when every mandatory field is filled, which the check turns
        // into "".
        const auto empty = MandatoryFields::read(conn, "QRYEMPECT", c.language).firstEmpty(record);
        record.cancel();
        EXPECT_EQ(empty ? empty->caption : std::string(), c.expected);
    }
}

} // namespace
} // namespace zorv::pagekit
