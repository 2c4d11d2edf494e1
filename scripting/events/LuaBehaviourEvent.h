#pragma once
// Forwards its object's life-cycle events to a script table: on each event
// it calls the table's function of that name with the table itself, in a
// protected call; a missing table or function is skipped silently.
//   enabled "onEnable", first activation "start", every frame "update",
//   after all updates "lateUpdate", disabled "onDisable", destroyed
//   "onDestroy" (after which the table is released).
// The per-frame hooks are looked up in Lua, inside the protected call, as
// Lua itself would (own field, then the classes' __index): "lateUpdate" is
// looked for right after "update" has run, while the table is in the cache,
// and a component whose table has none leaves the late list until it has
// one. A hook the table or its class gets later is called from the next look
// on (a "lateUpdate" added outside this object's "update": from the next
// frame).

#include "engine/scene/Behaviour.h"
#include "scripting/bind/LuaRef.h"

namespace orv {

class LuaBehaviourEvent : public engine::Behaviour {
    ORV_TYPE(LuaBehaviourEvent, engine::Behaviour)
public:
    LuaBehaviourEvent() = default;
    // A copy starts with the table only: its hooks are looked up afresh.
    LuaBehaviourEvent(const LuaBehaviourEvent& other)
        : engine::Behaviour(other), luaTable(other.luaTable) {}

    bind::LuaTable luaTable;

protected:
    void OnEnable() override { luaTable.CallMethod("onEnable"); }
    void Start() override { luaTable.CallMethod("start"); }
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override { luaTable.CallMethod("onDisable"); }
    void OnDestroy() override {
        luaTable.CallMethod("onDestroy");
        luaTable.Reset();
    }

private:
    // A per-frame hook and its state's caller (HookCallerRef).
    struct Hook {
        const char* name;
        const char* next;
        unsigned long long state = 0;  // StateCore::Id of the caller
        int caller = LUA_NOREF;
    };
    // Calls the hook; with next, returns whether the table has that one.
    bool CallHook(Hook& hook);

    Hook _update{"update", "lateUpdate"};
    Hook _lateUpdate{"lateUpdate", nullptr};
    // Whether the last "update" found a "lateUpdate" (the late list has the
    // component only then).
    bool _lateUpdateWanted = true;
};

}  // namespace orv
