// Table and field rights of a record screen on real rights tables, and what
// the rewritten statements read and write.

#include "ScreenFixture.h"

#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "pagekit/EmployeeSet.h"
#include "web/controls/Button.h"
#include "web/controls/Edit.h"
#include "web/controls/Label.h"
#include "web/controls/Region.h"

#include <gtest/gtest.h>

namespace zorv::records {
namespace {

// The layout tag of the pay-history screen that every test here uses.
constexpr int kPayTag = 600;
// The text stored as message 903, the one queued when the table right is None.
constexpr const char* kDenied = "You may not see this screen.";

class ScreenRightsTest : public test::ScreenTest {
protected:
    ScreenRightsTest()
    {
        global.execute("insert into MESSAGES (IKEY, MESSAGEEN) values (903, ?)", {kDenied});
        // Maps PayHist to qryEmpPay, the dataset pay() returns; the table is stored in mixed case
        // while the screen is asked for PAYHIST.
        reference.execute("insert into TABLES (TABLENAME, DATASET) values ('PayHist', 'qryEmpPay')");
        // Six fields in one column at left 160, 30 apart; DTODATE is the only field without a
        // LABEL row.
        addLayout(kPayTag, {{"FROMDATE", "DATE", 160, 10},
                            {"NPAY", "EDIT BOX", 160, 40},
                            {"HOURLYRATE", "EDIT BOX", 160, 70},
                            {"PAYBASIS", "EDIT BOX", 160, 100},
                            {"AGRADE", "MEMO", 160, 130},
                            {"DTODATE", "DATE", 160, 160}});
        // DTODATE has no LABEL row.
        for (const char* field : {"FROMDATE", "NPAY", "HOURLYRATE", "PAYBASIS", "AGRADE"})
            addLabel("PAYHIST", field, field);
        // A LABEL row that is no column of the table is never composed into a statement.
        addLabel("PAYHIST", "NPAY from PAYHIST --", "Forged");
        // S1 gets two pay rows (keys 1 and 2) and S2 one, so a write to one row can be checked
        // against the rows it must leave alone.
        addEmployee("S1", "Byrne");
        addEmployee("S2", "Casey");
        // Every row starts with HOURLYRATE 20, PAYBASIS Hourly and AGRADE G1; only the staff
        // number, key and NPAY differ.
        const char* pay = "insert into PAYHIST (STAFFNO, IKEY, FROMDATE, NPAY, HOURLYRATE, PAYBASIS, AGRADE) "
                          "values (?, ?, '2024-01-01', ?, 20, 'Hourly', 'G1')";
        employee.execute(pay, {"S1", 1, 1000});
        employee.execute(pay, {"S1", 2, 2000});
        employee.execute(pay, {"S2", 1, 3000});
    }

