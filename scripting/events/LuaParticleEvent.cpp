/*
 * Counts an effect's playing time and calls a script function once it is over. Start settles the
 * length if none is set, Update advances the timer and fires, and SetComplete or Reset arms it
 * again. The completed flag keeps the callback from firing every frame.
 */
#include "scripting/events/LuaParticleEvent.h"

#include <vector>

#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/ObjectStack.h"

namespace orv {

using engine::Animation;
using engine::ParticleSystem;
using engine::SceneObject;

namespace {

// Below the object, depth first in child order; inactive ones too, since an
// effect may switch parts of itself on while it plays.
std::vector<ParticleSystem*> DescendantParticleSystems(const SceneObject& effect) {
    std::vector<ParticleSystem*> systems;
    engine::Transform* transform = effect.GetTransform();
    for (int i = 0; i < transform->ChildCount(); ++i) {
        SceneObject* child = transform->GetChild(i)->GetSceneObject();
        auto below = child->GetComponentsInChildren<ParticleSystem>(true);
        systems.insert(systems.end(), below.begin(), below.end());
    }
    return systems;
}

}  // namespace

LuaParticleEvent::LuaParticleEvent(const LuaParticleEvent& other)
    : ParticleEventHook(other),
      isUseUI(other.isUseUI),
      UnscaledTime(other.UnscaledTime),
      mTotalTime(other.mTotalTime) {}

float LuaParticleEvent::WorkOutTotalTime(const SceneObject& effect, bool isUseUI) {
    if (isUseUI) {
        if (auto* own = effect.GetComponent<ParticleSystem>()) {
            return own->duration;
        }
        auto below = DescendantParticleSystems(effect);
        // An effect without any particle system has no length of its own.
        return below.empty() ? 0.0f : below.front()->duration;
    }
    float total = 0.0f;
    for (ParticleSystem* system : DescendantParticleSystems(effect)) {
        if (system->duration > total) {
            // A single 2 s system gives 2 * 2 + 3.6 = 7.6 s.
            total = system->duration * 2.0f + 3.6f;
        }
    }
    for (Animation* animation : effect.GetComponentsInChildren<Animation>(true)) {
        for (const engine::AnimationState& state : animation->States()) {
            // Clips count with their plain length: after 7.6 s from the particle systems, a 9 s
            // clip makes the total 9, a 5 s clip changes nothing.
            if (state.length() > total) {
                total = state.length();
            }
        }
    }
    return total;
}

void LuaParticleEvent::SetComplete(bind::LuaFunction complete) {
    _complete = std::move(complete);
    _completed = false;
}

void LuaParticleEvent::Execute() {
    CallComplete();
}

void LuaParticleEvent::Reset() {
    _completed = false;
    _paused = false;
    _timer = 0.0f;
}

void LuaParticleEvent::Start() {
    if (mTotalTime == 0.0f) {
        mTotalTime = WorkOutTotalTime(*GetSceneObject(), isUseUI);
    }
}

void LuaParticleEvent::Update() {
    if (_completed || _paused) {
        return;
    }
    const float dt = UnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    _timer += dt * _speed;
    // A length still 0 after Start, as for an effect with nothing to measure, completes on the
    // first update.
    if (_timer >= mTotalTime) {
        _timer = 0.0f;
        // Set before the call, so that a callback which arms a new function through SetComplete is
        // not marked completed again afterwards; the timer is already back at 0 for that next
        // count.
        _completed = true;
        CallComplete();
    }
}

void LuaParticleEvent::OnDisable() {
    // The length in mTotalTime stays, so enabling again does not measure the effect anew.
    _complete.Reset();
    Reset();
}

void LuaParticleEvent::CallComplete() {
    if (_complete) {
        // A copy: the callback may disable this component, which clears it.
        bind::LuaFunction complete = _complete;
        complete.Call(GetSceneObject());
    }
}

}  // namespace orv
