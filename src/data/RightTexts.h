#pragma once

#include <string_view>

namespace zorv::data {

// The stored texts of login groups and screen rights (tLogin.AGROUP,
// tuserSec.ARIGHTS), compared as the desktop products store them.

/// The group value that limits a user to the own record.
inline constexpr std::string_view kViewSelfOnly = "VIEW SELF ONLY";
/// A screen right that grants nothing.
inline constexpr std::string_view kNoAccess = "No Access";

} // namespace zorv::data