    // Adds one table-right row for PAYHIST; repeated calls add several rows for the same code and
    // table.
    void tableRight(const std::string& rights)
    {
        // Stored in another case than the session's "clerk": codes and tables compare in upper case.
        central.execute("insert into TSECTBL (AUSERCODE, ATABLE, ARIGHTS) values ('Clerk', 'payhist', ?)", {rights});
    }
    // Code and table are stored in upper case; the field keeps the caller's spelling, so its case
    // can differ from the layout's.
    void fieldRight(const std::string& field, const std::string& rights)
    {
        central.execute("insert into TSECFLD (AUSERCODE, ATABLE, AFIELD, ARIGHTS) values ('CLERK', 'PAYHIST', ?, ?)",
                        {field, rights});
    }
    data::Dataset& pay() { return dataset("qryEmpPay"); }
    // Reads the stored row straight from the employee database, not through the session's dataset.
    db::ResultSet payRow(const std::string& staffNo, int key)
    {
        return employee.query("select NPAY, HOURLYRATE, PAYBASIS, AGRADE from PAYHIST where STAFFNO = ? and IKEY = ?",
                              {staffNo, key});
    }
    // Applies the dataset's pending changes on the session's employee connection with its audit
    // log, the way a save on the page does.
    void save(data::Dataset& set)
    {
        data::ApplyWithAudit(user.dmMain->connection(user.dmMain->employeeAlias()), {&set}, user.dmMain->wcLogFile);
    }
};

// One row of the table-right matrix: the rights rows to insert and the state each record button
// must end in.
struct TableRightCase {
    const char* name;
    std::vector<const char*> rows; // tSecTbl rows for the table
    // A suppressed button is recognised by its tag being kTagSuppressed, not by its visibility.
    bool addSuppressed;
    bool editSuppressed;
    bool deleteSuppressed;
    // Unlike the other three, Save is checked by its visibility.
    bool saveShown;
};

TEST_F(ScreenRightsTest, TheTableRightDecidesTheRecordButtons)
{
    // No row and Full give every button. Update Only suppresses Add and Delete, Data Entry only
    // Delete, and Read Only all three and hides Save. With two rows, Full and Read Only, the
    // buttons match Full.
    const TableRightCase cases[] = {
        {"no row", {}, false, false, false, true},
        {"Full", {"Full"}, false, false, false, true},
        {"Update Only", {"Update Only"}, true, false, true, true},
        {"Data Entry", {"Data Entry"}, false, false, true, true},
        {"Read Only", {"Read Only"}, true, true, true, false},
        {"two rows: partial", {"Full", "Read Only"}, false, false, false, true},
    };
    for (const TableRightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no rights rows and with the buttons back at tag 0 and visible, so
        // an earlier case's suppression cannot carry over.
        central.execute("delete from TSECTBL");
        for (const char* rights : c.rows)
            tableRight(rights);
        for (web::Control* button : {page->cmdAdd, page->cmdEdit, page->cmdDelete, page->cmdSave}) {
            button->setTag(0);
            button->setVisible(true);
        }

        // Every right in the matrix lets the screen show and keeps regedit visible.
        EXPECT_TRUE(showScreen("PAYHIST", kPayTag, pay()));
        EXPECT_EQ(page->cmdAdd->tag() == kTagSuppressed, c.addSuppressed);
        EXPECT_EQ(page->cmdEdit->tag() == kTagSuppressed, c.editSuppressed);
        EXPECT_EQ(page->cmdDelete->tag() == kTagSuppressed, c.deleteSuppressed);
        EXPECT_EQ(page->cmdSave->visible(), c.saveShown);
        EXPECT_TRUE(page->regedit->visible());
    }
    // No case of the matrix queues a message.
    EXPECT_TRUE(session.pendingMessages().empty());
}

TEST_F(ScreenRightsTest, ATableRightOfNoneShowsOnlyMessage903)
{
    // None is the right that refuses the screen.
    tableRight("None");
    EXPECT_FALSE(showScreen("PAYHIST", kPayTag, pay()));
    // Exactly one message is queued, and it is the text of 903.
    ASSERT_EQ(session.pendingMessages().size(), 1u);
    EXPECT_EQ(session.pendingMessages().front(), kDenied);
    EXPECT_FALSE(page->regedit->visible());
    EXPECT_FALSE(page->imgBrowse->visible());
    EXPECT_FALSE(page->imgEdit->visible());
    for (web::Control* button : {page->cmdAdd, page->cmdEdit, page->cmdDelete})
        EXPECT_EQ(button->tag(), kTagSuppressed);
    // RMVEDT followed by the field name is the id of a field's edit control; no such control is
    // left after a refusal.
    EXPECT_EQ(control<web::Control>("RMVEDTNPAY"), nullptr) << "nothing of the screen stays on the page";

    // The next screen the user may see shows the region again.
    central.execute("delete from TSECTBL");
    // With the rows gone, the same tag shows again, and the region and tab hidden by the refusal
    // are visible.
    EXPECT_TRUE(showScreen("PAYHIST", kPayTag, pay()));
    EXPECT_TRUE(page->regedit->visible());
    EXPECT_TRUE(page->imgEdit->visible());
}

TEST_F(ScreenRightsTest, HiddenFieldsAreNeitherReadNorWrittenAndReadOnlyOnesNeverWritten)
{
    // One Data Entry table with field rights of None, Read Only and FULL; npay in lower case still
    // matches NPAY.
    tableRight("Data Entry");
    fieldRight("npay", "None");
    fieldRight("HOURLYRATE", "Read Only");
    fieldRight("PAYBASIS", "FULL");
    // Rights on the keys do not take them out of the statements.
    fieldRight("IKEY", "None");
    fieldRight("STAFFNO", "Read Only");
    ASSERT_TRUE(showScreen("PAYHIST", kPayTag, pay()));

    // A hidden field is left unbound and tagged kTagFixedField like a read-only one; only the FULL
    // field gets kTagEditable.
    const FieldControl* hidden = screen->fieldControl("NPAY");
    EXPECT_FALSE(hidden->bound);
    EXPECT_EQ(hidden->control->tag(), kTagFixedField);
    const FieldControl* fixed = screen->fieldControl("HOURLYRATE");
    EXPECT_EQ(fixed->control->tag(), kTagFixedField);
    EXPECT_EQ(screen->fieldControl("PAYBASIS")->control->tag(), kTagEditable);
    // The tab order is set before rendering so that the hidden field's tab order of -1 can be
    // checked.
    screen->SetTabOrder(kPayTag);
    {
        // The hidden field leaves nothing on the page: no box, no label, no tab stop.
        const std::string html = renderScreen();
        for (const char* gone : {"RMVEDTNPAY", "RMVLBLNPAY"})
            EXPECT_EQ(html.find(gone), std::string::npos) << gone;
        // The field name appears nowhere in the rendered screen, so its LABEL caption is gone as
        // well.
        EXPECT_EQ(html.find("NPAY"), std::string::npos) << "nor its caption";
        EXPECT_EQ(hidden->control->tabOrder(), -1);
        // The read-only field looks like any value that cannot be changed: text in the light box.
        EXPECT_NE(html.find("<span id=\"RMVEDTHOURLYRATE\" class=\"zw-readonly\">"), std::string::npos) << html;
        // No inline colour is written: the read-only look comes from the class alone.
        EXPECT_EQ(html.find("background-color"), std::string::npos);
    }

    // The statement opened for S1 leaves out the hidden field but keeps the read-only field, both
    // keys and the unlabelled DTODATE.
    openFor(pay(), "S1");
    EXPECT_FALSE(pay().hasField("NPAY"));
    for (const char* kept : {"HOURLYRATE", "PAYBASIS", "STAFFNO", "IKEY", "FROMDATE", "AGRADE", "DTODATE"})
        EXPECT_TRUE(pay().hasField(kept)) << kept;
    screen->showRecord(pay());
    // With no column to read, the hidden edit stays empty after showRecord.
    EXPECT_EQ(dynamic_cast<web::Edit*>(hidden->control)->text(), "");

    // Edit the second row of S1: only its permitted fields reach the database.
    ASSERT_TRUE(pay().locate({{"IKEY", 2}}));
    // In edit mode the hidden control stays invisible and the read-only control is a read-only
    // edit.
    screen->makeEditable();
    EXPECT_FALSE(hidden->control->visible());
    EXPECT_TRUE(dynamic_cast<web::Edit*>(fixed->control)->readOnly());
    dynamic_cast<web::Edit*>(screen->fieldControl("PAYBASIS")->control)->setText("Salary");
    pay().edit();
    // storeRecord copies the edits into the dataset; HOURLYRATE, set by code afterwards, must
    // still not be written.
    screen->storeRecord(pay());
    pay().setField("HOURLYRATE", 99); // even when code changes it
    save(pay());

    // Row S1/2 takes the new pay basis but keeps HOURLYRATE 20 and NPAY 2000, while S1/1 and S2/1
    // keep Hourly, so the update touched only the located row.
    const db::ResultSet edited = payRow("S1", 2);
    EXPECT_EQ(edited[0]["PAYBASIS"].asString(), "Salary");
    EXPECT_EQ(edited[0]["HOURLYRATE"].asInt(), 20);
    EXPECT_EQ(edited[0]["NPAY"].asInt(), 2000);
    for (auto [staffNo, key] : {std::pair{"S1", 1}, std::pair{"S2", 1}})
        EXPECT_EQ(payRow(staffNo, key)[0]["PAYBASIS"].asString(), "Hourly") << staffNo << key;

    // A new row gets its keys and staff number, and nothing hidden or read-only.
    pay().append();
    pay().setField("STAFFNO", "S1");
    pay().setField("IKEY", 3);
    pay().setField("PAYBASIS", "Daily");
    pay().setField("HOURLYRATE", 55);
    save(pay());
    const db::ResultSet inserted = payRow("S1", 3);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0]["PAYBASIS"].asString(), "Daily");
    EXPECT_TRUE(inserted[0]["HOURLYRATE"].isNull());

