// The pay rules on a real pay-history dataset: the pay-grade handler reading
// the pay scales, and the pay check whose copy to the employee row is saved
// in the pay record's transaction.

#include "ScreenFixture.h"

#include "TestFolder.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "data/db/Transaction.h"
#include "records/PayRules.h"

#include <gtest/gtest.h>

namespace zorv::records {
namespace {

// Tests the pay rules on one employee's pay history. OnPayGradeChange fills pay, currency, hours,
// basis and period on the row being edited, taking the scale column from the label of the chosen
// point. CheckPayRecord either refuses the row, leaving the row and the employee alone, or fills
// the derived fields and returns an employee copy. saveWith then runs that copy inside the
// transaction that saves the row. The last test sets formula keys in the program's ini file and
// checks that each is logged once and kept.
class PayRulesTest : public test::ScreenTest {
protected:
    // Employee 1010 starts Hourly, Weekly, with pay 12 on grade Porter, so any change to MASTER
    // shows. The Staff Nurse scale has 0 weekly hours, so the company's 39 is used instead. Point
    // 3 labels the real column NPOINT3, while Point 4 labels a text that names no single column.
    PayRulesTest()
    {
        addEmployee("1010", "Byrne");
        employee.execute("update MASTER set PAYBASIS = 'Hourly', PAYPERIOD = 'Weekly', NPAY = 12, AGRADE = 'Porter' "
                         "where STAFFNO = '1010'");
        reference.execute("insert into PAYSCALE (GRADE, ACURRENCY, BWEEKLYHOURS, NPOINT3) "
                          "values ('Staff Nurse', 'EUR', 0, 36400)");
        reference.execute("insert into COMPINFO (ANAME, HOURSPERWEEK) values ('Hospital', 39)");
        addLabel("payscale", "NPOINT3", "Point 3");
        addLabel("payscale", "NPOINT3 from MASTER --", "Point 4");
        openFor(pay(), "1010");
    }

    data::Dataset& pay() { return dataset("qryEmpPay"); }
    // The connection behind the employee alias, which saveWith's transaction must use to write the
    // pay rows.
    db::Connection& employeeDb() { return user.dmMain->connection(user.dmMain->employeeAlias()); }

    // Appends and fills a pay row starting 1 May 2025 but does not post it, so tests can set more
    // fields before checking.
    void newPayRow(const std::string& grade, const std::string& point)
    {
        pay().append();
        pay().setField("STAFFNO", "1010");
        pay().setField("IKEY", 1);
        pay().setField("FROMDATE", Date{2025, 5, 1});
        pay().setField("AGRADE", grade);
        pay().setField("APOINT", point);
    }

    /// Posts the row and runs the copy in the transaction that saves it.
    void saveWith(const data::BoundSql& copy)
    {
        // Posting first turns the edit into a pending update that applyUpdates can write into the
        // transaction.
        pay().post();
        db::Transaction transaction(employeeDb());
        pay().applyUpdates(transaction);
        // The copy must touch exactly one employee row.
        EXPECT_EQ(transaction.execute(copy.sql, copy.params), 1u);
        transaction.commit();
        pay().commitUpdates();
    }

