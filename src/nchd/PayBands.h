#pragma once

#include "nchd/ClaimDay.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::nchd {

/// The hours of a claim month by pay band.
struct PayBandHours {
    double half = 0;    ///< ".5"
    double normal = 0;  ///< Basic
    double r125 = 0;    ///< 1.25
    double r15 = 0;     ///< 1.5
    double doubled = 0; ///< Double: Sundays, public holidays outside the roster
    double o15 = 0;     ///< off-site hours paid at 1.5
    double o05 = 0;     ///< off-site hours paid at .5
    /// The month in basic hours: each band weighted by its rate.
    double weighted() const;
};

/// The pay bands of a claim month. days are the days of the period in order
/// from its first day (weeks × 7 of them; a day with no stored row has empty
/// codes). On-site, unrostered and leave hours fill Basic up to 39 hours a
/// week, then 1.25 up to 54, then 1.5; Sunday hours and public holidays
/// outside the roster are paid double; off-site hours are split between 1.5
/// (half of them, at most 10 hours a week of the period) and .5.
PayBandHours PayBands(const std::vector<ClaimDay>& days, int weeks);

/// A post's four-weekly limits (NCHDRostered), in hours.
struct PostLimits {
    int basic = 0;
    int overtime = 0;
    int onCall = 0;
};

/// A claim month held against the limits of the doctor's post.
struct ClaimCheck {
    double totalHours = 0;
    double basicHours = 0;
    double overtimeHours = 0;
    double offSiteHours = 0;
    /// The post's limits for the period, in minutes; nothing without a post.
    std::optional<double> maxOvertime = {};
    std::optional<double> maxOnCall = {};
    std::optional<double> maxBasic = {};
    bool overtimeFails = false;
    bool offSiteFails = false;
    bool passes() const { return !overtimeFails && !offSiteFails; }
};

/// Splits the month's on-site hours into Basic (up to the whole hours of the
/// post's basic hours for the period) and OT, and checks them: any OT fails,
/// and off-site hours above the post's on-call allowance fail (without a
/// post, any).
ClaimCheck checkClaim(double totalHours, double onSiteHours, double offSiteHours, const std::optional<PostLimits>& post,
                      int weeks);

/// Hours as whole minutes (truncated) in hours-and-minutes text ("150H ").
std::string formatWholeMinutes(double hours);

} // namespace zorv::nchd
