#pragma once
// The application shell's classes for the scripts (OrvApp, OrvCore).

namespace orv {

// Adds the shell's bindings to every Lua state built from now on (once).
// They are added at start-up already in every program that links OrvApp,
// which calls this when it awakes (keeping this file linked with it).
void AddShellBindings();

}  // namespace orv
