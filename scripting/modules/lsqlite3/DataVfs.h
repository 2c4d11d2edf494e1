#pragma once
// Keeps the databases scripts open inside the application's data directory:
// relative names resolve there and anything that would land outside it
// (including ATTACH and VACUUM INTO targets) is refused.

#include <optional>
#include <string>

namespace orv::lsqlite3 {

// Name of a SQLite VFS that resolves relative names against the data
// directory and refuses files outside it. Registered on first use.
const char* DataVfsName();

// The absolute path a script's database name stands for, or nullopt (with
// *error set) when it would leave the data directory. ":memory:" and ""
// (a private temporary database) come back unchanged.
std::optional<std::string> ResolveDataPath(const std::string& name, std::string* error);

}  // namespace orv::lsqlite3
