#pragma once

#include "holidays/HolidayStore.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
}

namespace zorv::holidays {

struct HolidaySettings;

/// The look-up lists of the approval panel, read from the global database.
struct ApprovalLookups {
    std::vector<std::string> categories; ///< "Absence Category", then "popCategory_Absence"
    std::vector<std::string> types;      ///< "Absence Type"
    std::vector<std::string> reasons;    ///< "Absence Reason"

    static ApprovalLookups read(data::TdmMain& dmMain);
};

/// Which type and category the panel selects for a proposed category.
struct CategoryChoice {
    int typeIndex = -1;
    std::vector<std::string> categories; ///< the category list for that type
    int categoryIndex = -1;              ///< -1: none selected
};

/// Simple mode: the first type, the lookup categories, the proposed category
/// selected when listed. Other mode: the first [HolidayLinks] type whose
/// linked categories include the proposed one (case ignored).
CategoryChoice chooseCategory(const HolidaySettings& settings, const ApprovalLookups& lookups,
                              const std::string& proposed);

/// The duration and notes the panel proposes for a request.
struct DurationProposal {
    std::string days;       ///< edtDaysLost
    bool showTimes = false; ///< lblAppStart / lblAppEnd shown
    std::string startTime;  ///< hh:nn
    std::string endTime;
    std::string wteNote; ///< empty: none
};

/// The proposal of an employee counting leave in unit (the scheme's leave
/// type), for a request lasting duration in that unit, whose employee's
/// whole-time equivalent is wte.
DurationProposal proposeDuration(const HolidaySettings& settings, const HolidayRequest& request,
                                 const std::string& unit, double duration, std::optional<double> wte);

/// "Employees WTE is 0.6, the automatically generated duration may be
/// incorrect" for a WTE that is neither 0 nor 1; empty otherwise.
std::string wteNote(std::optional<double> wte);

/// Whether the decider is warned that days exceed the remaining leave.
bool deciderWarned(const HolidaySettings& settings, bool annual, std::optional<double> remaining, double days,
                   const Date& end, const Date& leaveYearEnd);

/// A whole proposal for the request, from the databases: unit, duration,
/// WTE, remaining leave, category choice and the decider's warning.
struct ApprovalProposal {
    std::string unit; ///< lblDType
    DurationProposal duration;
    CategoryChoice category;
    std::vector<std::string> types;
    std::vector<std::string> reasons;
    bool annual = false;
    std::string warning; ///< empty: none
};

ApprovalProposal proposeApproval(data::TdmMain& dmMain, const HolidaySettings& settings, const HolidayRequest& request);
/// The same with the look-up lists read already (Approve All reads them once).
ApprovalProposal proposeApproval(data::TdmMain& dmMain, const HolidaySettings& settings, const HolidayRequest& request,
                                 const ApprovalLookups& lookups);

/// A typed duration: nothing when it is not a number.
std::optional<double> parseDays(const std::string& text);

} // namespace zorv::holidays
