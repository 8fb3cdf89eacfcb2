/*
 * Replaces the absence a row of the one-break page showed for one day. The employee's absences are
 * reloaded, the shown one is deleted and a one-day absence is added, both are saved in one audited
 * apply, and only then is the leave balance recalculated.
 */
#include "timepages/DayAbsence.h"

#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "leave/LeaveBalance.h"

namespace zorv::timepages {

namespace {

void addAbsence(data::Dataset& absences, const std::string& staffNo, const Date& date, const std::string& text)
{
    absences.append();
    absences.setField("STAFFNO", staffNo);
    absences.setField("STARTDATE", DateTime{date});
    absences.setField("ENDDATE", DateTime{date});
    for (const char* column : {"AABSTYPE", "ACATEGORY", "AREASON"})
        absences.setField(column, text);
    absences.post();
}

} // namespace

void replaceDayAbsence(data::TdmMain& main, const std::string& staffNo, const Date& date,
                       std::optional<long long> shownKey, const std::string& text)
{
    data::Dataset& absences = main.dataset("qryEmpAbs");
    // Closed first so the new EMPNO applies when it opens; locate then only sees staffNo's rows.
    absences.close();
    absences.setParam("EMPNO", staffNo);
    main.open(absences);
    try {
        if (shownKey && absences.locate({{"IKEY", *shownKey}}))
            absences.deleteRecord();
        if (!text.empty())
            addAbsence(absences, staffNo, date, text);
        data::ApplyWithAudit(main.connection(main.employeeAlias()), {&absences}, main.wcLogFile);
    } catch (...) {
        absences.close();
        throw;
    }
    absences.close();
    leave::RecalcLeaveBalance(main, staffNo);
}

} // namespace zorv::timepages
