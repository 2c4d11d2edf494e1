#pragma once
// Reports to a script when an effect object has finished playing. The
// effect's length is mTotalTime, or, when that is 0, worked out at first
// activation from the particle systems and clip animations below it. Each
// frame the timer advances (game or real time, times the speed factor); when
// it reaches the length the effect is complete and the callback gets the
// effect's scene object, once until re-armed (complete = fn, or Reset).
// Disabling clears the callback and the count. Main thread only.

#include "effects/ParticleEventHook.h"
#include "scripting/bind/LuaRef.h"

namespace orv {

class LuaParticleEvent : public ParticleEventHook {
    ORV_TYPE(LuaParticleEvent, ParticleEventHook)
public:
    LuaParticleEvent() = default;
    // A copy keeps the settings, not the callback or the count.
    LuaParticleEvent(const LuaParticleEvent& other);

    // The effect lives in the UI.
    bool isUseUI = false;
    // Counts real time instead of game time.
    bool UnscaledTime = false;
    // Seconds; 0: worked out at first activation.
    float mTotalTime = 0.0f;

    // Write-only from the scripts (complete = fn); re-arms the callback
    // (clears the completed flag) but keeps the timer.
    void SetComplete(bind::LuaFunction complete);
    // Calls the callback now with the object, leaving the flags alone.
    void Execute();
    void Pause(bool paused) { _paused = paused; }
    // Restarts the count.
    void Reset();
    void UpdateSpeed(float speed) override { _speed = speed; }

    bool Completed() const { return _completed; }
    bool Paused() const { return _paused; }
    float Timer() const { return _timer; }

    // The length the effect gets when mTotalTime is 0 (see the class notes).
    static float WorkOutTotalTime(const engine::SceneObject& effect, bool isUseUI);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void CallComplete();

    bind::LuaFunction _complete;
    bool _completed = false;
    bool _paused = false;
    float _timer = 0.0f;
    float _speed = 1.0f;
};

}  // namespace orv
