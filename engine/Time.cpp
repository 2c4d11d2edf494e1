/*
 * Holds the frame clock's values and averages frame deltas over a ring of the latest kSmoothFrames
 * samples.
 */
#include "engine/Time.h"

#include <algorithm>

namespace orv::engine {

float Time::time = 0.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::smoothDeltaTime = 0.0f;
float Time::_recentDeltas[Time::kSmoothFrames] = {};
int Time::_recentCount = 0;
int Time::_recentNext = 0;
float Time::realtimeSinceStartup = 0.0f;
float Time::fixedTime = 0.0f;
int Time::frameCount = 0;
float Time::timeScale = 1.0f;
float Time::fixedDeltaTime = 0.02f;
float Time::maximumDeltaTime = 1.0f / 3.0f;

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = 0.0f;
    realtimeSinceStartup = fixedTime = 0.0f;
    frameCount = 0;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    smoothDeltaTime = 0.0f;
    // Old samples stay in the ring, but a count of zero keeps them out of the next average.
    _recentCount = _recentNext = 0;
}

void Time::AddFrameDelta(float delta) {
    _recentDeltas[_recentNext] = delta;
    // With eight slots, index 7 wraps to 0, so the ninth delta replaces the first. Until the ring
    // is full, only the filled slots are averaged.
    _recentNext = (_recentNext + 1) % kSmoothFrames;
    _recentCount = std::min(_recentCount + 1, kSmoothFrames);
    double sum = 0.0;
    for (int i = 0; i < _recentCount; ++i) {
        sum += _recentDeltas[i];
    }
    smoothDeltaTime = static_cast<float>(sum / _recentCount);
}

}  // namespace orv::engine
