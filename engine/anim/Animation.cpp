/*
 * Plays clips in a fixed order each frame: Update advances the enabled states through Step, which
 * moves the time, gathers the events passed and fades the weight; Sample then mixes the states
 * into one pose; finished states are switched off; the gathered events go out last. Play,
 * CrossFade, Blend and Stop only set fields on the states, so the transforms change at the next
 * Sample. A clip keeps one curve per binding and its events sorted by time, so Step gathers them
 * in order without sorting.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/anim/PoseMixer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

struct PropertyName {
    const char* name;
    TransformChannel channel;
};

constexpr PropertyName kProperties[] = {
    {"localPosition", TransformChannel::LocalPosition},
    {"localRotation", TransformChannel::LocalRotation},
    {"localScale", TransformChannel::LocalScale},
    {"localEulerAngles", TransformChannel::LocalEulerAngles},
};

// Events with from < time <= to, in time order.
void Collect(const AnimationClip& clip, float from, float to, std::vector<AnimationEvent>& out) {
    for (const AnimationEvent& event : clip.events()) {
        // Open at the start and closed at the end, so the ranges of consecutive frames meet
        // without overlap: an event at 0.5 is in (0.4, 0.5] but not in (0.5, 0.6].
        if (event.time > from && event.time <= to) {
            out.push_back(event);
        }
    }
}

}  // namespace

bool AnimationClip::SetCurve(const std::string& path, const std::string& property,
                             AnimationCurve curve) {
    const std::size_t dot = property.rfind('.');
    // Exactly one character must follow the last dot: in "localPosition.x" the dot is at 13 and
    // the size is 15.
    if (dot == std::string::npos || dot + 2 != property.size()) {
        return false;
    }
    const std::string base = property.substr(0, dot);
    const auto named = std::find_if(std::begin(kProperties), std::end(kProperties),
                                    [&](const PropertyName& p) { return base == p.name; });
    // For any other letter find gives npos, which becomes -1 as an int and is refused below. The w
    // component, 3, is accepted for localRotation alone.
    const int component = std::string("xyzw").find(property.back());
    if (named == std::end(kProperties) || component < 0 ||
        (component == 3 && named->channel != TransformChannel::LocalRotation)) {
        return false;
    }
    // Has to read the duration before the curve is moved into the binding. The length only grows
    // here: replacing a 2 s curve with a 1 s one leaves it at 2.
    length = std::max(length, curve.Duration());
    CurveBinding binding{path, named->channel, component, std::move(curve)};
    const auto same = std::find_if(_curves.begin(), _curves.end(), [&](const CurveBinding& b) {
        return b.path == path && b.channel == binding.channel && b.component == component;
    });
    if (same != _curves.end()) {
        *same = std::move(binding);
    } else {
        _curves.push_back(std::move(binding));
    }
    return true;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // upper_bound places a new event after those of equal time, so events at the same time are
    // sent in the order they were added.
    const auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

void AnimationClip::SampleAnimation(SceneObject& root, float time) const {
    if (Transform* transform = root.GetTransform()) {
        PoseMixer mixer;
        mixer.Add(*this, *transform, time, 1.0f);
        mixer.Apply();
    }
}

// wrapMode is declared before _clip, so it is initialised while the clip parameter still holds its
// pointer. It is a copy: changing the clip's wrapMode later does not reach this state.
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
    // After a jump, events at or before the new time count as passed. At time 0 the mark goes to
    // -1 instead, so that an event at exactly 0 still falls inside the next range.
    _eventsFrom = time > 0.0f ? time : -1.0f;
}

// Clears what an earlier run left behind, including a pending fade or stop, but keeps speed and
// wrapMode as the caller set them.
void AnimationState::Begin(float startWeight) {
    enabled = true;
    time = 0.0f;
    weight = startWeight;
    _targetWeight = startWeight;
    _fadeRate = 0.0f;
    _stopWhenFaded = false;
    _eventsFrom = -1.0f;
    _finished = false;
}

void AnimationState::FadeTo(float target, float seconds, bool stopWhenFaded) {
    _targetWeight = target;
    _stopWhenFaded = stopWhenFaded;
    if (seconds > 0.0f) {
        // The rate is that of a full change of 1, whatever the distance: with 0.5 seconds it is 2
        // per second, so going from weight 0.5 to 1 takes 0.25 s.
        _fadeRate = 1.0f / seconds;
    } else {
        weight = target;
        _fadeRate = 0.0f;
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    // Removing first keeps names unique, which GetState relies on by returning the first match.
    // Adding or removing can move the states in the vector, so pointers from an earlier GetState
    // must not be kept across either call.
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
    // Comes after the lookup, so an unknown name leaves the current states playing, and before
    // Begin, because Stop disables the target as well.
    Stop();
    state->Begin(1.0f);
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
    AnimationState* target = GetState(name);
    if (!target) {
        return false;
    }
    for (AnimationState& state : _states) {
        if (&state != target && state.enabled) {
            state.FadeTo(0.0f, fadeLength, true);
        }
    }
    // A target that is already playing keeps its time and weight and fades on from there. If it
    // was itself fading out, the FadeTo below also cancels its pending stop.
    if (!target->enabled) {
        target->Begin(0.0f);
    }
    target->FadeTo(1.0f, fadeLength, false);
    return true;
}

bool Animation::Blend(const std::string& name, float targetWeight, float fadeLength) {
    AnimationState* state = GetState(name);
    if (!state) {
        return false;
    }
    if (!state->enabled) {
        state->Begin(0.0f);
    }
    state->FadeTo(targetWeight, fadeLength, false);
    return true;
}

void Animation::Stop() {
    for (AnimationState& state : _states) {
        state.enabled = false;
        state.time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* state = GetState(name)) {
        state->enabled = false;
        state->time = 0.0f;
    }
}

void Animation::Sample() {
    Transform* root = GetTransform();
    if (!root) {
        return;
    }
    PoseMixer mixer;
    for (const AnimationState& state : _states) {
        if (state.enabled && state.weight > 0.0f && state.clip()) {
            // The time is a public field and may be set past the end, so it is capped at the
            // length. States with no weight or no clip add nothing to the mix.
            mixer.Add(*state.clip(), *root, std::min(state.time, state.length()), state.weight);
        }
    }
    mixer.Apply();
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(_states.begin(), _states.end(),
                       [&](const AnimationState& s) { return s.name() == name && s.enabled; });
}

bool Animation::isPlaying() const {
    return std::any_of(_states.begin(), _states.end(),
                       [](const AnimationState& s) { return s.enabled; });
}

// Advances one state by a frame. Events are gathered only when time runs forward; the weight fade
// follows the frame time and ignores the state's speed.
void Animation::Step(AnimationState& state, float seconds, std::vector<AnimationEvent>& fired) {
    const float len = state.length();
    const AnimationClip* clip = state.clip();
    float t = state.time + seconds * state.speed;
    const bool forward = seconds * state.speed > 0.0f;
    if (t >= len) {
        if (state.wrapMode == WrapMode::Loop && len > 0.0f) {
            // At most one whole cycle of events per frame, however long it was.
            if (clip && forward) {
                Collect(*clip, state._eventsFrom, len, fired);
            }
            // With length 1, time 0.9 and a step of 0.3, the tail (0.9, 1] was gathered above, t
            // wraps to 0.2, and the mark of -1 makes the gathering below cover the new cycle from
            // its start, including an event at 0.
            t = std::fmod(t, len);
            state._eventsFrom = -1.0f;
        } else {
            // A Loop state of zero length also ends up here, as fmod by 0 has no usable result,
            // and finishes like Once. ClampForever stays enabled at the end, where its next range
            // (len, len] is empty, so the last event is not sent again.
            t = len;
            state._finished = state.wrapMode != WrapMode::ClampForever;
        }
    }
    if (clip && forward) {
        Collect(*clip, state._eventsFrom, t, fired);
    }
    // The mark does not move back when time does, so a stretch replayed after running backwards
    // does not send its events twice in one cycle.
    state._eventsFrom = std::max(state._eventsFrom, t);
    state.time = t;

    if (state._fadeRate > 0.0f) {
        const float step = state._fadeRate * Time::deltaTime;
        // min and max stop exactly on the target, which makes the equality test below reliable:
        // weight 0.9 with a step of 0.2 towards 1 gives 1, not 1.1.
        state.weight = state.weight < state._targetWeight
                           ? std::min(state._targetWeight, state.weight + step)
                           : std::max(state._targetWeight, state.weight - step);
        if (state.weight == state._targetWeight) {
            state._fadeRate = 0.0f;
        }
    }
    // Stands outside the fade block so that a fade of 0 seconds, which sets the weight at once and
    // leaves no rate, still stops the state.
    if (state._stopWhenFaded && state.weight <= 0.0f) {
        state._finished = true;
    }
}

void Animation::Update() {
    // Holds copies of the events, so sending them does not depend on the clips or states still
    // being there.
    std::vector<AnimationEvent> fired;
    for (AnimationState& state : _states) {
        if (state.enabled) {
            Step(state, Time::deltaTime, fired);
        }
    }
    Sample();
    // Must follow Sample, which skips disabled states: switching off inside Step would lose the
    // final pose of a Once clip.
    for (AnimationState& state : _states) {
        if (state._finished) {
            state.enabled = false;
            state.time = 0.0f;
            state._finished = false;
        }
    }
    // Last: a handler may change or remove the states.
    if (SceneObject* object = GetSceneObject()) {
        for (const AnimationEvent& event : fired) {
            object->SendMessage(event.functionName, event.stringParameter);
        }
    }
}

}  // namespace orv::engine
