#pragma once
// Forwards named events of animation clips to a script callback: a clip
// event whose function is "AnimationEvent" reaches it with the event's
// string parameter.

#include <string>

#include "engine/scene/Behaviour.h"
#include "scripting/bind/LuaRef.h"

namespace orv {

class LuaAnimationEvent : public engine::Behaviour {
    ORV_TYPE(LuaAnimationEvent, engine::Behaviour)
public:
    LuaAnimationEvent() = default;
    LuaAnimationEvent(const LuaAnimationEvent& other) = default;

    // Write-only from the scripts (callback = fn).
    void SetCallback(bind::LuaFunction callback) { _callback = std::move(callback); }
    // Called by the clips' events: calls the callback with the name, if set.
    void AnimationEvent(const std::string& name) {
        if (_callback) {
            _callback.Call(name);
        }
    }

protected:
    void OnDestroy() override { _callback.Reset(); }
    bool OnMessage(std::string_view method, const std::string& argument) override {
        if (method != "AnimationEvent") {
            return false;
        }
        AnimationEvent(argument);
        return true;
    }

private:
    bind::LuaFunction _callback;
};

}  // namespace orv
