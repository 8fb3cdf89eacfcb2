#pragma once

#include "engine/BandCodes.h"
#include "engine/DayCalculation.h"

namespace zorv::engine {

/// Splits the paid minutes of day (whose events the week holds) into normal
/// time and bands by the run's scheme, writes the figures on the day row
/// (daily schemes) or the week header (weekly schemes) and gives the events
/// their band pay codes, splitting events at band boundaries. Appends its
/// messages to errorText.
void CalculateOvertime(WeekRows& week, DayRow& day, const DayInputs& inputs, std::string& errorText);

/// Bands from the minutes outside the template day's window (pre-overtime
/// before its start, OT bands after its end), with the scheme's make-up,
/// minimum, rounding and cap rules; then the events' band codes.
void DailyOvertimeRules(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const DayInputs& inputs);

/// Bands 0 and normal time equal to the actual time.
void ClearOvertime(DayRow& day);

/// Whole minutes of the paid events (truncated).
Minutes PaidMinutes(const WeekRows& week, const EventIndexes& events);
/// Paid minutes before the time start, walking from the first event.
Minutes MinutesBeforeStart(const WeekRows& week, const EventIndexes& events, TimeOfDay start);
/// Paid minutes after the time end, walking back from the last event.
Minutes MinutesAfterEnd(const WeekRows& week, const EventIndexes& events, TimeOfDay end);

} // namespace zorv::engine
