#pragma once

#include "common/DateTime.h"
#include "timepages/StatusBoard.h"

#include <string>
#include <vector>

namespace zorv::engine {
struct EngineContext;
}
namespace zorv::data {
class TdmMain;
}
namespace zorv::db {
class Connection;
}

namespace zorv::timepages {

/// A row of the status board as the server keeps it.
struct BoardRow {
    std::string staffNo; ///< as stored in master
    std::string forenames;
    std::string surname;
    ClockCells clock;
    Lateness lateness;
    std::string absence; ///< the category of today's absence (empty: none)
    std::string record;
};

/// Today's board: one row for each employee of the user's list whose
/// settings row has LClock "TRUE", in the list's order. Every table is read
/// once (the list, the settings, TEMPIN, today's day rows, late entries and
/// absences); templates are read once each. Lateness uses the employee's
/// week template of today (none outside cycles with LegacyWeekStart); a row
/// whose lateness cannot be worked out keeps those cells empty (logged).
/// Throws when a table cannot be read.
std::vector<BoardRow> readStatusBoard(data::TdmMain& main, engine::EngineContext& context, const Date& today);

/// Whether a late entry of staffNo is stored for today (what the board shows as "Late Entry").
bool lateEntryRecorded(db::Connection& employee, const std::string& staffNo, const Date& today);

/// An exception of a day, as the rules wrote it.
struct DayException {
    std::string type;
    std::string description;
    std::string start; ///< "hh:nn"
    std::string end;
};

/// The exceptions stored for staffNo on date.
std::vector<DayException> dayExceptions(engine::EngineContext& context, const std::string& staffNo, const Date& date);

} // namespace zorv::timepages
