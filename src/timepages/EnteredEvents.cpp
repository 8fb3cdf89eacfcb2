/*
 * Checks the typed times of an hours-page row and builds the worked, break and absence events that
 * replace the date's events. Each cell becomes optional minutes through cellMinutes. The refusal
 * helpers return the first failing message or empty text, and the planners return at the first
 * refusal, so the order of the checks decides which message a row shows.
 */
#include "timepages/EnteredEvents.h"

#include "common/Text.h"
#include "timepages/TimeText.h"

#include <charconv>
#include <cmath>

namespace zorv::timepages {

namespace {

using Time = std::optional<int>;

constexpr double kMinutesPerHour = 60;
constexpr long long kMinutesPerDay = 24LL * 60;
constexpr int kNotANumber = -1;

// True when a pair is half typed, such as a break out with no back.
bool onlyOne(const Time& a, const Time& b) { return a.has_value() != b.has_value(); }

/// Whether the filled times never go back, starting from start; last is the
/// latest of them. Equal times pass.
bool inOrder(int start, std::initializer_list<Time> times, int& last)
{
    last = start;
    for (const Time& t : times) {
        if (!t)
            continue;
        if (*t < last)
            return false;
        last = *t;
    }
    return true;
}

/// The filled times, in order.
std::vector<int> filled(std::initializer_list<Time> times)
{
    std::vector<int> list;
    for (const Time& t : times)
        if (t)
            list.push_back(*t);
    return list;
}

/// Worked periods for the pairs (t1, t2), (t3, t4), (t5, t6) of times.
void addWorkedPairs(const std::vector<int>& times, std::vector<EnteredEvent>& events)
{
    // An odd last time is dropped: 480, 720, 750 gives only the period 480 to 720.
    for (std::size_t i = 0; i + 1 < times.size(); i += 2)
        events.push_back({EnteredKind::Worked, static_cast<double>(times[i]), static_cast<double>(times[i + 1]), {}});
}

std::string inOutRefusal(const Time& in, const Time& out)
{
    if (out && !in)
        return kFillFirstTime;
    if (in && !out)
        return kFillOutTime;
    return {};
}

std::string twoBreakRefusal(const Time& in, const Time& b1o, const Time& b1b, const Time& b2o, const Time& b2b,
                            const Time& out)
{
    if (std::string refusal = inOutRefusal(in, out); !refusal.empty())
        return refusal;
    if (onlyOne(b1o, b1b))
        return kFillFirstBreak;
    if (onlyOne(b2o, b2b))
        return kFillSecondBreak;
    // With no In, Out is also empty at this point, so typed breaks are not checked for order.
    if (!in)
        return {};
    int last = 0;
    if (!inOrder(*in, {b1o, b1b, b2o, b2b}, last))
        return kBreakBeforeStart;
    if (out && *out < last)
        return kOutBeforeStart;
    return {};
}

/// The rest break of minutes around the middle of in to out.
std::vector<int> restBreakTimes(int in, int out, int minutes)
{
    // Uses integer halves: 09:00 to 17:00 with 31 minutes gives a middle of 780, a start of 765
    // and an end of 796.
    const int middle = in + (out - in) / 2;
    const int start = middle - minutes / 2;
    return {start, start + minutes};
}

} // namespace

std::optional<double> absenceHours(const std::string& typed)
{
    const std::string text = trim(typed);
    double hours = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    // The whole trimmed text must parse, so 7.5h, an empty cell, inf and nan are refused; 0 and 24
    // themselves pass.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(hours))
        return std::nullopt;
    if (hours < 0 || hours > kMaxAbsenceHours)
        return std::nullopt;
    return hours;
}

int restBreakMinutes(const std::string& typed)
{
    const std::optional<long long> minutes = parseWholeNumber(typed);
    // Values from -1 to 1440 pass as typed. The planner only places a break above 0, so 0 and -1
    // both mean no break.
    if (!minutes || *minutes > kMinutesPerDay || *minutes < kNotANumber)
        return kNotANumber;
    return static_cast<int>(*minutes);
}

RowPlan planTwoBreakRow(const TwoBreakRow& row)
{
    const Time in = cellMinutes(row.in), b1o = cellMinutes(row.break1Out), b1b = cellMinutes(row.break1Back);
    const Time b2o = cellMinutes(row.break2Out), b2b = cellMinutes(row.break2Back), out = cellMinutes(row.out);
    RowPlan plan;
    plan.refusal = twoBreakRefusal(in, b1o, b1b, b2o, b2b, out);
    if (plan.refused())
        return plan;
    // The absence length is checked only after every time check passes, and only when an absence
    // is chosen.
    const bool hasAbsence = !trim(row.absence).empty();
    const std::optional<double> hours = absenceHours(row.length);
    if (hasAbsence && !hours) {
        plan.refusal = kInvalidLength;
        return plan;
    }
    addWorkedPairs(filled({in, b1o, b1b, b2o, b2b, out}), plan.events);
    // For example, 24 hours from 09:00 ends at 1980, past the next midnight.
    if (hasAbsence)
        plan.events.push_back({EnteredKind::Absence, kAbsenceStartMinutes,
                               kAbsenceStartMinutes + *hours * kMinutesPerHour, trim(row.absence)});
    return plan;
}

OneBreakPlan planOneBreakRow(const OneBreakRow& row)
{
    const Time in = cellMinutes(row.in), out = cellMinutes(row.out);
    // Lunch cells are ignored when the break is typed as rest minutes. Rest minutes are ignored
    // when the break is typed as lunch times, because rest is then -1.
    const Time lunchStart = row.lunchTimes ? cellMinutes(row.lunchStart) : Time();
    const Time lunchEnd = row.lunchTimes ? cellMinutes(row.lunchEnd) : Time();
    OneBreakPlan plan;
    plan.refusal = inOutRefusal(in, out);
    if (plan.refusal.empty() && in && out && *out < *in)
        plan.refusal = kOutBeforeStart;
    // Only these In/Out refusals set stopAll; the later refusals leave it false.
    if (plan.refused()) {
        plan.stopAll = true;
        return plan;
    }
    const int rest = row.lunchTimes ? kNotANumber : restBreakMinutes(row.restBreak);
    // A break that fills the whole day is refused, for example 09:00 to 09:30 with 30 minutes.
    if (rest > 0 && in && out && rest >= *out - *in) {
        plan.refusal = kBreakTooLong;
        return plan;
    }
    int last = 0;
    if (in && !inOrder(*in, {lunchStart, lunchEnd}, last)) {
        plan.refusal = kBreakBeforeStart;
        return plan;
    }
    if (in && out && *out < last) {
        plan.refusal = kOutBeforeStart;
        return plan;
    }
    std::vector<int> times = filled({in});
    // The rest start and end go between In and Out, so In, 765, 796, Out pairs into two worked
    // periods.
    if (rest > 0 && in && out) {
        const std::vector<int> around = restBreakTimes(*in, *out, rest);
        times.insert(times.end(), around.begin(), around.end());
    }
    for (const Time& t : {lunchStart, lunchEnd, out})
        if (t)
            times.push_back(*t);
    addWorkedPairs(times, plan.events);
    // With three or more times, the break spans times[1] to times[2], the gap after the first
    // pair; for the rest break above this is 765 to 796.
    if (times.size() >= 3)
        plan.events.push_back({EnteredKind::Break, static_cast<double>(times[1]), static_cast<double>(times[2]), {}});
    return plan;
}

} // namespace zorv::timepages
