#pragma once
// The application shell's classes for the scripts (OrvApp, OrvCore).

namespace orv {

// Adds the shell's bindings to every Lua state built from now on (once).
void AddShellBindings();

}  // namespace orv
