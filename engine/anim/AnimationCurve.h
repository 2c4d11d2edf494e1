#pragma once
// A curve of one float over time: keys sorted by time, each saying how the
// stretch after it runs to the next key (held, straight, or a cubic Hermite
// through the keys' tangents). Before the first key it reads the first
// value, after the last the last; no keys read 0.

#include <vector>

namespace orv::engine {

enum class KeyInterpolation { Constant = 0, Linear = 1, Hermite = 2 };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    // How the stretch from this key to the next runs.
    KeyInterpolation interpolation = KeyInterpolation::Hermite;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Inserts in time order (replacing a key at the same time); returns its index.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }
    float Evaluate(float time) const;
    // The last key's time (0 without keys).
    float Duration() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    // Straight lines between (time, value) pairs.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace orv::engine
