/*
 * Stores keys in strictly ascending time and reads the value between them. Every key enters
 * through AddKey, which keeps that order and allows one key per time; Evaluate depends on both for
 * its binary search and for dividing by the gap between two keys.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace orv::engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& key : keys) {
        AddKey(key);
    }
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = _keys.insert(at, key);
    }
    return static_cast<int>(at - _keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    // Written as a negated comparison so that a NaN time also returns the first value instead of
    // reaching the search.
    if (!(time > _keys.front().time)) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    // Finds the first key after time. The two checks above guarantee that it exists and has a key
    // before it, so next - 1 is valid.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    switch (a.interpolation) {
        case KeyInterpolation::Constant:
            return a.value;
        case KeyInterpolation::Linear:
            return a.value + (b.value - a.value) * s;
        case KeyInterpolation::Hermite:
            break;
    }
    // Tangents are slopes per second while s runs from 0 to 1, so each is multiplied by span to
    // match.
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // With equal times the slope is 0, and the second key replaces the first, leaving a single key
    // of valueEnd.
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0;
    return AnimationCurve({{timeStart, valueStart, slope, slope, KeyInterpolation::Linear},
                           {timeEnd, valueEnd, slope, slope, KeyInterpolation::Linear}});
}

}  // namespace orv::engine
