#pragma once

// Internal to the engine: how engine values are read from and written to the
// stored columns.

#include "common/DateTime.h"
#include "data/Dataset.h"
#include "data/db/Value.h"
#include "engine/TimeOfDay.h"

#include <string>
#include <string_view>

namespace zorv::engine::detail {

/// A time column (a TIMESTAMP dated 30/12/1899, one day later past midnight)
/// as a time of day; NULL is 00:00.
TimeOfDay timeOf(const db::Value& value);
/// A time of day as a time column.
db::Value timeValue(TimeOfDay value);
/// A date column (its date part); NULL is the date zero 30/12/1899.
Date dateOf(const db::Value& value);
/// A date as a TIMESTAMP at midnight.
db::Value dateValue(const Date& date);

/// Sets a field only when its value differs, starting the edit when needed;
/// returns whether it changed anything.
bool setIfChanged(data::Dataset& d, std::string_view field, const db::Value& value);
/// The same for a real number (differences below 1e-9 are none).
bool setNumberIfChanged(data::Dataset& d, std::string_view field, double value);

/// The dataset's text field, trimmed; empty when the column is missing.
std::string textOf(const data::Dataset& d, std::string_view field);

} // namespace zorv::engine::detail
