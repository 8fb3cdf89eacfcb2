#pragma once

#include "common/DateTime.h"

#include <optional>
#include <string>

namespace zorv::data {
class TdmMain;
}

namespace zorv::timepages {

/// The absence change of a row of the one-break page: the absence the row
/// showed (its key, taken from the rows the server built) is deleted when
/// shownKey is set, and a one-day absence of text is added when text is not
/// empty (STARTDATE = ENDDATE = date, type, category and reason = text),
/// through the absence dataset in one audited transaction. A key that is not
/// one of staffNo's absences deletes nothing. After the commit the
/// employee's leave balance is recalculated. Throws when nothing was saved.
void replaceDayAbsence(data::TdmMain& main, const std::string& staffNo, const Date& date,
                       std::optional<long long> shownKey, const std::string& text);

} // namespace zorv::timepages
