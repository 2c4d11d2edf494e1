#pragma once
// Legacy clip animation: an Animation component holds named clip states; a
// playing state's time advances with the scaled frame time times its speed
// and, once past the clip's length, wraps (Loop), holds (ClampForever) or
// stops (Once). Clips carry only their length; no curves are sampled.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace orv::engine {

enum class WrapMode { Once = 1, Loop = 2, ClampForever = 8 };

class AnimationClip : public Object {
    ORV_TYPE(AnimationClip, Object)
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Once)
        : length(length), wrapMode(wrap) {
        SetName(std::move(name));
    }

    float length = 0.0f;
    WrapMode wrapMode = WrapMode::Once;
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
    std::string _name;
    // Shared: an Instantiated copy of the component plays the same clips.
    std::shared_ptr<AnimationClip> _clip;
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
    // Stops every state and rewinds it.
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

protected:
    void Update() override;

private:
    std::vector<AnimationState> _states;
};

}  // namespace orv::engine
