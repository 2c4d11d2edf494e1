#pragma once
// A seeded random source: the same seed gives the same sequence on every
// machine and build (xoshiro128** over a fixed seeding, no library
// distributions). Not for anything secret.

#include <array>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

class Random {
public:
    // The generator's whole state, to save and restore a sequence.
    using State = std::array<std::uint32_t, 4>;

    explicit Random(std::uint32_t seed = 0) { InitState(seed); }

    // The engine's class-wide source (what components draw from). Main
    // thread only; tests seed it with InitState.
    static Random& Shared();

    void InitState(std::uint32_t seed);
    State state() const { return _state; }
    void SetState(const State& state) { _state = state; }

    // The next raw 32 bits.
    std::uint32_t NextUInt();
    // 0..1, both ends included.
    float value();
    // min..max, both ends included (either order).
    float Range(float min, float max);
    // min up to but excluding max; min when max <= min.
    int Range(int min, int max);
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    // Uniformly distributed over all rotations.
    Quaternion rotation();

private:
    State _state{};
};

}  // namespace orv::engine