    // Reads the employee row again from the database, not from any dataset.
    db::Row master() { return employee.query("select * from MASTER where STAFFNO = '1010'")[0]; }
};

TEST_F(PayRulesTest, TheGradeAndPointFillTheRowBeingEdited)
{
    newPayRow("Staff Nurse", "Point 3");
    OnPayGradeChange(pay(), payDatabases(*user.dmMain));

    // With 36400 a year, monthly pay is 36400 / 12 = 3033.33 and the hourly rate is 36400 / 52 /
    // 39 = 17.95, where 39 is the company's hours. Basis and period switch from the employee's
    // Hourly and Weekly.
    EXPECT_EQ(pay().fieldText("NPAY"), "36400.00");
    EXPECT_EQ(pay().fieldText("ACURRENCY"), "EUR");
    EXPECT_EQ(pay().fieldText("CONTRACTUALHOURS"), "39.00") << "the company's hours when the grade has none";
    EXPECT_EQ(pay().fieldText("PAYBASIS"), "Salary");
    EXPECT_EQ(pay().fieldText("PAYPERIOD"), "Monthly");
    EXPECT_EQ(pay().fieldText("MONTHLYPAY"), "3033.33");
    EXPECT_EQ(pay().fieldText("HOURLYRATE"), "17.95");
}

TEST_F(PayRulesTest, APointNamingNoColumnOfThePayScaleIsLoggedAndChangesNoPay)
{
    newPayRow("Staff Nurse", "Point 4");
    // The label Point 4 names no column of PAYSCALE on its own, so the lookup fails: NPAY stays
    // null and a PayRules context is logged.
    OnPayGradeChange(pay(), payDatabases(*user.dmMain));
    EXPECT_TRUE(pay().field("NPAY").isNull());
    const auto contexts = loggedContexts();
    EXPECT_NE(std::find(contexts.begin(), contexts.end(), "PayRules"), contexts.end());
}

TEST_F(PayRulesTest, ARefusedPayRecordLeavesTheRowAndTheEmployeeAlone)
{
    newPayRow("Staff Nurse", "Point 3");
    pay().setField("PAYBASIS", "Salary");
    pay().setField("NPAY", 30000);
    // The missing period is refused before anything is derived, so MONTHLYPAY and LACTIVE stay
    // null and no copy is built.
    const PayCheck noPeriod = CheckPayRecord(pay(), payDatabases(*user.dmMain));
    EXPECT_EQ(noPeriod.refusal, kPayPeriodMissing);
    EXPECT_TRUE(noPeriod.employeeCopy.empty());
    EXPECT_TRUE(pay().field("MONTHLYPAY").isNull());
    EXPECT_TRUE(pay().field("LACTIVE").isNull());

    pay().setField("PAYPERIOD", "Monthly");
    // An end date of 30 April, the day before the 1 May start, gives the next refusal.
    pay().setField("DTODATE", Date{2025, 4, 30});
    EXPECT_EQ(CheckPayRecord(pay(), payDatabases(*user.dmMain)).refusal, kPayEndsBeforeStart);
    // Neither refused check wrote to MASTER, so the employee is still Hourly.
    EXPECT_EQ(master()["PAYBASIS"].asString(), "Hourly");
}

TEST_F(PayRulesTest, ThePayFieldsReachTheEmployeeRowWithThePayRecord)
{
    newPayRow("Staff Nurse", "Point 3");
    pay().setField("PAYBASIS", "Salary");
    pay().setField("PAYPERIOD", "Monthly");
    pay().setField("NPAY", 30000);
    pay().setField("CONTRACTUALHOURS", 37.5);
    pay().setField("ACURRENCY", "EUR");
    pay().setField("ALLOWOVERTIME", "No");
    pay().setField("PENSION", "Yes");
    const PayCheck check = CheckPayRecord(pay(), payDatabases(*user.dmMain));
    // A refusal would leave employeeCopy empty, so the test stops before saving.
    ASSERT_EQ(check.refusal, std::nullopt);
    saveWith(check.employeeCopy);

    // MONTHLYPAY is 30000 / 12 = 2500.00 and HOURLYRATE is 30000 / 52 / 37.5 = 15.38. 1 May 2025
    // is a Thursday, day 1 of its month.
    const db::Row stored = employee.query("select * from PAYHIST where STAFFNO = '1010'")[0];
    EXPECT_EQ(stored["MONTHLYPAY"].asString(), "2500.00");
    EXPECT_EQ(stored["HOURLYRATE"].asString(), "15.38");
    EXPECT_EQ(stored["LACTIVE"].asString(), "True");
    EXPECT_EQ(stored["DAYNAME"].asString(), "Thursday");
    EXPECT_EQ(stored["SDAY"].asInt(), 1);
    // The copy carried basis, period, pay, hours, grade and the point's label into MASTER within
    // the saving transaction.
    const db::Row employeeRow = master();
    EXPECT_EQ(employeeRow["PAYBASIS"].asString(), "Salary");
    EXPECT_EQ(employeeRow["PAYPERIOD"].asString(), "Monthly");
    EXPECT_EQ(employeeRow["NPAY"].asString(), "30000.00");
    EXPECT_EQ(employeeRow["CONTRACTUALHOURS"].asString(), "37.50");
    EXPECT_EQ(employeeRow["AGRADE"].asString(), "Staff Nurse");
    EXPECT_EQ(employeeRow["POINTONSCALE"].asString(), "Point 3");
    EXPECT_EQ(employeeRow["SPARE4"].asString(), "Yes");
}

TEST_F(PayRulesTest, AFormulaIsLoggedOnceAndItsKeyKept)
{
    // Key 7 names a formula that exists in TMNTFMLA. The pay is still worked out by basis: 10 an
    // hour × 37.5 hours × 52 weeks / 12 = 1625.00.
    Ini(zorvwebIniPath()).writeString("General", "MPayFormula", "7");
    global.execute("insert into TMNTFMLA (IFORMULA, ADESC) values (7, 'Nurses monthly')");
    newPayRow("Staff Nurse", "Point 3");
    pay().setField("PAYBASIS", "Hourly");
    pay().setField("PAYPERIOD", "Monthly");
    pay().setField("NPAY", 10);
    pay().setField("CONTRACTUALHOURS", 37.5);
    // Two checks with the same key must leave one log line. The search after the first hit makes
    // sure there is no second.
    for (int save = 0; save < 2; ++save)
        ASSERT_EQ(CheckPayRecord(pay(), payDatabases(*user.dmMain)).refusal, std::nullopt);

    EXPECT_EQ(pay().fieldText("MONTHLYPAY"), "1625.00") << "the calculation by basis applies";
    // The ini file still holds 7: reporting the formula does not clear its key.
    EXPECT_EQ(Ini(zorvwebIniPath()).readString("General", "MPayFormula"), "7");
    const std::string log = test::readText(errorIniPath());
    const std::string line = "Formula Nurses monthly (zorvweb.ini [General] MPayFormula) not evaluated";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;

    // A formula the table lacks is reported, and its key kept too.
    Ini(zorvwebIniPath()).writeString("General", "WPayFormula", "Weekly nurses");
    // Weekly pay by basis is 10 × 37.5 = 375.00. The key Weekly nurses matches no formula and is
    // reported as not found.
    pay().setField("PAYPERIOD", "Weekly");
    ASSERT_EQ(CheckPayRecord(pay(), payDatabases(*user.dmMain)).refusal, std::nullopt);
    EXPECT_EQ(pay().fieldText("MONTHLYPAY"), "375.00");
    EXPECT_NE(
        test::readText(errorIniPath()).find("Formula Weekly nurses (zorvweb.ini [General] WPayFormula) not found"),
        std::string::npos);
    EXPECT_EQ(Ini(zorvwebIniPath()).readString("General", "WPayFormula"), "Weekly nurses");
}

} // namespace
} // namespace zorv::records
