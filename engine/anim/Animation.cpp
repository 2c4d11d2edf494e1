#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace orv::engine {

AnimationState::AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
    : wrapMode(clip ? clip->wrapMode : WrapMode::Once),
      _name(std::move(name)),
      _clip(std::move(clip)) {}

float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? time / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) {
    time = value * length();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    RemoveClip(name);
    _states.emplace_back(name, std::move(clip));
}

void Animation::RemoveClip(const std::string& name) {
    std::erase_if(_states, [&](const AnimationState& s) { return s.name() == name; });
}

AnimationState* Animation::GetState(const std::string& name) {
    auto it = std::find_if(_states.begin(), _states.end(),
                           [&](const AnimationState& s) { return s.name() == name; });
    return it == _states.end() ? nullptr : &*it;
}

bool Animation::Play(const std::string& name) {
    AnimationState* state = GetState(name);
    if (!state) {
        return false;
    }
    Stop();
    state->enabled = true;
    state->weight = 1.0f;
    return true;
}

void Animation::Stop() {
    for (AnimationState& state : _states) {
        state.enabled = false;
        state.time = 0.0f;
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(_states.begin(), _states.end(),
                       [&](const AnimationState& s) { return s.name() == name && s.enabled; });
}

bool Animation::isPlaying() const {
    return std::any_of(_states.begin(), _states.end(),
                       [](const AnimationState& s) { return s.enabled; });
}

void Animation::Update() {
    for (AnimationState& state : _states) {
        if (!state.enabled) {
            continue;
        }
        state.time += Time::deltaTime * state.speed;
        const float len = state.length();
        if (state.time < len) {
            continue;
        }
        switch (state.wrapMode) {
            case WrapMode::Loop:
                state.time = len > 0.0f ? std::fmod(state.time, len) : 0.0f;
                break;
            case WrapMode::ClampForever:
                state.time = len;
                break;
            case WrapMode::Once:
                state.enabled = false;
                state.time = 0.0f;
                break;
        }
    }
}

}  // namespace orv::engine
