#pragma once

#include <filesystem>
#include <string>

namespace zorv::test {

/// The login the program attaches with by default: the owner of every
/// database made from the schema, so it has every right in embedded mode.
inline constexpr const char* kSchemaOwner = "zorvuzer";
inline constexpr const char* kSchemaOwnerPassword = "mipdrak";

/// Copies to `to` (replacing it) a fresh database of a schema kind ("global",
/// "employee", … : db/schema/<kind>.sql), owned by kSchemaOwner, with
/// asynchronous writes. Each kind is built once per build and kept in the
/// build folder under a name made from its schema text, so a changed schema
/// is built again and test processes running side by side share the result.
/// Safe to call from several threads and processes at once.
void copySchemaDatabase(const std::string& kind, const std::filesystem::path& to);

} // namespace zorv::test
