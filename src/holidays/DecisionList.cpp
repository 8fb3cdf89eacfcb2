/*
 * Lists what the decision side shows: holiday requests per view and the absences that cover a
 * given day. The kViews table, indexed by DecisionView, gives each view's choice text, status
 * filter, caption and buttons. readDecisionList limits rows to the staff the user may see, builds
 * the statement with buildDecisionListSql and reads the rows. It then fills each Duration, either
 * from calendar days or from one ListDurations read spanning every listed request, halved for half
 * days by listedDuration. readHolidayList uses the same visible-staff subquery for absences.
 */
#include "holidays/DecisionList.h"

#include "common/Text.h"
#include "data/RowRules.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "holidays/HolidaySettings.h"
#include "holidays/ListDurations.h"
#include "leave/LeaveSettings.h"

#include <array>
#include <fmt/format.h>

namespace zorv::holidays {

namespace {

// The entries must stay in DecisionView order, because viewInfo indexes this array by the enum
// value. Holidays and All have no status, so no status filter is added for them.
constexpr std::array kViews = {
    ViewInfo{DecisionView::New, "New Requests", kNewRequest, "New Requests", true, true, true, true},
    ViewInfo{DecisionView::UnderReview, "Under Review Requests", kUnderReview, "Requests Under Review. ", true, true,
             true, true},
    ViewInfo{DecisionView::Denied, "Denied Requests", kDenied, "Requests Denied.", true, false, true, true},
    ViewInfo{DecisionView::Approved, "Approved Requests", kApproved, "Approved Requests.", false, false, true, true},
    ViewInfo{DecisionView::Cancelled, "Cancelled Requests", kCancelled, "Cancelled Requests.", false, false, false,
             false},
    ViewInfo{DecisionView::Holidays, "Holidays", nullptr, "Planned Holidays.", false, false, false, false},
    ViewInfo{DecisionView::All, "All Requests", nullptr, "All Requests", true, true, true, true},
};

constexpr const char* kEmployeeList = "select STAFFNO from MASTER";

std::string nameOf(const db::Row& row)
{
    return data::postName(row["ATITLE"].asString(), row["FORENAMES"].asString(), row["SURNAME"].asString());
}

/// The period the listed requests cover, for the exception dates.
std::pair<Date, Date> periodOf(const std::vector<ListedRequest>& rows)
{
    // rows.front() needs a non-empty list, which readDecisionList checks before calling.
    Date first = rows.front().request.start.date;
    Date last = rows.front().request.end.date;
    for (const ListedRequest& r : rows) {
        first = std::min(first, r.request.start.date);
        last = std::max(last, r.request.end.date);
    }
    return {first, last};
}

std::string formatDuration(double d) { return fmt::format("{}", d); }

} // namespace

// at() throws for a value outside the table instead of reading past it.
const ViewInfo& viewInfo(DecisionView view) { return kViews.at(static_cast<size_t>(view)); }

std::optional<DecisionView> viewOfChoice(std::string_view text)
{
    // Matches the choice text exactly, case included.
    for (const ViewInfo& info : kViews)
        if (text == info.choice)
            return info.view;
    return std::nullopt;
}

std::vector<std::string> viewChoices(bool noHoliday)
{
    std::vector<std::string> choices;
    for (const ViewInfo& info : kViews)
        if (!(noHoliday && info.view == DecisionView::Holidays))
            choices.emplace_back(info.choice);
    return choices;
}

data::BoundSql visibleStaff(data::TdmMain& dmMain) { return dmMain.RestrictEmployeeSql(kEmployeeList, true); }

data::BoundSql ownStaff(const std::string& staffNo)
{
    // Has the same one-column shape as visibleStaff, so either can be the subquery of
    // buildDecisionListSql.
    return {"select STAFFNO from MASTER where upper(STAFFNO) = upper(?)", {staffNo}};
}

data::BoundSql buildDecisionListSql(const data::BoundSql& visible, DecisionView view, const Date& reviewDate,
                                    const std::string& ownStaffNo)
{
    data::BoundSql list;
    // The visible-staff statement is embedded as a subquery. Its parameters therefore come first,
    // ahead of the review date and the excluded own staff number, in placeholder order.
    list.sql = "select h.*, m.ATITLE, m.FORENAMES, m.SURNAME from HOLREQ h join MASTER m on m.STAFFNO = h.STAFFNO "
               "where h.STAFFNO in (" +
               visible.sql + ") and h.DSTART >= ? and upper(h.STAFFNO) <> upper(?)";
    list.params = visible.params;
    list.params.emplace_back(reviewDate);
    list.params.emplace_back(ownStaffNo);
    // Only views with a status filter on it, and the match ignores case.
    if (const char* status = viewInfo(view).status) {
        list.sql += " and upper(h.ASTATUS) = upper(?)";
        list.params.emplace_back(status);
    }
    // Ordering by submission and then by key keeps requests submitted at the same moment in a
    // fixed order.
    list.sql += " order by h.DSUBMITTED, h.IKEY";
    return list;
}

double listedDuration(const HolidaySettings& settings, const HolidayRequest& request, double duration)
{
    // Simple durations count calendar days inclusively, e.g. the 3rd to the 7th gives 5.
    double d = settings.simpleDuration
                   ? static_cast<double>(request.end.date.dayNumber() - request.start.date.dayNumber() + 1)
                   : duration;
    // Both settings halve in turn, so a one-day half day with both set lists 0.25.
    if (request.isHalfDay() && settings.halfDays)
        d /= 2;
    if (request.isHalfDay() && settings.halfHours)
        d /= 2;
    return d;
}

std::vector<ListedRequest> readDecisionList(data::TdmMain& dmMain, const HolidaySettings& settings, DecisionView view,
                                            const Date& reviewDate, const std::string& ownStaffNo)
{
    const data::BoundSql visible = visibleStaff(dmMain);
    std::vector<ListedRequest> rows;
    // With no visible staff the list is empty and nothing is queried.
    if (visible.empty())
        return rows;
    const data::BoundSql list = buildDecisionListSql(visible, view, reviewDate, ownStaffNo);
    for (const db::Row& row : leave::employeeConnection(dmMain).query(list.sql, list.params))
        rows.push_back({HolidayRequest::fromRow(row), nameOf(row), {}});
    if (rows.empty())
        return rows;
    const auto [first, last] = periodOf(rows);
    // Simple durations skip the read, since the lengths are never used.
    const ListDurations durations =
        settings.simpleDuration ? ListDurations{} : ListDurations::read(dmMain, visible, first, last);
    for (ListedRequest& r : rows) {
        const HolidayRequest& q = r.request;
        // The unit comes per employee from the same read, so each request is measured in its
        // employee's unit.
        const double length = settings.simpleDuration ? 0
                                                      : durations.duration(q.staffNo, durations.unitOf(q.staffNo),
                                                                           q.start.date, q.end.date);
        r.duration = formatDuration(listedDuration(settings, q, length));
    }
    return rows;
}

std::string employeeName(data::TdmMain& dmMain, const std::string& staffNo)
{
    const db::ResultSet rows = leave::employeeConnection(dmMain).query(
        data::withStaffMatch("select ATITLE, FORENAMES, SURNAME from MASTER where {staff}"), {staffNo});
    return rows.empty() ? std::string() : nameOf(rows[0]);
}

std::vector<ListedAbsence> readHolidayList(data::TdmMain& dmMain, const Date& day)
{
    const data::BoundSql visible = visibleStaff(dmMain);
    std::vector<ListedAbsence> rows;
    if (visible.empty())
        return rows;
    // Parameters follow placeholder order: the visible staff's, then the day after day, then day.
    db::Params params = visible.params;
    params.emplace_back(day.addDays(1));
    params.emplace_back(day);
    // An absence is listed when it starts before the next day and ends on or after day, e.g. one
    // from the 8th to the 10th is listed on the 10th.
    const db::ResultSet absences = leave::employeeConnection(dmMain).query(
        "select a.IKEY, a.STAFFNO, a.STARTDATE, a.ENDDATE, a.ISANNUALLEAVE, m.ATITLE, m.FORENAMES, m.SURNAME "
        "from ABSENCE a join MASTER m on m.STAFFNO = a.STAFFNO where a.STAFFNO in (" +
            visible.sql + ") and a.STARTDATE < ? and a.ENDDATE >= ? order by a.STARTDATE",
        params);
    // A null end date makes the absence end at its start. ISANNUALLEAVE counts as annual only for
    // "TRUE", trimmed and case ignored.
    for (const db::Row& row : absences)
        rows.push_back({static_cast<int>(row["IKEY"].asInt()), row["STAFFNO"].asString(), nameOf(row),
                        row["STARTDATE"].asDateTime(),
                        row["ENDDATE"].isNull() ? row["STARTDATE"].asDateTime() : row["ENDDATE"].asDateTime(),
                        iequals(trim(row["ISANNUALLEAVE"].asString()), "TRUE")});
    return rows;
}

} // namespace zorv::holidays
