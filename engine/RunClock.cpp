/*
 * Now returns the system clock or, once MakeDeterministic has run, a fixed start plus the
 * microseconds SetElapsed last stored.
 */
#include "engine/RunClock.h"

namespace orv::engine {

void RunClock::MakeDeterministic(float frameDelta) {
    _frameDelta = frameDelta;
    _elapsedMicros = 0;
    _deterministic = true;
}

RunClock::Clock::time_point RunClock::Now() {
    if (!Deterministic()) {
        return Clock::now();
    }
    const auto elapsed = std::chrono::microseconds(_elapsedMicros.load(std::memory_order_relaxed));
    return Clock::from_time_t(kEpochSeconds) + std::chrono::duration_cast<Clock::duration>(elapsed);
}

void RunClock::SetElapsed(double unscaledSeconds) {
    // Whole microseconds, the rest cut off: 0.0166667 s is stored as 16666.
    _elapsedMicros.store(static_cast<std::int64_t>(unscaledSeconds * 1e6),
                         std::memory_order_relaxed);
}

}  // namespace orv::engine
