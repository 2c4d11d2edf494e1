/*
 * Exposes the Lua host and its frame-event component to scripts. Instance is read again on each
 * access, so scripts see the host's current value, including nil during shutdown.
 */
#include "scripting/LuaLooper.h"
#include "scripting/LuaManager.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLuaManager(bind::Registry& registry) {
    // Registered without members, so scripts get the type but nothing to call on it.
    registry.Class<LuaLooper>("LuaLooper", "Raises the scripts' frame events.");
    registry.Class<LuaManager>("LuaManager", "The Lua host.")
        .StaticReadOnly(
            "Instance", [] { return LuaManager::Instance; }, "The host, or nil during shutdown.")
        .Method("LuaGC", &LuaManager::LuaGC, "Runs a full collection cycle.")
        .Method("OnScreenResize", &LuaManager::OnScreenResize,
                "Calls OnScreenResize with the size change.")
        .Method("RefreshDelegateMap", &LuaManager::RefreshDelegateMap,
                "Refreshes the script functions bound to framework delegates.");
}

}  // namespace orv
