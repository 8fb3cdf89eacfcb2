#pragma once

#include "common/DateTime.h"
#include "leave/LeaveAllowance.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::db {
class Connection;
class Transaction;
class Value;
} // namespace zorv::db

namespace zorv::leave {

// The leave configuration as the global database and Global.ini hold it.
// Every look-up runs in a transaction of the caller on the leave database
// (LeaveDatabaseName), so that one calculation reads its rows in one
// transaction; database errors throw.

/// The alias of the database holding the leave configuration: the global
/// time database when zorvweb.ini [web] System is "ZORVWORK" (any case),
/// else the global HR database. Read from zorvweb.ini at each call.
std::string LeaveDatabaseName();

/// The first day of the leave year from the Params row; throws
/// LeaveRuleError (kLeaveYearIncomplete) when it gives no valid date.
Date GetLeaveYearStart(db::Transaction& leave);
/// The leave year of the Params row, start and end; throws LeaveRuleError
/// (kLeaveYearIncomplete) when a part of it is empty or not a valid date.
LeaveYear GetLeaveYear(db::Transaction& leave);
/// The same through the connection's read-only, read-committed transaction
/// (see db::Connection::query), without starting one of its own.
LeaveYear GetLeaveYear(db::Connection& leave);

/// The annual leave of a pay grade; throws LeaveRuleError (kNoSuchGrade) for
/// an empty grade or one payscale lacks.
int GetGradeLeave(db::Transaction& leave, const std::string& grade);
/// The days of the one band of the scheme covering years; throws
/// LeaveRuleError unless exactly one does.
double GetSchemeAllowance(db::Transaction& leave, int schemeId, int years);
/// The name of the scheme; empty when there is none.
std::string GetSchemeName(db::Transaction& leave, int schemeId);
/// A column of a row by name; a null value when the row lacks it.
using ColumnReader = std::function<db::Value(std::string_view column)>;
/// The scheme of a tCmpHSch row (flags "TRUE" in any case, empty numbers 0).
LeaveScheme leaveSchemeOf(const ColumnReader& column);

/// The scheme row; nothing when there is none.
std::optional<LeaveScheme> ReadLeaveScheme(db::Transaction& leave, int schemeId);
/// The service bands of the scheme (rows with an empty bound never match and
/// are left out).
std::vector<AllowanceBand> ReadAllowanceBands(db::Transaction& leave, int schemeId);

/// Global.ini [General] LeaveDateField and ServiceDateField (in
/// zorvweb.ini [Program] GlobalSystemDirectory): master date columns,
/// "DateOfJoin" when missing or empty.
std::string GetLeaveDateField();
std::string GetServiceDateField();

/// A date column as the employee record means it: nothing when empty or the
/// zero date 30/12/1899 that the desktop products store for "not set".
std::optional<Date> dateOrUnset(const db::Value& value);
/// A "TRUE"/"FALSE" text flag in any case; empty is false.
bool isTrueFlag(const db::Value& value);

} // namespace zorv::leave
