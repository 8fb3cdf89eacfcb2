#pragma once

#include "common/DateTime.h"
#include "engine/DayCalculation.h"
#include "engine/EngineContext.h"

#include <string>

namespace zorv::engine {

struct RecalculationResult {
    int daysCalculated = 0; ///< days whose week header exists
    /// Day rows, events and week headers inserted, changed or deleted; 0 when
    /// the stored figures were already those calculated.
    int rowsWritten = 0;
    /// The calculated figures could not be stored (the write was rolled back);
    /// errorText says why. Callers that show figures must not show them as saved.
    bool figuresNotWritten = false;
    /// The messages of the run, one a line: a failing day's prefixed with its
    /// date (dd/mm/yyyy: …). Each was also written to ZorvError.ini under
    /// "Error-RecalculateDay" with the staff number.
    std::string errorText;
};

/// Recalculates the employee's day date (run for every booked absence): loads
/// the week holding it, runs the day calculation and applies the changed day
/// rows, events and header in one audited transaction (none when nothing
/// changed). A week without a header is left alone. Serialised with week
/// creation per employee; the reads run in the connections' standing
/// read-only transactions, so a call that writes nothing starts none.
RecalculationResult RecalculateDay(EngineContext& context, const std::string& staffNo, const Date& date);

/// RecalculateDay for every date from … to, in date order: the weeks holding
/// the dates and the next day are read in three statements and what changed
/// (the exceptions of the working-time rules of from … to + 1 included) is
/// applied in one audited transaction at the end (none when nothing changed). A date whose
/// week lies outside them (the legacy week start) reads its own week.
RecalculationResult RecalculateDays(EngineContext& context, const std::string& staffNo, const Date& from,
                                    const Date& to);

/// RecalculateDays without the working-time rules: the exceptions stay as
/// stored and rule 6 changes no pay code (for measuring what the rules cost).
RecalculationResult RecalculateDaysWithoutRules(EngineContext& context, const std::string& staffNo, const Date& from,
                                                const Date& to);

} // namespace zorv::engine
