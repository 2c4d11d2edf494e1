#pragma once
// Tweens: a value moved from `from` to `to` over `duration` seconds after
// `delay`, once, looping or back and forth. PlayForward and PlayReverse
// (re)start it; ResetToBeginning puts it back at its start without playing.
// onStart runs when the delay has passed, onFinished when a once-tween
// ends (which then disables it). TweenPosition, TweenScale and TweenAlpha
// move the object's local position, local scale and its widget's (or
// panel's) alpha.

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "toolkit/EventList.h"

namespace orv::toolkit {

enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };

class UITweener : public engine::Behaviour {
    ORV_TYPE(UITweener, engine::Behaviour)
public:
    TweenStyle style = TweenStyle::Once;
    float delay = 0.0f;
    float duration = 1.0f;
    bool ignoreTimeScale = true;
    EventList onStart;
    EventList onFinished;

    float tweenFactor() const { return _factor; }
    bool forward() const { return _amountPerSecond >= 0; }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void ResetToBeginning();
    // Applies the value at a factor 0..1.
    void Sample(float factor, bool finished);

protected:
    virtual void OnUpdate(float factor, bool finished) = 0;
    void Start() override;
    void Update() override;

private:
    float AmountPerSecond() const { return duration > 0 ? 1.0f / duration : 1000.0f; }

    float _factor = 0.0f;
    float _amountPerSecond = 0.0f;
    float _delayLeft = 0.0f;
    bool _started = false;
};

class TweenPosition : public UITweener {
    ORV_TYPE(TweenPosition, UITweener)
public:
    engine::Vector3 from;
    engine::Vector3 to;

protected:
    void OnUpdate(float factor, bool finished) override;
};

class TweenScale : public UITweener {
    ORV_TYPE(TweenScale, UITweener)
public:
    engine::Vector3 from{1, 1, 1};
    engine::Vector3 to{1, 1, 1};

protected:
    void OnUpdate(float factor, bool finished) override;
};

class TweenAlpha : public UITweener {
    ORV_TYPE(TweenAlpha, UITweener)
public:
    float from = 1.0f;
    float to = 1.0f;

protected:
    void OnUpdate(float factor, bool finished) override;
};

}  // namespace orv::toolkit
