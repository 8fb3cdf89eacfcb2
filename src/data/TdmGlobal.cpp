/*
 * Holds the lookup, week template, user and employee-name queries, each on its own design name. It
 * also queues holiday updates by inserting straight into HolUpd on the global work connection,
 * outside any dataset.
 */
#include "data/TdmGlobal.h"

#include "data/Aliases.h"
#include "data/DesignNames.h"
#include "data/db/Connection.h"

namespace zorv::data {

namespace {

// Lookup types and user codes compare upper-cased on both sides, so the parameter's case does not
// matter.
const DatasetDefinition kDefinitions[] = {
    {"qryLookup", kGlobalHrDesignName, "select * from lookup where upper(atype) = upper(:atype)"},
    {"qryTplWeek", kGlobalWorkDesignName, "select * from TTplWeek order by aTemplate, iDaySeq"},
    {"qryUsers", kCentralGlobalDesignName, "select * from Users where upper(cUserCode) = upper(:UserCode)"},
    {"qryEmpNames", kEmployeeSessionDesignName,
     "select StaffNo, Forenames, Surname from master order by Surname, Forenames"},
};

} // namespace

TdmGlobal::TdmGlobal(DataContext context) : DataModule("dmGlobal", std::move(context), kDefinitions) {}

TdmGlobal::~TdmGlobal() = default;

void TdmGlobal::QueueHolidayUpdate(const std::string& staffNo, const std::string& paid, bool stretch,
                                   const std::string& event, const std::string& reason, const std::string& holiday,
                                   const DateTime& start, const DateTime& end)
{
    // Unless stretched, the end is moved one day on: an end of 10 March is queued as 11 March.
    // lStretch is stored as the text "True" or "False".
    const DateTime queuedEnd = stretch ? end : end.addDays(1);
    connection(alias::kGlobalWork)
        .execute("insert into HolUpd (staffno, dStart, dEnd, aPaid, aHoliday, aReason, aEvent, lStretch) "
                 "values (?, ?, ?, ?, ?, ?, ?, ?)",
                 {staffNo, start, queuedEnd, paid, holiday, reason, event, stretch ? "True" : "False"});
}

} // namespace zorv::data
