#pragma once

#include "tools/DemoAbsences.h"
#include "tools/DemoCalendar.h"
#include "tools/DemoStaff.h"
#include "tools/Random.h"
#include "tools/TableRows.h"

#include <map>
#include <string>
#include <vector>

namespace zorv::admin {

/// The doctors' posts and claim months, in the web database: for each
/// current doctor the three claim periods before this month's and this
/// month's so far, laid out from each month's claim period start, with the
/// hour codes of the claim page and the totals it computes (saving a demo
/// month changes nothing). The oldest two months are approved (with their
/// pay row), the last one is submitted and awaits approval, this month is
/// open. Every doctor has a login supervised by "consultant". absences holds
/// each doctor's absences by staff number.
void addDoctorClaims(const Site& site, const std::map<std::string, std::vector<AbsenceSpan>>& absences,
                     const DemoCalendar& calendar, Random& random, KeySource& keys, DatabaseContent& web);

/// The claim items of the navigation bar (tags -5 and -6) for the doctors,
/// their consultant and the administrators, and the rota names.
void addClaimNavigation(DatabaseContent& web, DatabaseContent& globalSet);

} // namespace zorv::admin
