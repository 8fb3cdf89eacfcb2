#pragma once

// The one condition by which the engine and the leave code find an
// employee's rows: staff numbers compare upper-cased on both sides, as the
// desktop products compare them, so rows stored as "ab12" and as "AB12" are
// the same employee's. Expression indexes on upper(STAFFNO) of the tables
// read on every page serve the condition (SchemaCorrections creates them in
// older databases); the condition keeps exactly that form.

#include "common/Text.h"

#include <string>
#include <string_view>

namespace zorv::data {

/// The placeholder a statement writes where the staff-number condition goes.
inline constexpr std::string_view kStaffPlaceholder = "{staff}";

/// sql with every "{staff}" replaced by upper(STAFFNO) = upper(param);
/// param is "?" for a positional parameter or ":Name" for a dataset's.
inline std::string withStaffMatch(std::string_view sql, std::string_view param = "?")
{
    return replaceAll(sql, kStaffPlaceholder, "upper(STAFFNO) = upper(" + std::string(param) + ")");
}

} // namespace zorv::data
