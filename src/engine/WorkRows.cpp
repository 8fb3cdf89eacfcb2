/*
 * Finds a week's day row and its live events by weekday name; an event is live when it is not
 * deleted and carries the header's week date.
 */
#include "engine/WorkRows.h"

#include "common/Text.h"

namespace zorv::engine {

bool sameDayName(std::string_view a, std::string_view b)
{
    // Lengths must match, and two empty names are equal.
    if (a.size() != b.size() || a.empty())
        return a.size() == b.size();
    // OR-ing 0x20 folds ASCII letter case, so a different first or last letter rejects the names
    // before the full compare.
    if ((a[0] | 0x20) != (b[0] | 0x20) || (a.back() | 0x20) != (b.back() | 0x20))
        return false;
    return a == b || iequals(a, b);
}

DayRow* WeekRows::day(std::string_view dayName)
{
    for (DayRow& row : days) {
        if (sameDayName(row.dayName, dayName))
            return &row;
    }
    return nullptr;
}

bool WeekRows::hasDayEvents(std::string_view dayName) const
{
    for (const Event& e : events) {
        if (!e.deleted && e.weekDate == header.date && sameDayName(e.dayName, dayName))
            return true;
    }
    return false;
}

EventIndexes WeekRows::dayEvents(std::string_view dayName) const
{
    EventIndexes found;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        if (!e.deleted && e.weekDate == header.date && sameDayName(e.dayName, dayName))
            found.push_back(i);
    }
    // Insertion sort is stable, so events with equal starts keep their stored order.
    sortIndexes(found, [&](std::size_t a, std::size_t b) { return events[a].start < events[b].start; });
    return found;
}

} // namespace zorv::engine
