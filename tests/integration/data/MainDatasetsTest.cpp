// The datasets of the session data modules and their row rules, on the
// databases of a fresh installation.

#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace zorv::data {
namespace {

using test::ConnectedSessionTest;

// Exercises the datasets of the session's data modules against the databases of a fresh
// installation. It checks that each dataset opens and that its update keys name real columns. It
// also checks that new rows get numbers and defaults, that before-post rules fill derived fields,
// and that saves write audit lines. The fixture's helpers fetch a dataset of dmMain by name, open
// it with at most one parameter, and save it through ApplyWithAudit with dmMain's audit log. Rows
// are seeded with direct SQL before a dataset opens, and most tests then drive it through append,
// setField, post and save.
class MainDatasetsTest : public ConnectedSessionTest {
protected:
    // Looks only on dmMain; datasets of the other modules are reached through session directly, as
    // the later tests do.
    Dataset& ds(const char* name) { return dmMain().dataset(name); }
    // Sets at most one parameter before opening; with param null the value is ignored and the
    // dataset opens with the parameters it already holds.
    Dataset& opened(const char* name, const char* param = nullptr, db::Value value = {})
    {
        Dataset& d = ds(name);
        if (param)
            d.setParam(param, std::move(value));
        dmMain().open(d);
        return d;
    }
    // Applies the dataset's pending rows on the connection of its own database and writes audit
    // lines to dmMain's log; the audit test expects one line per saved change and none when the
    // apply throws.
    void save(Dataset& d) { ApplyWithAudit(dmMain().connection(d.databaseName()), {&d}, dmMain().wcLogFile); }
};

TEST_F(MainDatasetsTest, EveryStatementRunsAndEveryUpdateKeyIsAColumnOfItsTable)
{
    std::vector<DataModule*> modules = {session->dmMain.get(), session->dmWork.get(), session->dmEmpCom.get(),
                                        session->dmEmpDts.get(), session->dmGlobal.get()};
    for (DataModule* module : modules) {
        for (Dataset* d : module->datasets()) {
            SCOPED_TRACE(module->name() + "." + d->name() + " on " + d->databaseName());
            // Opening every dataset of all five modules makes a statement that fails to prepare or
            // run fail here, with module, dataset and database in the trace.
            ASSERT_NO_THROW(module->open(*d));
            // A dataset without an update table is only read, so only its statement is checked.
            if (d->updateTable().empty())
                continue;
            auto connection = database(d->databaseName());
            EXPECT_TRUE(db::tableExists(*connection, d->updateTable()));
            for (const auto& column : d->columns()) {
                // Only columns whose relation names the update table, compared without case, must
                // exist there; columns joined in from other tables are skipped.
                if (iequals(column.relation, d->updateTable())) {
                    EXPECT_TRUE(db::fieldExists(*connection, d->updateTable(), column.field)) << column.field;
                }
            }
        }
    }
    EXPECT_EQ(ds("qryEmpDts").databaseName(), "dbZorvHospital");
    EXPECT_EQ(ds("qryMessages").databaseName(), "GlobalQuennel");
}

TEST_F(MainDatasetsTest, NewRowsGetConsecutiveUniqueNumbersInTheirKeyColumn)
{
    struct Case {
        const char* dataset;
        const char* key;
    };
    // Each case names a dataset and the column that append fills with a fresh number.
    const Case cases[] = {{"qryEmpCor", "IKEY"}, {"qryEmpApr", "IAPPRNO"}, {"qryUsrRec", "IID"}, {"QryEmail", "IKEY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        Dataset& d = opened(c.dataset);
        // The number is given on append, before post, so it can be read straight away.
        d.append();
        const auto first = d.field(c.key).asInt();
        d.post();
        d.append();
        // A second append right after the post must get the next number, one above the first.
        EXPECT_EQ(d.field(c.key).asInt(), first + 1);
        d.cancel();
    }
    auto sysno = database("GlobalQuennel");
    // The test expects the shared SYSNO counter at 8 after the four cases, each of which appended
    // twice, one row posted and one cancelled.
    EXPECT_EQ(sysno->query("select IUNIQUE from SYSNO").first()[0].asInt(), 8);
}

TEST_F(MainDatasetsTest, ANewMasterRowTakesTheProfileDefaults)
{
    // A scheme row flagged as the default, which a new master row is expected to pick up as
    // ISCHEMEID 4.
    database("GlobalQuennel")
        ->execute("insert into TCMPHSCH (ISCHEMEID, ASCHEME, LDEFAULTSCHEME) values (4, 'Standard', 'True')");
    // Opened on the installation's zorvweb.ini so the test can read what append writes back and
    // set the Agency profile's class.
    Ini zorvweb(installation.path("zorvweb.ini"));
    Dataset& master = opened("qryEmpDts");

    master.append();
    // With no class configured for the starting profile, append fills in Current and writes it
    // back under Client_HR.
    EXPECT_EQ(master.fieldText("ABSCLASS"), "Current");
    EXPECT_EQ(master.field("ISCHEMEID").asInt(), 4);
    EXPECT_EQ(master.fieldText("LMANHOL"), "False");
    EXPECT_EQ(zorvweb.readString("Client_HR", "CurrentClient", "<missing>"), "Current") << "written back";
    master.cancel();

    // After the profile name becomes Agency, the next append reads Client_Agency, so ABSCLASS
    // starts as Agency.
    zorvweb.writeString("Client_Agency", "CurrentClient", "Agency");
    session->view.profileName = "Agency";
    master.append();
    EXPECT_EQ(master.fieldText("ABSCLASS"), "Agency");
    master.setField("STAFFNO", "A1");
    // Clearing the class before post shows that post fills an empty class itself, with Current
    // rather than the profile's Agency.
    master.setField("ABSCLASS", db::Value());
    master.post();
    EXPECT_EQ(master.fieldText("ABSCLASS"), "Current") << "an empty class defaults before post";
}

TEST_F(MainDatasetsTest, AllowanceGetsItsDescriptionAndAmount)
{
    // Only OT1 gets a description; the code XX has no TCMPSP row, so its description stays empty.
    database("GlobalQuennel")->execute("insert into TCMPSP (ASPCODE, ASPDESC) values ('OT1', 'Overtime allowance')");
    struct Case {
        const char* code;
        db::Value rate;
        db::Value occurrences;
        db::Value amount;
        const char* expectedAmount;
        const char* expectedDescription;
    };
    // As the cases expect: a zero or null amount becomes rate times occurrences (12.50 × 4 =
    // 50.00, 3.33 × 3.00 = 9.99), and a given 7.00 is kept. Lower-case ot1 still finds the OT1
    // description, and the text values 12.5 and 4 are converted.
    const Case cases[] = {
        {"ot1", db::Decimal{1250, 2}, 4, db::Decimal{0, 2}, "50.00", "Overtime allowance"},
        {"OT1", "12.5", "4", db::Value(), "50.00", "Overtime allowance"},
        {"OT1", db::Decimal{1250, 2}, 4, db::Decimal{700, 2}, "7.00", "Overtime allowance"},
        {"XX", db::Decimal{333, 2}, db::Decimal{300, 2}, 0, "9.99", ""},
    };
    Dataset& allowances = opened("qryEmpSP", "EmpNo", "S1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedAmount);
        allowances.append();
        // A new allowance starts with one occurrence before any field is set.
        EXPECT_EQ(allowances.field("NOCCURANCE").asInt(), 1);
        allowances.setField("STAFFNO", "S1");
        allowances.setField("ASPCODE", c.code);
        allowances.setField("NRATE", c.rate);
        allowances.setField("NOCCURANCE", c.occurrences);
        allowances.setField("NAMOUNT", c.amount);
        allowances.post();
        EXPECT_EQ(allowances.fieldText("NAMOUNT"), c.expectedAmount);
        EXPECT_EQ(allowances.fieldText("ASPDESC"), c.expectedDescription);
    }
    save(allowances);
    // The four saved amounts add up to 50.00 + 50.00 + 7.00 + 9.99 = 116.99, so every posted row
    // reached TEMPSP.
    EXPECT_EQ(hospital()->query("select sum(NAMOUNT) from TEMPSP").first()[0].asString(), "116.99");
}

TEST_F(MainDatasetsTest, AppraisalDetailsFollowTheCurrentAppraisal)
{
    auto emp = hospital();
    // Two appraisals for S1 and one with a blank staff number; the 2024 appraisal is expected
    // first, so appraisal 1 is current after open.
    emp->execute("insert into APPRAIS (STAFFNO, IAPPRNO, APPRAISALDATE) values ('S1', 1, '2024-01-10')");
    emp->execute("insert into APPRAIS (STAFFNO, IAPPRNO, APPRAISALDATE) values ('S1', 2, '2023-01-10')");
    emp->execute("insert into APPRAIS (STAFFNO, IAPPRNO, APPRAISALDATE) values ('', 3, '2023-01-10')");
    // Appraisal 1 has one assessment and appraisal 2 has two, so the detail count shows which
    // appraisal is current.
    emp->execute("insert into ASSESS (STAFFNO, IAPPRNO, IKEY, ACRITERIA) values ('S1', 1, 1, 'Teamwork')");
    emp->execute("insert into ASSESS (STAFFNO, IAPPRNO, IKEY, ACRITERIA) values ('S1', 2, 2, 'Punctuality')");
    emp->execute("insert into ASSESS (STAFFNO, IAPPRNO, IKEY, ACRITERIA) values ('S1', 2, 3, 'Safety')");
    Dataset& assess = ds("qryEmpAst");

    Dataset& appraisals = opened("qryEmpApr", "EmpNo", "S1");
    // Opening the appraisals opens all three detail datasets without opening them one by one.
    ASSERT_TRUE(assess.active());
    EXPECT_EQ(assess.recordCount(), 1u);
    EXPECT_TRUE(ds("QryEmpObj").active());
    EXPECT_TRUE(ds("qryempTrg").active());
    // Moving to appraisal 2 refreshes the details to its two assessments.
    appraisals.next();
    EXPECT_EQ(assess.recordCount(), 2u);

    // A new detail row copies STAFFNO and IAPPRNO from the current appraisal and gets its IKEY at
    // append.
    assess.append();
    EXPECT_EQ(assess.fieldText("STAFFNO"), "S1");
    EXPECT_EQ(assess.field("IAPPRNO").asInt(), 2);
    EXPECT_FALSE(assess.field("IKEY").isNull());
    assess.cancel();

    // An empty EmpNo selects the appraisal whose STAFFNO is blank; the details are expected to
    // close rather than follow it.
    appraisals.setParam("EmpNo", "");
    dmMain().open(appraisals);
    EXPECT_FALSE(assess.active()) << "a row without a staff number closes the details";
    EXPECT_FALSE(ds("QryEmpObj").active());
    EXPECT_FALSE(ds("qryempTrg").active());

    appraisals.setParam("EmpNo", "S1");
    dmMain().open(appraisals);
    // Closing the master closes its details too.
    appraisals.close();
    EXPECT_FALSE(assess.active()) << "closing the appraisals closes the details";
}

TEST_F(MainDatasetsTest, AbsencesCanBeFilteredToThoseFromFebruaryOn)
{
    // Both dates lie in the current year, one on each side of February 1, so the filtered list
    // keeps only the second.
    const int year = DateTime::now().date.year;
    auto emp = hospital();
    emp->execute("insert into ABSENCE (STAFFNO, IKEY, STARTDATE) values ('S1', 1, ?)", {Date{year, 1, 31}});
    emp->execute("insert into ABSENCE (STAFFNO, IKEY, STARTDATE) values ('S1', 2, ?)", {Date{year, 2, 1}});
    EXPECT_EQ(opened("qryEmpAbs", "EmpNo", "S1").recordCount(), 2u);

    // The filter switch is written to zorvweb.ini before a second session is built, and only that
    // session's dataset is checked.
    Ini(installation.path("zorvweb.ini")).writeBool("Filtered", "qryempabs", true);
    test::TestSession filtered(installation);
    // Connects the new session to the Hospital employee database that holds the seeded absences.
    filtered.dmMain->ConnectEmployeeDatabase("Hospital");
    Dataset& absences = filtered.dmMain->dataset("qryEmpAbs");
    absences.setParam("EmpNo", "S1");
    filtered.dmMain->open(absences);
    ASSERT_EQ(absences.recordCount(), 1u);
    EXPECT_EQ(absences.field("IKEY").asInt(), 2);
}

TEST_F(MainDatasetsTest, BeforePostRulesFillDerivedFields)
{
    Dataset& training = opened("qryEmpTrn");
    training.append();
    training.setField("STAFFNO", "S1");
    training.setField("DDATE", Date{2024, 3, 15});
    // Post splits DDATE into day, weekday abbreviation, month and year; 15 March 2024 is a Friday,
    // so DAYNAME is Fri.
    training.post();
    EXPECT_EQ(training.field("SDAY").asInt(), 15);
    EXPECT_EQ(training.fieldText("DAYNAME"), "Fri");
    EXPECT_EQ(training.field("SMONTH").asInt(), 3);
    EXPECT_EQ(training.field("SYEAR").asInt(), 2024);

    Dataset& exits = opened("qryEmpExt");
    exits.append();
    exits.setField("STAFFNO", "S1");
    // A text that is no date makes the split fail; post still succeeds and leaves SYEAR null.
    exits.setField("DDATE", "not a date");
    EXPECT_NO_THROW(exits.post()) << "errors of the date parts are ignored";
    EXPECT_TRUE(exits.field("SYEAR").isNull());
    exits.edit();
    // A date with a time of day splits the same way, so the year is 2023.
    exits.setField("DDATE", DateTime{Date{2023, 11, 2}, 9, 30, 0});
    exits.post();
    EXPECT_EQ(exits.field("SYEAR").asInt(), 2023);

    Dataset& hours = opened("qryEmpHrs");
    hours.append();
    hours.setField("STAFFNO", "S1");
    hours.setField("IKEY", 1);
    // The times carry the date 1899-12-30; post writes them as HH:MM text, and the test expects
    // day number 0 for that date.
    hours.setField("TEVENTTIMESTART", DateTime{Date{1899, 12, 30}, 8, 5, 0});
    hours.setField("TEVENTTIMEEND", DateTime{Date{1899, 12, 30}, 17, 30, 0});
    hours.post();
    EXPECT_EQ(hours.fieldText("ASTART"), "08:05");
    EXPECT_EQ(hours.fieldText("AEND"), "17:30");
    EXPECT_EQ(hours.field("IDAYNO").asInt(), 0);

    Dataset& education = opened("qryEmpEdu");
    education.append();
    // Append fills MNOTES with 31 spaces, and IESTABNO stays null until post numbers the row.
    EXPECT_EQ(education.fieldText("MNOTES"), std::string(31, ' '));
    EXPECT_TRUE(education.field("IESTABNO").isNull()) << "numbered after the insert";
    education.setField("STAFFNO", "S1");
    education.post();
    EXPECT_FALSE(education.field("IESTABNO").isNull());
    save(education);
    // One saved row with a number shows that the number given at post reached the database.
    EXPECT_EQ(hospital()->query("select count(*) from EDESTAB where IESTABNO is not null").first()[0].asInt(), 1);
}

TEST_F(MainDatasetsTest, SavedChangesAreAuditedAndAFailedSaveIsNot)
{
    // Inserted directly, so the dataset has one saved record to edit.
    hospital()->execute("insert into MASTER (STAFFNO, SURNAME) values ('S1', 'Byrne')");
    Dataset& master = opened("qryEmpDts");
    master.edit();
    master.setField("SURNAME", "Burns");
    master.post();
    save(master);
    // One edit saved once gives exactly one audit line.
    auto lines = auditLines(dmMain().wcLogFile);
    ASSERT_EQ(lines.size(), 1u);
    // The line carries the session user ann, the Web application, the module and the dataset
    // between commas.
    EXPECT_NE(lines[0].find(",ann,Web,dmMain,qryEmpDts,"), std::string::npos) << lines[0];
    EXPECT_NE(dmMain().wcLogFile.logFileName().find("data/work/audit/zorvweb/"), std::string::npos);

    master.append();
    // S1 already exists in MASTER, so post succeeds and the failure comes from the database on
    // save.
    master.setField("STAFFNO", "S1"); // taken
    master.post();
    EXPECT_THROW(save(master), db::DatabaseError);
    // The failed apply leaves the row pending and writes no second audit line.
    EXPECT_TRUE(master.updatesPending());
    EXPECT_EQ(auditLines(dmMain().wcLogFile).size(), 1u);
}

TEST_F(MainDatasetsTest, TimeDatasetsAuditIntoTheEmployeeLogAsTheProfile)
{
    // The exception dataset belongs to dmEmpDts but is audited through dmEmpCom's log.
    Dataset& exceptions = *session->dmEmpDts->findDataset("qryEmpExc");
    EXPECT_EQ(exceptions.databaseName(), "dbZorvHospital");
    session->dmEmpDts->open(exceptions);
    exceptions.append();
    exceptions.setField("STAFFNO", "S1");
    exceptions.setField("IKEY", 7);
    exceptions.post();
    TLogFile& log = session->dmEmpCom->wcLogFile;
    ApplyWithAudit(session->dmEmpDts->connection(exceptions.databaseName()), {&exceptions}, log);
    auto lines = auditLines(log);
    ASSERT_EQ(lines.size(), 1u);
    // Here the line shows the profile HR and the application ZorvWeb before module and dataset,
    // where dmMain's line shows ann and Web.
    EXPECT_NE(lines[0].find(",HR,ZorvWeb,dmEmpDts,qryEmpExc,"), std::string::npos) << lines[0];
}

TEST_F(MainDatasetsTest, TimeDatasetsRefuseToSaveUntilGivenTheAuditLog)
{
    // A module built apart from the session, sharing its data, connections and view, but given no
    // audit log yet.
    DataContext context{[this] { return &installation.data(); }, &session->connections, &session->view};
    TdmEmpDts times(context);
    // Applies dmMain's database name mapping to the new module before any of its datasets opens.
    dmMain().MapDesignDatabaseNames(times);
    Dataset& exceptions = *times.findDataset("qryEmpExc");
    times.open(exceptions);
    exceptions.append();
    exceptions.setField("STAFFNO", "S1");
    exceptions.setField("IKEY", 7);
    exceptions.post();
    TLogFile& log = session->dmEmpCom->wcLogFile;
    // Without an audit log the apply throws logic_error and leaves the row pending.
    EXPECT_THROW(ApplyWithAudit(times.connection(exceptions.databaseName()), {&exceptions}, log), std::logic_error);
    EXPECT_TRUE(exceptions.updatesPending());

    // Setting the log after the dataset exists is enough; the same pending row then saves with one
    // audit line.
    times.setAuditLog(log);
    ApplyWithAudit(times.connection(exceptions.databaseName()), {&exceptions}, log);
    EXPECT_EQ(auditLines(log).size(), 1u) << "a dataset made before the log was given audits too";
}

} // namespace
} // namespace zorv::data
