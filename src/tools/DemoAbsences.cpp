/*
 * Invents a demo employee's absences over the previous and the current calendar year. makeAbsences
 * clamps each year to the employee's join and leave dates and to yesterday. It then asks one
 * AbsencePlanner for annual leave, sickness and other absences, in that order. The planner records
 * every booked day in booked_, so spans never overlap, and take returns them sorted by start.
 * leaveTaken sums one year's annual leave from those spans.
 */
#include "tools/DemoAbsences.h"

#include "tools/RowValues.h"

#include <algorithm>
#include <optional>
#include <set>

namespace zorv::admin {

namespace {

constexpr int kWeekDays = 5;
constexpr int kMaxTries = 60;
constexpr int kLeavePercentUsedSoFar = 85;

class AbsencePlanner {
public:
    AbsencePlanner(const DemoCalendar& calendar, Random& random) : calendar_(calendar), random_(random) {}

    /// Books the working days from start for up to length days, the span
    /// cut to begin and end on working days; false when one of its days is
    /// taken or none is a working day.
    bool book(Date start, int calendarDays, AbsenceSpan span)
    {
        Date end = start.addDays(calendarDays - 1);
        // An absence starts and ends on working days, never on a weekend.
        while (start < end && !calendar_.isWorkingDay(start))
            start = start.addDays(1);
        while (end > start && !calendar_.isWorkingDay(end))
            end = end.addDays(-1);
        // Every calendar day between the trimmed ends, weekends included, is checked against
        // booked_ and later added to it, while span.days counts only the working days.
        for (Date d = start; d <= end; d = d.addDays(1)) {
            if (booked_.count(d.dayNumber()))
                return false;
        }
        const int days = workingDays(calendar_, start, end);
        // A span whose days are all non-working days leaves nothing to book.
        if (days == 0)
            return false;
        for (Date d = start; d <= end; d = d.addDays(1))
            booked_.insert(d.dayNumber());
        span.start = start;
        span.end = end;
        span.days = days;
        spans_.push_back(std::move(span));
        return true;
    }

    /// A random working day in [from, to]; nothing when the range has none.
    std::optional<Date> workingDayIn(const Date& from, const Date& to)
    {
        const long long range = to.dayNumber() - from.dayNumber();
        if (range < 0)
            return std::nullopt;
        for (int tries = 0; tries < kMaxTries; ++tries) {
            // Up to kMaxTries random draws are made; a range holding only non-working days, or a
            // run of bad draws, gives nothing.
            const Date day = from.addDays(random_.below(static_cast<int>(range) + 1));
            if (calendar_.isWorkingDay(day))
                return day;
        }
        return std::nullopt;
    }

    void annualLeave(const Date& from, const Date& to, double target)
    {
        double taken = 0;
        // Whole weeks are booked while at least five days of the target remain. Each week starts
        // on the Monday of a random working day, but not before from. That day is picked no later
        // than five days before to, so the week fits.
        for (int tries = 0; tries < kMaxTries && target - taken >= kWeekDays; ++tries) {
            const std::optional<Date> day = workingDayIn(from, to.addDays(-kWeekDays));
            if (!day)
                break;
            if (book(std::max(mondayOf(*day), from), kWeekDays, leave()))
                taken += spans_.back().days;
        }
        // The rest is booked one day at a time until less than a day remains. For a target of
        // 12.3, two weeks give 10, single days raise it to 12, and the 0.3 is left over.
        for (int tries = 0; tries < kMaxTries && target - taken >= 1; ++tries) {
            const std::optional<Date> day = workingDayIn(from, to);
            if (day && book(*day, 1, leave()))
                taken += 1;
        }
    }

    void sickness(const Date& from, const Date& to, int episodes)
    {
        for (int i = 0; i < episodes; ++i) {
            const std::optional<Date> day = workingDayIn(from, to);
            if (!day)
                return;
            const int length = random_.chance(70) ? random_.between(1, 2) : random_.between(3, 5);
            // Lengths of three to five days are booked as the certified kind, and one or two days
            // as the uncertified kind.
            const bool certified = length > 2;
            book(*day, length,
                 AbsenceSpan{{}, {}, certified ? "Certified Sick Leave" : "Uncertified Sick Leave", "Absence",
                             random_.chance(85) ? "Illness" : "Injury", 0, false});
        }
    }

    void other(const Date& from, const Date& to)
    {
        // Each draw picks its day before the chance is tested, so it uses random numbers even when
        // the absence is not booked.
        if (const std::optional<Date> day = workingDayIn(from, to); day && random_.chance(8))
            book(*day, 2, AbsenceSpan{{}, {}, "Compassionate Leave", "Absence", "Bereavement", 0, false});
        if (const std::optional<Date> day = workingDayIn(from, to); day && random_.chance(15))
            book(*day, 1, AbsenceSpan{{}, {}, "Training", "Absence", "Other", 0, false});
    }

    std::vector<AbsenceSpan> take()
    {
        // Spans are sorted by start date across both years and all kinds of absence.
        std::sort(spans_.begin(), spans_.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        return std::move(spans_);
    }

private:
    static AbsenceSpan leave() { return AbsenceSpan{{}, {}, "Annual Leave", "Holiday", "", 0, true}; }

    const DemoCalendar& calendar_;
    Random& random_;
    // Day numbers of every calendar day inside a booked span, shared across both years and all
    // kinds of absence.
    std::set<long long> booked_;
    std::vector<AbsenceSpan> spans_;
};

} // namespace

int workingDays(const DemoCalendar& calendar, const Date& start, const Date& end)
{
    int days = 0;
    for (Date d = start; d <= end; d = d.addDays(1))
        days += calendar.isWorkingDay(d) ? 1 : 0;
    return days;
}

std::vector<AbsenceSpan> makeAbsences(const Employee& employee, const DemoCalendar& calendar, Random& random)
{
    AbsencePlanner planner(calendar, random);
    const Date yesterday = calendar.today().addDays(-1);
    for (int year = calendar.year() - 1; year <= calendar.year(); ++year) {
        const Date from = std::max(Date{year, 1, 1}, employee.joined);
        Date to = std::min(Date{year, 12, 31}, yesterday);
        if (employee.left)
            to = std::min(to, *employee.left);
        if (to < from)
            continue;
        // The share of a year that is covered. For 1 January to 31 March it is 90 / 365, about
        // 0.247. An allowance of 25 days with 85 percent used then gives a target of about 5.2
        // days.
        const double share = static_cast<double>(to.dayNumber() - from.dayNumber() + 1) / 365.0;
        // The current year is only partly over, so a smaller part of its share is taken.
        const int usedPercent = year == calendar.year() ? kLeavePercentUsedSoFar : 100;
        const double target = employee.leaveAllowance * share * usedPercent / 100.0;
        planner.annualLeave(from, to, target);
        planner.sickness(from, to, random.chance(60) ? random.between(1, 2) : 0);
        planner.other(from, to);
    }
    return planner.take();
}

// Summing only whole spans means a span reaching past either end of the year adds nothing.
double leaveTaken(const std::vector<AbsenceSpan>& absences, int year)
{
    double days = 0;
    for (const AbsenceSpan& span : absences) {
        // Only leave lying wholly inside the leave year counts, as the balance does.
        if (span.annualLeave && span.start >= Date{year, 1, 1} && span.end <= Date{year, 12, 31})
            days += span.days;
    }
    return days;
}

} // namespace zorv::admin
