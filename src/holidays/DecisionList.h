#pragma once

#include "common/DateTime.h"
#include "data/Rights.h"
#include "holidays/HolidayStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::data {
class TdmMain;
}

namespace zorv::holidays {

struct HolidaySettings;

/// The views of the decision side, in the order of their list.
enum class DecisionView { New, UnderReview, Denied, Approved, Cancelled, Holidays, All };

/// What a view lists and which decision buttons it offers.
struct ViewInfo {
    DecisionView view;
    const char* choice;  ///< the text of cboRequests
    const char* status;  ///< the status listed; nullptr for every status or for absences
    const char* caption; ///< lblType
    bool approve;
    bool deny;
    bool review;
    bool cancel;
};

const ViewInfo& viewInfo(DecisionView view);
/// The view whose choice text is text; nothing for any other text.
std::optional<DecisionView> viewOfChoice(std::string_view text);
/// Every view's choice text in order ("Holidays" left out with noHoliday).
std::vector<std::string> viewChoices(bool noHoliday);

/// The staff numbers the user may see (RestrictEmployeeSql over master).
data::BoundSql visibleStaff(data::TdmMain& dmMain);
/// The one staff number staffNo (case ignored), as a list of the same shape.
data::BoundSql ownStaff(const std::string& staffNo);

/// The statement of a request view: the requests of the visible employees
/// other than ownStaffNo, starting on or after reviewDate, of the view's
/// status, oldest submission first; with the employee's title and names.
data::BoundSql buildDecisionListSql(const data::BoundSql& visible, DecisionView view, const Date& reviewDate,
                                    const std::string& ownStaffNo);

/// One row of a request view.
struct ListedRequest {
    HolidayRequest request;
    std::string name;     ///< the employee's title, forenames and surname
    std::string duration; ///< the Duration column
};

/// The rows of a request view, durations from one read (ListDurations).
std::vector<ListedRequest> readDecisionList(data::TdmMain& dmMain, const HolidaySettings& settings, DecisionView view,
                                            const Date& reviewDate, const std::string& ownStaffNo);

/// One absence of the Holidays view.
struct ListedAbsence {
    int key = 0;
    std::string staffNo;
    std::string name;
    DateTime start;
    DateTime end;
    bool annual = false;
};

/// The title, forenames and surname of staffNo; empty when not found.
std::string employeeName(data::TdmMain& dmMain, const std::string& staffNo);

/// The absences of the visible employees that include day.
std::vector<ListedAbsence> readHolidayList(data::TdmMain& dmMain, const Date& day);

/// The Duration of a listed request: calendar days with simpleDuration,
/// else duration (the leave length), halved for a half day with halfdays
/// and halved again with HalfHours.
double listedDuration(const HolidaySettings& settings, const HolidayRequest& request, double duration);

} // namespace zorv::holidays
