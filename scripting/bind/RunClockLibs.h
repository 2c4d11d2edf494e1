#pragma once
// In a deterministic run, scripts' os.time, os.clock and os.date read the run
// clock instead of the real one, and math.random starts from a fixed seed.

#include "scripting/bind/Lua.h"

namespace orv::bind {

// Does nothing outside a deterministic run. After the standard libraries.
void UseRunClock(lua_State* L);

}  // namespace orv::bind
