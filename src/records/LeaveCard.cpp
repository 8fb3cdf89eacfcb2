/*
 * Builds the leave summary card of the main page from a computed leave balance. showOwnLeaveCard
 * first removes any old card, then shows a new one only for the user's own record with a figured
 * balance. It asks the reference cache whether the employee's scheme counts hours or days.
 * leaveCard composes the card's texts, and leaveFigureText formats every number in them.
 */
#include "records/LeaveCard.h"

#include "common/Text.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace zorv::records {

namespace {

constexpr const char* kHoursUnit = "Hours";
constexpr double kHundredths = 100.0;

std::string quantity(double figure, bool inHours)
{
    const std::string text = leaveFigureText(figure);
    // The singular is used only when the figure formats exactly as "1". For example, 1.004 reads
    // "1 day", while 0 and 1.5 read as plural.
    const char* unit = inHours ? (text == "1" ? "hour" : "hours") : (text == "1" ? "day" : "days");
    return text + " " + unit;
}

bool schemeCountsHours(data::TdmMain& dmMain, int schemeId)
{
    db::Connection& leave = dmMain.connection(leave::LeaveSettings::read().databaseAlias);
    const auto rows = data::ReferenceCache::instance().rows(leave, "select ATYPE from TCMPHSCH where ISCHEMEID = ?",
                                                            {schemeId}, {"TCMPHSCH"});
    // Hours only when the scheme's row has ATYPE "Hours" (trimmed, any case); a scheme without a
    // row counts in days.
    return !rows->empty() && iequals(trim((*rows)[0][0].asString()), kHoursUnit);
}

bool isFigured(leave::BalanceOutcome outcome)
{
    // Any other outcome has no figures to show.
    return outcome == leave::BalanceOutcome::Updated || outcome == leave::BalanceOutcome::Unchanged;
}

} // namespace

std::string leaveFigureText(double figure)
{
    // Rounds to hundredths: 9.499 becomes 9.5. Likewise -0.001 becomes -0.0, which is reset so
    // that it prints "0".
    double rounded = std::round(figure * kHundredths) / kHundredths;
    if (rounded == 0)
        rounded = 0; // no "-0"
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << rounded;
    std::string result = text.str();
    // The fixed format always has a point followed by two digits, so this loop stops at the point
    // at the latest. "9.50" becomes "9.5", and "16.00" becomes "16." and then "16".
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}

web::SummaryCard leaveCard(const leave::LeaveBalance& balance, bool inHours)
{
    web::SummaryCard card;
    card.caption = "Leave";
    card.figure = quantity(balance.remaining, inHours) + " left";
    card.detail = "of " + leaveFigureText(balance.allowance) + " · " + leaveFigureText(balance.taken) + " taken";
    // Compared as text, so a carry that rounds to zero, such as 0.004, is left out.
    if (leaveFigureText(balance.carried) != "0")
        card.detail += " · " + leaveFigureText(balance.carried) + " carried over";
    return card;
}

void showOwnLeaveCard(web::SummaryCards& cards, data::TdmMain& dmMain, const LeaveCardViewer& viewer,
                      const leave::BalanceResult& result)
{
    // Removing first means that every early return below leaves no stale card.
    cards.remove(kLeaveCardKey);
    const std::string shown = trim(viewer.shownStaffNo);
    // Staff numbers are compared after trimming, and an empty shown number never matches.
    if (!isFigured(result.outcome) || shown.empty() || shown != trim(viewer.userStaffNo))
        return;
    bool inHours = false;
    // With no scheme id the card counts in days.
    if (result.balance.schemeId) {
        try {
            inHours = schemeCountsHours(dmMain, *result.balance.schemeId);
        } catch (const std::exception& e) {
            // The card still shows, in days.
            logError("LeaveCard", e.what());
        }
    }
    web::SummaryCard card = leaveCard(result.balance, inHours);
    card.clickable = viewer.opensRequests;
    cards.set(kLeaveCardKey, std::move(card));
}

} // namespace zorv::records
