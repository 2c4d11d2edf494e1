#pragma once
// The clock that scripts and log lines see. Normally the system clock; in a
// deterministic run (orv run --fixed-dt) a virtual one that starts at a fixed
// instant and moves only with frame time, so that two runs of the same
// package print and draw the same. Class-wide, set once before the first
// frame; Now() may be read from any thread.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace orv::engine {

class RunClock {
public:
    using Clock = std::chrono::system_clock;

    // The virtual clock's start: 2026-01-01 00:00:00 UTC.
    static constexpr std::int64_t kEpochSeconds = 1767225600;
    // The random seed scripts start with in a deterministic run.
    static constexpr std::uint32_t kRandomSeed = 20260101;

    // Every frame then lasts frameDelta seconds (above 0), unpaced.
    static void MakeDeterministic(float frameDelta);
    static bool Deterministic() { return _deterministic.load(std::memory_order_relaxed); }
    // The fixed frame delta; 0 outside a deterministic run.
    static float FrameDelta() { return _frameDelta; }

    static Clock::time_point Now();
    // The virtual clock follows the player's unscaled time (player only).
    static void SetElapsed(double unscaledSeconds);

private:
    static inline std::atomic<bool> _deterministic{false};
    static inline std::atomic<std::int64_t> _elapsedMicros{0};
    static inline float _frameDelta = 0.0f;
};

}  // namespace orv::engine