    // A modify never moves a row to another key or employee.
    ASSERT_TRUE(pay().locate({{"IKEY", 1}}));
    pay().edit();
    pay().setField("STAFFNO", "S2");
    EXPECT_ANY_THROW(save(pay()));
    pay().cancelUpdates();
    EXPECT_EQ(payRow("S1", 1).size(), 1u);
}

TEST_F(ScreenRightsTest, FullRightsAgainRestoreTheWholeStatement)
{
    // The NPAY None row stays in place; only the table row is removed, and the next layout and
    // open bring NPAY back into the statement.
    tableRight("Data Entry");
    fieldRight("NPAY", "None");
    ASSERT_TRUE(showScreen("PAYHIST", kPayTag, pay()));
    openFor(pay(), "S1");
    ASSERT_FALSE(pay().hasField("NPAY"));

    central.execute("delete from TSECTBL");
    // The second layout is on the same screen and dataset, so the statement is shown to be rebuilt
    // and not only built once.
    ASSERT_TRUE(showScreen("PAYHIST", kPayTag, pay()));
    openFor(pay(), "S1");
    EXPECT_TRUE(pay().hasField("NPAY"));
    EXPECT_TRUE(screen->fieldControl("NPAY")->bound);
    ASSERT_TRUE(pay().locate({{"IKEY", 1}}));
    pay().edit();
    pay().setField("NPAY", 1500);
    save(pay());
    // The restored column is also written: 1500 replaces 1000 for S1/1.
    EXPECT_EQ(payRow("S1", 1)[0]["NPAY"].asInt(), 1500);
}

