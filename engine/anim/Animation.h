#pragma once
// Legacy clip animation. A clip holds float curves bound to the transforms
// below the animated object (by path of names; "" for the object itself)
// and timed events. An Animation component holds named clip states; a
// playing state's time advances with the scaled frame time times its speed
// and, once past the clip's length, wraps (Loop), holds (ClampForever) or
// stops (Once, after posing its last frame). Every frame the enabled states
// are sampled and mixed by weight into the transforms: with a total weight
// under 1 the rest keeps the transform's own value, above 1 the weights are
// normalised. Events crossed by a state's time are sent, after the frame's
// pose, as messages to the object (functionName, stringParameter), once per
// crossing. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

class SceneObject;
class Transform;

enum class WrapMode { Once = 1, Loop = 2, ClampForever = 8 };

// What a curve moves: component 0..2 (x, y, z; 3 is w of a rotation).
enum class TransformChannel {
    LocalPosition = 0,
    LocalRotation = 1,
    LocalScale = 2,
    LocalEulerAngles = 3
};

struct CurveBinding {
    std::string path;
    TransformChannel channel = TransformChannel::LocalPosition;
    int component = 0;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip : public Object {
    ORV_TYPE(AnimationClip, Object)
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Once)
        : length(length), wrapMode(wrap) {
        SetName(std::move(name));
    }

    // Seconds; grows to the last key of a curve set on it.
    float length = 0.0f;
    WrapMode wrapMode = WrapMode::Once;
    float frameRate = 30.0f;
    // Clips the Animation component plays are legacy clips.
    bool legacy = true;

    // Binds `curve` to the property ("localPosition.x", "localRotation.w",
    // "localScale.z", "localEulerAngles.y", ...) of the transform at
    // `path`, replacing a curve of the same binding; false for an unknown
    // property.
    bool SetCurve(const std::string& path, const std::string& property, AnimationCurve curve);
    void ClearCurves() { _curves.clear(); }
    const std::vector<CurveBinding>& curves() const { return _curves; }

    // Kept in time order.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& events() const { return _events; }

    // Poses the transforms below `root` as the clip stands at `time`.
    void SampleAnimation(SceneObject& root, float time) const;

private:
    std::vector<CurveBinding> _curves;
    std::vector<AnimationEvent> _events;
};

// One clip on one Animation component.
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<AnimationClip> clip);

    const std::string& name() const { return _name; }
    AnimationClip* clip() const { return _clip.get(); }
    float length() const { return _clip ? _clip->length : 0.0f; }

    float time = 0.0f;
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;
    WrapMode wrapMode;

    float normalizedTime() const;
    void SetNormalizedTime(float value);

private:
    friend class Animation;
    // Restarts it from the start at `startWeight`.
    void Begin(float startWeight);
    // Fades the weight towards `target` over `seconds` (at once for 0).
    void FadeTo(float target, float seconds, bool stopWhenFaded);

    std::string _name;
    // Shared: an Instantiated copy of the component plays the same clips.
    std::shared_ptr<AnimationClip> _clip;
    float _targetWeight = 1.0f;
    float _fadeRate = 0.0f;
    bool _stopWhenFaded = false;
    // Events after this clip time are still to come this cycle.
    float _eventsFrom = -1.0f;
    bool _finished = false;
};

class Animation : public Behaviour {
    ORV_TYPE(Animation, Behaviour)
public:
    // Adds a state for the clip under name (or replaces the state of that name).
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    void RemoveClip(const std::string& name);
    // Null when there is no state of that name.
    AnimationState* GetState(const std::string& name);
    const std::vector<AnimationState>& States() const { return _states; }
    int GetClipCount() const { return static_cast<int>(_states.size()); }

    // Plays that state from the start, stopping the others; false when missing.
    bool Play(const std::string& name);
    // Fades that state in to full weight over `fadeLength` seconds while
    // fading out (and then stopping) every other; false when missing.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    // Fades that state's weight towards `targetWeight` over `fadeLength`,
    // starting it when it was not playing; the others are left alone.
    bool Blend(const std::string& name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    // Stops every state and rewinds it.
    void Stop();
    // Stops and rewinds one state.
    void Stop(const std::string& name);
    // Poses the transforms as the states stand now, without advancing.
    void Sample();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

protected:
    void Update() override;

private:
    void Step(AnimationState& state, float seconds, std::vector<AnimationEvent>& fired);
    std::vector<AnimationState> _states;
};

}  // namespace orv::engine
