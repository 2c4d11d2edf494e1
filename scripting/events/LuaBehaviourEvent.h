#pragma once
// Forwards its object's life-cycle events to a script table: on each event
// it calls the table's function of that name with the table itself, in a
// protected call; a missing table or function is skipped silently.
//   enabled "onEnable", first activation "start", every frame "update",
//   after all updates "lateUpdate", disabled "onDisable", destroyed
//   "onDestroy" (after which the table is released).

#include "engine/scene/Behaviour.h"
#include "scripting/bind/LuaRef.h"

namespace orv {

class LuaBehaviourEvent : public engine::Behaviour {
    ORV_TYPE(LuaBehaviourEvent, engine::Behaviour)
public:
    LuaBehaviourEvent() = default;
    LuaBehaviourEvent(const LuaBehaviourEvent& other) = default;

    bind::LuaTable luaTable;

protected:
    void OnEnable() override { luaTable.CallMethod("onEnable"); }
    void Start() override { luaTable.CallMethod("start"); }
    void Update() override { luaTable.CallMethod("update"); }
    void LateUpdate() override { luaTable.CallMethod("lateUpdate"); }
    void OnDisable() override { luaTable.CallMethod("onDisable"); }
    void OnDestroy() override {
        luaTable.CallMethod("onDestroy");
        luaTable.Reset();
    }
};

}  // namespace orv
