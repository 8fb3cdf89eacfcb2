#pragma once

#include "common/Text.h"

#include <string_view>

namespace zorv::data {

// The stored texts of login groups, screen rights and table and field rights
// (tLogin.AGROUP, tuserSec.ARIGHTS, tSecTbl.ARIGHTS, tSecFld.ARIGHTS),
// spelled as the desktop products store them. Compare them as each reader
// documents (most ignore case and surrounding blanks).

/// The group value that limits a user to the own record.
inline constexpr std::string_view kViewSelfOnly = "VIEW SELF ONLY";

// Screen rights (tuserSec.ARIGHTS, [Access] defaults).

/// A screen right that grants everything.
inline constexpr std::string_view kFullAccess = "Full Access";
/// True when group (tLogin.AGROUP, any case) limits the user to the own record.
inline bool isViewSelfOnlyGroup(std::string_view group) { return toUpper(group) == kViewSelfOnly; }

/// A screen right that grants nothing.
inline constexpr std::string_view kNoAccess = "No Access";

// Rights shared by screens, tables and fields.

/// Shown, not changed.
inline constexpr std::string_view kReadOnly = "Read Only";
/// New rows may be added, existing ones not changed.
inline constexpr std::string_view kDataEntry = "Data Entry";

// Table and field rights (tSecTbl, tSecFld).

/// A table right that grants everything; also the right of a table without a row.
inline constexpr std::string_view kTableFull = "Full";
/// Existing rows may be changed, none added or deleted.
inline constexpr std::string_view kTableUpdateOnly = "Update Only";
/// A table or field right that hides it.
inline constexpr std::string_view kTableNone = "None";
/// The table right when more than one row names the table.
inline constexpr std::string_view kTableUnknown = "UnKnown";

} // namespace zorv::data
