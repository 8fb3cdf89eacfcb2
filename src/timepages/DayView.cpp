/*
 * Reduces a day's stored events to what a row of the hours pages shows. Worked events fold into at
 * most three start/end clock pairs and a worked total. Holiday and break events are grouped by
 * name, and only the name that sorts first is kept, because the grouping map is ordered by name.
 */
#include "timepages/DayView.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace zorv::timepages {

namespace {

constexpr int kMinutesPerHourWhole = 60;
constexpr int kMinutesPerDay = 24 * kMinutesPerHourWhole;
constexpr double kMinutesPerHour = 60;
constexpr std::size_t kMaxSlots = 6;

void addWorked(std::vector<std::string>& slots, const StoredEvent& e)
{
    const std::string start = clockText(e.startMinutes);
    const std::string end = clockText(e.endMinutes);
    if (slots.empty()) {
        slots = {start, end};
        return;
    }
    // Matching is done on the clock text. For example, 09:00-12:00 then 12:00-13:00 gives the one
    // pair 09:00, 13:00. Once six slots exist, a new event 16:00-17:00 only turns the last end
    // into 17:00.
    const bool extends = slots.size() < kMaxSlots && slots.back() == start;
    if (extends || slots.size() == kMaxSlots) {
        slots.back() = end;
        return;
    }
    slots.push_back(start);
    slots.push_back(end);
}

/// The first name (in order) of the events that match and its minutes.
struct Group {
    std::string name;
    double minutes = 0;
    double paidMinutes = 0;
};

template <class Match>
Group firstGroup(const std::vector<StoredEvent>& events, Match match)
{
    std::map<std::string, Group> groups;
    for (const StoredEvent& e : events) {
        if (!match(e))
            continue;
        Group& g = groups[e.name];
        g.name = e.name;
        g.minutes += e.minutes;
        if (e.isPaid)
            g.paidMinutes += e.minutes;
    }
    // A std::map begins at the smallest name, not at the first event in start order.
    return groups.empty() ? Group{} : groups.begin()->second;
}

} // namespace

std::string clockText(double minutes)
{
    const long long whole = std::llround(minutes);
    // Rounded to whole minutes, then wrapped into one day, negatives too: 1500 gives 01:00, and
    // -30 gives 23:30.
    const long long within = ((whole % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return fmt::format("{:02}:{:02}", within / kMinutesPerHourWhole, within % kMinutesPerHourWhole);
}

// For example, 90 minutes gives 1.50.
std::string hoursText(double minutes) { return fmt::format("{:.2f}", minutes / kMinutesPerHour); }

DayView viewOfDay(const std::vector<StoredEvent>& events)
{
    DayView view;
    for (const StoredEvent& e : events) {
        if (e.isBreak || e.isHoliday)
            continue;
        addWorked(view.slots, e);
        view.workedMinutes += e.minutes;
    }
    const Group absence = firstGroup(events, [](const StoredEvent& e) { return e.isHoliday; });
    view.absenceName = absence.name;
    view.absenceMinutes = absence.minutes;
    view.absencePaidMinutes = absence.paidMinutes;
    view.breakMinutes = firstGroup(events, [](const StoredEvent& e) { return e.isBreak; }).minutes;
    return view;
}

} // namespace zorv::timepages
