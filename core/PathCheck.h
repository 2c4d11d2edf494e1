#pragma once
// The check for resource paths that come from outside (index entries,
// lazy-download records, names from the server) before the framework writes
// or deletes the file they name under one of its roots.
//
// FileUtils itself does not use it: scripts name their own files there.

#include <string_view>

namespace orv {

// True when `path` is relative and stays inside any root it is appended to:
// not empty, not absolute ("/x", "\x", "C:x"), no ".." component (with "/" or
// "\" as separator) and no NUL byte. Otherwise logs one error line under
// `tag` naming the path and the reason, and returns false.
bool IsSafeRelativePath(std::string_view path, std::string_view tag);

}  // namespace orv