TEST_F(ScreenRightsTest, TheEmployeeSetReadsOnlyTheFieldsTheUserMaySee)
{
    // MASTER gets Update Only and DOB a field right of None, with labels for three of its fields.
    central.execute("insert into TSECTBL (AUSERCODE, ATABLE, ARIGHTS) values ('CLERK', 'MASTER', 'Update Only')");
    central.execute(
        "insert into TSECFLD (AUSERCODE, ATABLE, AFIELD, ARIGHTS) values ('CLERK', 'MASTER', 'DOB', 'None')");
    for (const char* field : {"SURNAME", "FORENAMES", "DOB"})
        addLabel("MASTER", field, field);
    reference.execute("insert into TABLES (TABLENAME, DATASET) values ('Master', 'qryEmpDts')");
    data::Dataset& employees = dataset("qryEmpDts");
    // Tag 590 is laid out on qryEmpDts with isEmployeeSet true, so the employee select is built
    // from the rights.
    ASSERT_TRUE(showScreen("MASTER", 590, employees, true));
    // The employee select must leave out DOB but keep STAFFNO.
    const std::string select = screen->employeeSelect();
    EXPECT_EQ(select.find("DOB"), std::string::npos) << select;
    EXPECT_NE(select.find("STAFFNO"), std::string::npos) << select;

    pagekit::EmployeeSet visible;
    // Opened with the restricted select and an empty last argument; afterwards the dataset has
    // SURNAME but no DOB.
    EXPECT_FALSE(visible.open(*user.dmMain, employees, select, "").empty());
    EXPECT_FALSE(employees.hasField("DOB"));
    EXPECT_TRUE(employees.hasField("SURNAME"));
    // Two entries, matching the two employees added in this suite's constructor with absence class
    // Current.
    EXPECT_EQ(visible.entries(*user.dmMain, employees.databaseName()).size(), 2u)
        << "the record visibility still applies";
}

} // namespace
} // namespace zorv::records
