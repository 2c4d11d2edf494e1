#pragma once
// The describer of engine::ScriptCallSite for Lua stacks.

namespace orv::bind {

// Installs it (idempotent).
void InstallCallSiteTrace();

}  // namespace orv::bind
