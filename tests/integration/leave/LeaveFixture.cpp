/*
 * Builds the leave test data: the constructor writes the leave year, the two schemes with the
 * bands of scheme 1, a pay grade and the company's weekly hours into the GlobalQuennel database,
 * and the helpers add MASTER and ABSENCE rows to Hospital, read a master column back and collect
 * logged errors. The constructor's rows are in place before any test adds employees, and
 * addAbsence numbers its rows from a counter the fixture keeps.
 */
#include "LeaveFixture.h"

namespace zorv::leave {

LeaveTest::LeaveTest()
{
    zorvweb.writeString("web", "System", "ZorvCent");
    auto hr = database("GlobalQuennel");
    hr->execute("insert into PARAMS (CURRENTLEAVEYEAR, LEAVEYEARSTARTMONTH, LEAVEYEARSTARTDAY, LEAVEYEARENDDATE) "
                "values (2011, 1, 1, ?)",
                {Date{2011, 12, 31}});
    // Flag texts mix cases here ('true', 'TRUE', 'False'), so the schemes are read back with those
    // spellings.
    hr->execute("insert into TCMPHSCH (ISCHEMEID, ASCHEME, ATYPE, IMONTHLYTYPE, IMONTHCONSIDERED, LINCLUDEWEEKENDS, "
                "LINCLUDEEXCEPTIONS, LALLPERMTHSERVED, IALLPERMTHSERVED, LROUNDING, IROUNDINGTYPE, LUSEGRADES) "
                "values (1, 'Standard', 'Days', 1, 15, 'False', 'False', 'true', 0, 'TRUE', 1, 'False')");
    hr->execute("insert into TCMPHSCH (ISCHEMEID, ASCHEME, ATYPE, IMONTHLYTYPE, IMONTHCONSIDERED, LINCLUDEWEEKENDS, "
                "LINCLUDEEXCEPTIONS, LALLPERMTHSERVED, IALLPERMTHSERVED, LROUNDING, IROUNDINGTYPE, LUSEGRADES) "
                "values (2, 'Graded', 'Hours', 0, 0, 'False', 'False', 'True', 0, 'False', 0, 'True')");
    // Each band is {service from, service to, allowance} under scheme key 1; a service of 3 or 4
    // gives 22 days.
    const int bands[][3] = {{0, 0, 18}, {1, 1, 19}, {2, 2, 20}, {3, 4, 22}, {5, 99, 25}};
    for (const auto& band : bands)
        hr->execute("insert into TCMPHALL (IKEY, ISERVICEFROM, ISERVICETO, IALLOWANCE) values (1, ?, ?, ?)",
                    {band[0], band[1], band[2]});
    hr->execute("insert into PAYSCALE (GRADE, LEAVE) values ('Nurse', 24)");
    hr->execute("insert into COMPINFO (ANAME, HOURSPERWEEK) values ('Hospital', 37.5)");
}

void LeaveTest::addEmployee(const Employee& e)
{
    hospital()->execute("insert into MASTER (STAFFNO, SURNAME, ISCHEMEID, AGRADE, NWTE, DATEOFJOIN, DATEOFLEAVING, "
                        "LEAVEALLOWANCE, LEAVECF, NEXTRADAYS, CONTRACTUALHOURS, LMANHOL) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'False')",
                        {e.staffNo, "Surname of " + e.staffNo, e.scheme, e.grade, e.wte, e.joined, e.leaving,
                         e.allowance, e.carried, e.extra, e.contractualHours});
}

void LeaveTest::addAbsence(const std::string& staffNo, const db::Value& start, const db::Value& end, double days,
                           const char* active, const char* annual)
{
    // The counter is incremented before use, so each fixture's absences get keys 1, 2, 3 and so
    // on; the category is always 'Annual Leave' while ISANNUALLEAVE follows the argument.
    hospital()->execute("insert into ABSENCE (STAFFNO, IKEY, STARTDATE, ENDDATE, DAYSLOST, LACTIVE, ISANNUALLEAVE, "
                        "ACATEGORY) values (?, ?, ?, ?, ?, ?, ?, 'Annual Leave')",
                        {staffNo, ++absenceKey_, start, end, days, active, annual});
}

double LeaveTest::masterNumber(const std::string& staffNo, const std::string& column)
{
    const db::ResultSet row = hospital()->query("select * from MASTER where STAFFNO = ?", {staffNo});
    return row.first()[column].asDouble();
}

std::vector<std::string> LeaveTest::loggedErrors(const std::string& context) const
{
    const Ini errors(installation.path("ZorvError.ini"));
    std::vector<std::string> values;
    for (const std::string& section : errors.sections()) {
        for (const std::string& key : errors.keys(section)) {
            // An rfind from position 0 is a prefix test: a key counts when it starts with context,
            // in any section.
            if (key.rfind(context, 0) == 0)
                values.push_back(errors.readString(section, key));
        }
    }
    return values;
}

} // namespace zorv::leave
