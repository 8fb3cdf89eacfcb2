#pragma once

#include "common/DateTime.h"
#include "web/controls/MonthPlanner.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {
class Ini;
}

namespace zorv::holidays {

// The month calendar of absences: what each event shows and in which
// colour. No database, no clock.

inline constexpr const char* kDefaultCategoryColour = "#00FF00";

/// The letters A–Z, a–z and digits 0–9 of text, in order (O'Brien → OBrien).
std::string lettersAndDigits(std::string_view text);

/// A configured colour as the calendar uses it: "#rrggbb" (a design-time
/// name or number converted), or kDefaultCategoryColour for anything else.
std::string calendarColour(std::string_view configured);

/// The colour of category from [AbsenceStatus] (key "BLANK" for an empty
/// category), checked by calendarColour.
std::string categoryColour(const Ini& zorvweb, const std::string& category);

/// Black or white, whichever reads better on the "#rrggbb" background.
std::string textColourOn(std::string_view background);

/// One absence of the month.
struct CalendarAbsence {
    std::string staffNo;
    std::string forenames;
    std::string surname;
    std::string category;
    Date start;
    Date end;
};

/// The planner events of the absences in the month of firstDay: each from
/// its start to its end, the end cut to the last day of the month, captioned
/// "staff no. - Forenames Surname" (names reduced by lettersAndDigits) and
/// coloured by colourOf(category).
std::vector<web::PlannerEvent> monthEvents(const std::vector<CalendarAbsence>& absences, const Date& firstDay,
                                           const std::function<std::string(const std::string&)>& colourOf);

/// The month to show instead of the one starting firstDay: with [year]
/// current, a month beginning before currentDate gives the month of
/// currentDate; any other month is shown as asked.
Date shownMonth(const Date& firstDay, bool current, const Date& currentDate);

/// [year] current (true) and currentdate (today - 365), read from zorvweb.ini.
struct YearLimit {
    bool current = true;
    Date currentDate;
    static YearLimit read(const Ini& zorvweb, const Date& today);
};

/// The first day of the month after the one of day.
Date nextMonth(const Date& day);

} // namespace zorv::holidays
