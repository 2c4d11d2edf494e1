/*
 * Runs a Lua table's update hooks from the engine's frame calls. Update calls its hook and learns
 * from the result whether a late update is wanted, then tells the engine only when that answer
 * changes. Both frame calls share CallHook, which works on a per-hook cached caller.
 */
#include "scripting/events/LuaBehaviourEvent.h"

namespace orv {

// Returns whether the next hook is wanted. No live Lua state or no stack room gives false; a
// script error is reported and gives true, so one failing update does not switch the late update
// off.
bool LuaBehaviourEvent::CallHook(Hook& hook) {
    bind::StateCore* core = luaTable.LiveCore();
    if (!core) {
        return false;
    }
    // A registry reference is valid only in the state that made it, so the caller is fetched anew
    // when the state's id differs from the cached one.
    if (hook.state != core->Id()) {
        hook.state = core->Id();
        hook.caller = core->HookCallerRef(hook.name, hook.next);
    }
    bind::StateCore::Entry entry(core);
    lua_State* L = core->L();
    const int top = lua_gettop(L);
    // Three values are pushed below: handler, caller and table. This leaves one slot to spare.
    if (!lua_checkstack(L, 4)) {
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->TracebackRef());
    lua_rawgeti(L, LUA_REGISTRYINDEX, hook.caller);
    luaTable.PushInto(L);
    bool hasNext = true;
    // The traceback function was pushed first and so sits at top + 1, where lua_pcall expects its
    // error handler; pushing anything before it would break that index.
    if (lua_pcall(L, 1, 1, top + 1) == 0) {
        hasNext = lua_toboolean(L, -1) != 0;
    } else {
        bind::ReportFailedCall(*core, L);
    }
    // Drops the handler together with the result or error message, so the stack is as it was on
    // entry.
    lua_settop(L, top);
    return hasNext;
}

void LuaBehaviourEvent::Update() {
    const bool hasLateUpdate = CallHook(_update);
    // Comparing first avoids telling the engine the same thing every frame.
    if (hasLateUpdate != _lateUpdateWanted) {
        _lateUpdateWanted = hasLateUpdate;
        SetLateUpdateWanted(hasLateUpdate);
    }
}

void LuaBehaviourEvent::LateUpdate() {
    CallHook(_lateUpdate);
}

}  // namespace orv
