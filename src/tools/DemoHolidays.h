#pragma once

#include "tools/DemoRecords.h"

#include <filesystem>

namespace zorv::admin {

struct Site;

/// The holiday requests the supervisor decides on the demo: in the Nursing
/// team of the hospital at least twelve new requests (a half day with times,
/// one over the employee's remaining leave, one from a part-timer), requests
/// under review, denied and cancelled, a comment holding markup and line
/// breaks; and absences of this month in several categories for the leave
/// calendar. Other sites get nothing here.
void addDemoHolidays(RecordContext& context, const Site& site);

/// The holiday request settings of the demo's zorvweb.ini in home (after the
/// INI files were written): notifications on, half days with times, and the
/// over-allowance texts.
void applyDemoHolidaySettings(const std::filesystem::path& home);

} // namespace zorv::admin
