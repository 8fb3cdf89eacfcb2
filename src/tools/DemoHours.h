#pragma once

#include "tools/DemoCalendar.h"
#include "tools/DemoStaff.h"
#include "tools/Random.h"
#include "tools/TableRows.h"

namespace zorv::admin {

/// Hours typed on the hours page for every second current nurse of the site
/// over the working days of today's week before today (the demo's weeks end
/// the Sunday before: these days' week is created by the first row save),
/// with one day left out for each nurse (a gap to fill): TEMPHRS events with
/// a real date (DREALEVENT), a morning and an afternoon period around a
/// half-hour lunch. The times vary by nurse and day from a stream of their
/// own, and the keys follow every other key of the demo, so no other demo
/// row changes.
void addDemoHours(DatabaseContent& db, const Site& site, const DemoCalendar& calendar, KeySource& keys);

} // namespace zorv::admin
