#pragma once
// The per-frame looper: a component next to the Lua host that raises the
// scripts' frame events by calling the script globals
//   Update(deltaTime, unscaledDeltaTime)   every frame,
//   LateUpdate()                           every frame after all updates,
//   FixedUpdate(fixedDeltaTime)            at each physics step.
// A missing global is skipped. The binding base script defines them to raise
// UpdateBeat, LateUpdateBeat and FixedUpdateBeat, which scripts subscribe to.

#include <memory>

#include "engine/scene/Behaviour.h"
#include "scripting/bind/LuaState.h"

namespace orv {

class LuaLooper : public engine::Behaviour {
    ORV_TYPE(LuaLooper, engine::Behaviour)
public:
    LuaLooper() = default;
    // A copy does not run until it is given a state.
    LuaLooper(const LuaLooper& other) : Behaviour(other) {}

    // Starts raising the events into the state (until it is disposed).
    void RunWith(const bind::LuaState& state) { _state = state.Core(); }
    void Stop() { _state.reset(); }
    bool IsRunning() const {
        auto core = _state.lock();
        return core && !core->Closing();
    }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { Stop(); }

private:
    std::weak_ptr<bind::StateCore> _state;
};

}  // namespace orv
