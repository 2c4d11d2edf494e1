#pragma once
// What a fresh state gets before any game script runs: the platform flags
// and switches, print into the engine console, the default error hooks, and
// the names of the binding layer's own script modules.

#include "engine/Application.h"
#include "scripting/bind/Lua.h"

namespace orv {

// The six platform flags ("ORV_EDITOR", "ORV_EDITOR_WIN", "ORV_EDITOR_OSX",
// "ORV_STANDALONE", "ORV_IOS", "ORV_ANDROID") for the platform, then
// "ORV_DEBUG" false, "ORV_BUNDLE" false, "IS_CLIENT" true, "ORV_TEST" false.
void SetLaunchGlobals(lua_State* L, engine::RuntimePlatform platform);
// print(...) writes one engine console line (arguments joined by tabs).
void InstallConsolePrint(lua_State* L);

inline constexpr const char* kDefaultErrorHook = R"lua(
function __G__TRACKBACK_ERROR__(prefix, message, stackTrace)
  print("----------------------------------------")
  print(tostring(prefix) .. tostring(message) .. "\n" .. tostring(stackTrace) .. "\n")
end
)lua";

inline constexpr const char* kDefaultCrashHook = R"lua(
function __G__TRACKBACK_CRASH__(path, stackTrace)
  print("----------------------------------------")
  print("CRASH: " .. tostring(path) .. "\n" .. tostring(stackTrace) .. "\n")
end
)lua";

// Shipped from lua/ into every package's script folder.
inline constexpr const char* kBaseScriptModule = "orv/base";
inline constexpr const char* kProfilerModule = "orv.profiler";

}  // namespace orv
