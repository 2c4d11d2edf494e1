/*
 * Turns four 32-bit words of state into floats, integers, points and rotations. InitState spreads
 * a seed over the state; after that the draws go through NextUInt, which advances it, so callers
 * sharing an instance shift each other's sequence.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace orv::engine {

namespace {

// k must stay within 1..31: at 0 the right shift would be by 32, which is undefined.
std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

Random& Random::Shared() {
    static Random shared(0x5EED);
    return shared;
}

// The two outputs mix different values of x and the mixing is one-to-one, so at most one is zero.
// The state therefore never starts as all zeros, from which the generator would return 0 forever.
void Random::InitState(std::uint32_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix64(x);
    std::uint64_t b = SplitMix64(x);
    _state = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
              static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
}

std::uint32_t Random::NextUInt() {
    std::uint32_t result = RotateLeft(_state[1] * 5, 7) * 9;
    // Taken before the xors below change _state[1].
    std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = RotateLeft(_state[3], 11);
    return result;
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The 64-bit subtraction cannot overflow: INT_MIN to INT_MAX gives 4294967295, which still
    // fits the span.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejects the top partial block so every value is equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t draw;
    do {
        draw = NextUInt();
    } while (draw >= limit);
    // For -5..5 the span is 10, so a draw of 23 gives -5 + 3 = -2.
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::insideUnitSphere() {
    while (true) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::onUnitSphere() {
    while (true) {
        Vector3 p = insideUnitSphere();
        float sqr = p.sqrMagnitude();
        // Redraws points within 0.01 of the centre, too short to normalise well.
        if (sqr > 1e-4f) {
            return p / std::sqrt(sqr);
        }
    }
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    float u1 = value();
    float u2 = value() * 2.0f * Mathf::PI;
    float u3 = value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1);
    float b = std::sqrt(u1);
    // The squares sum to (1 - u1) + u1 = 1, so no normalising is needed.
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

}  // namespace orv::engine
