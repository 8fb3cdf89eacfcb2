#pragma once

#include "common/DateTime.h"

#include <optional>
#include <string>

namespace zorv::data {
class TdmMain;
}

namespace zorv::clock {

/// Where a clocking employee is, from the tempin row of the staff number.
struct Presence {
    bool hasRow = false;  ///< false: the employee has never clocked
    std::string location; ///< "Out" or "OUT" (any case) when clocked out
    std::string since;    ///< the time of the last change, "dd/mm/yyyy hh:nn"

    /// In: a row whose location is not "Out" in any capitalisation.
    bool in() const;
};

/// The location that marks a supervisor's clock-in on the board.
inline constexpr const char* kManualEntry = "Manual Entry";

/// What a change of presence asks for, and what it requires of the state it
/// finds: the web clock's buttons fit only one state; the board acts on any.
enum class PresenceAction { ClockIn, Move, ClockOut, Board };

/// A change of presence: the action, the new location, the name recorded on a
/// first clock-in (the user's profile) and the time it happens.
struct PresenceChange {
    PresenceAction action = PresenceAction::ClockIn;
    std::string location;
    std::string name;
    DateTime when;
};

/// The employee database of the presence rows, the audit user, and the
/// database's name (changes are serialised per database and staff number).
struct PresenceStores {
    data::TdmMain& main;
    std::string user;
    std::string employeeDatabase;
};

/// Reads the presence of staffNo; a missing row reads as never clocked.
Presence readPresence(data::TdmMain& main, const std::string& staffNo);

/// The time of a change as tempin keeps it: "dd/mm/yyyy hh:nn".
std::string presenceTime(const DateTime& when);

/// Applies change to the tempin row of staffNo, serialised per staff number:
/// re-reads the row first and acts only when the action fits what it finds
/// (a clock-in needs the employee out or never clocked, a move or clock-out
/// needs the employee in; the board needs a row). The update (or, for a
/// first clock-in, the insert) runs in one transaction with its audit line.
/// Returns the presence afterwards, or nothing when the action no longer
/// fits (nothing written). Throws on database errors.
std::optional<Presence> changePresence(PresenceStores& stores, const std::string& staffNo,
                                       const PresenceChange& change);

} // namespace zorv::clock
