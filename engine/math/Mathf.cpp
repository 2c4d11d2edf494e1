/*
 * Rounds integers to powers of two, eases numbers and angles towards a target over successive
 * calls, and computes repeatable gradient noise. The smoothing functions all end in the SmoothDamp
 * that takes deltaTime, and the caller's currentVelocity is the only state carried from one call
 * to the next. The noise keeps no table or seed: it hashes the lattice corners around the point
 * and blends their gradients.
 */
#include "engine/math/Mathf.h"

#include <cmath>
#include <cstdint>

#include "engine/Time.h"

namespace orv::engine {

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 1) {
        return 1;
    }
    // Subtracting 1 first keeps exact powers unchanged. The shifts then copy the top bit into
    // every lower one: 5 becomes 4 (100), then 111, and adding 1 gives 8.
    unsigned v = static_cast<unsigned>(value - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 1) {
        return 1;
    }
    int next = NextPowerOfTwo(value);
    int previous = next >> 1;
    // Ties go up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
    return (value - previous) < (next - value) ? previous : next;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // Game Programming Gems 4, ch. 1.10: a critically damped spring solved
    // with a rational approximation of exp(-x).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the target is what caps the speed. The spring then chases the
    // nearer point set below, so originalTarget is kept for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // Leftover velocity would carry the value past the target on the next call.
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime);
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Moves the target to the short way round: from 350 towards 10 it becomes 370, so the result
    // may pass 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace orv::engine

namespace orv::engine {

namespace {

// A gradient direction for a lattice corner, from a hash of its coordinates.
float CornerGradient(int ix, int iy, float dx, float dy) {
    // Unsigned arithmetic lets negative coordinates and overflow wrap in a defined way.
    std::uint32_t h =
        static_cast<std::uint32_t>(ix) * 0x8da6b343u ^ static_cast<std::uint32_t>(iy) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    // Each case is the dot product of (dx, dy) with one of eight directions, four diagonal and
    // four along the axes.
    switch (h & 7u) {
        case 0:
            return dx + dy;
        case 1:
            return dx - dy;
        case 2:
            return -dx + dy;
        case 3:
            return -dx - dy;
        case 4:
            return dx;
        case 5:
            return -dx;
        case 6:
            return dy;
        default:
            return -dy;
    }
}

float Fade(float t) {
    // Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    // Floor, not truncation, keeps offsets in 0..1 below zero too: -0.25 falls in cell -1 with dx
    // 0.75.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float bottom =
        LerpUnclamped(CornerGradient(ix, iy, dx, dy), CornerGradient(ix + 1, iy, dx - 1.0f, dy), u);
    const float top = LerpUnclamped(CornerGradient(ix, iy + 1, dx, dy - 1.0f),
                                    CornerGradient(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f), u);
    // The raw value lies within -1..1.
    return Clamp01(0.5f + 0.5f * LerpUnclamped(bottom, top, v));
}

}  // namespace orv::engine
