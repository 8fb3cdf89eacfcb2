/*
 * Writes the hours-page events of the demo into TEMPHRS. addDemoHours walks the site's staff and
 * keeps every second current nurse. For each working day from seven days back up to yesterday that
 * falls after the calendar's history end, it calls addEvent twice: once from a drawn start to the
 * lunch start, and once from the lunch end to a drawn finish. The Random stream starts from a
 * fixed seed, so the same staff and calendar give the same times, and KeySource hands out each
 * row's IKEY in the order the rows are written.
 */
#include "tools/DemoHours.h"

#include "tools/RowValues.h"

#include <string>

namespace zorv::admin {

namespace {

// The loop visits today minus seven up to yesterday, never today itself.
constexpr int kDaysBack = 7;
constexpr std::uint32_t kSeed = 5217;
// Times are minutes since midnight: 12 * 60 + 30 is 750, which is 12:30.
constexpr int kLunchStart = 12 * 60 + 30;
constexpr int kLunchEnd = 13 * 60;
constexpr int kEarliestIn = 7 * 60 + 45;
constexpr int kLatestIn = 8 * 60 + 15;
constexpr int kEarliestOut = 16 * 60 + 15;
constexpr int kLatestOut = 16 * 60 + 45;
constexpr int kStepMinutes = 5;

bool isCurrentNurse(const Employee& e) { return e.department == "Nursing" && !e.left; }

/// A time between two others on a five-minute step.
int timeBetween(Random& random, int from, int to)
{
    // Adds a whole number of five-minute steps to from; for 7:45 to 8:15 the steps run over (495 -
    // 465) / 5 = 6, as drawn by random.between.
    return from + random.between(0, (to - from) / kStepMinutes) * kStepMinutes;
}

void addEvent(DatabaseContent& db, KeySource& keys, const Employee& e, const Date& date, int start, int end)
{
    // The length of the period is stored both as a count (IEVENTMINS) and as a time (TEVENTTIME);
    // 7:50 to 12:30 gives 280.
    const int minutes = end - start;
    db.table("TEMPHRS", {"STAFFNO",    "IKEY",        "IWEEKNO",         "DEVENT",        "DREALEVENT",   "DWEEKDATE",
                         "ADAYOFWEEK", "IDAYNO",      "TEVENTTIMESTART", "TEVENTTIMEEND", "IEVENTMINS",   "TEVENTTIME",
                         "AEVENT",     "AEVENTCLASS", "ICODE",           "IAREA",         "ADAYTEMPLATE", "IPAYCAT",
                         "IPAYCODE",   "APAYCODE",    "LPAID",           "LBREAK",        "LHOLIDAY",     "ASTART",
                         "AEND",       "IJOBCODE"})
        .add({e.staffNo,
              keys.next(),
              nullptr,
              dateValue(date),
              dateValue(date),
              dateValue(mondayOf(date)),
              std::string(weekdayKey(date)),
              0,
              timeValue(start),
              timeValue(end),
              static_cast<double>(minutes),
              timeValue(minutes),
              "",
              "",
              nullptr,
              e.area,
              "",
              1,
              0,
              "BASIC",
              "True",
              "False",
              "False",
              hhmm(start),
              hhmm(end),
              0});
}

} // namespace

void addDemoHours(DatabaseContent& db, const Site& site, const DemoCalendar& calendar, KeySource& keys)
{
    Random random(kSeed);
    const Date first = calendar.today().addDays(-kDaysBack);
    int nurse = 0;
    for (const Employee& e : site.staff) {
        // nurse is tested before it is incremented, so the first, third and fifth current nurses
        // are kept and the others skipped.
        if (!isCurrentNurse(e) || nurse++ % 2 != 0)
            continue;
        // The day index left empty: the first kept nurse gets 1, the next 3, then 5, then 7 % 7 =
        // 0.
        const int gap = nurse % kDaysBack;
        for (int d = 0; d < kDaysBack; ++d) {
            const Date date = first.addDays(d);
            if (d == gap || date <= calendar.historyEnd() || !calendar.isWorkingDay(date))
                continue;
            addEvent(db, keys, e, date, timeBetween(random, kEarliestIn, kLatestIn), kLunchStart);
            addEvent(db, keys, e, date, kLunchEnd, timeBetween(random, kEarliestOut, kLatestOut));
        }
    }
}

} // namespace zorv::admin
