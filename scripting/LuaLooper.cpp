/*
 * Forwards the engine's frame callbacks to script globals. Each callback locks the weak state
 * reference for the length of its call, so the core stays alive while scripts run, and does
 * nothing once it is closing or gone.
 */
#include "scripting/LuaLooper.h"

#include "engine/Time.h"
#include "scripting/bind/Call.h"

namespace orv {

void LuaLooper::Update() {
    if (auto core = _state.lock(); core && !core->Closing()) {
        bind::CallGlobal(core->L(), "Update", engine::Time::deltaTime,
                         engine::Time::unscaledDeltaTime);
    }
}

void LuaLooper::LateUpdate() {
    if (auto core = _state.lock(); core && !core->Closing()) {
        bind::CallGlobal(core->L(), "LateUpdate");
    }
}

void LuaLooper::FixedUpdate() {
    if (auto core = _state.lock(); core && !core->Closing()) {
        bind::CallGlobal(core->L(), "FixedUpdate", engine::Time::fixedDeltaTime);
    }
}

}  // namespace orv
