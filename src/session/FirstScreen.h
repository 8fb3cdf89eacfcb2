#pragma once

namespace zorv::session {

/// The record screen every sign-in starts on: the employee details screen
/// (its tag in ttagevts; records/ScreenTags.h names it for the pages).
inline constexpr int kFirstScreen = 590;

} // namespace zorv::session
