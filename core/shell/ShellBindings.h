#pragma once
// The application shell's classes for the scripts (OrvApp, FPSCounter,
// OrvCore, OrvScheduler).

#include "scripting/bind/Registry.h"

namespace orv {

// One registration function per bound class of the shell.
void BindOrvApp(bind::Registry& registry);
void BindFPSCounter(bind::Registry& registry);
void BindOrvCore(bind::Registry& registry);
void BindOrvScheduler(bind::Registry& registry);

// Adds the shell's bindings to every Lua state built from now on (once).
// They are added at start-up already in every program that links OrvApp,
// which calls this when it awakes (keeping ShellBindings.cpp linked with it).
void AddShellBindings();

}  // namespace orv
