#pragma once
// Local-time texts and day stamps of the log.

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/RunClock.h"

namespace orv {

class LogTime {
public:
    using Clock = std::chrono::system_clock;

    // Local time as "HH:mm:ss.ffff" (hours 00..23, four digits of the second's
    // fraction), e.g. "14:03:27.0412".
    // (The run clock: virtual in a deterministic run.)
    static std::string Now() { return Text(engine::RunClock::Now()); }
    static std::string Text(Clock::time_point when);

    // The Unix time of the local midnight that starts the day of `when`.
    static std::int64_t DayStamp(Clock::time_point when);
    static std::int64_t TodayStamp() { return DayStamp(engine::RunClock::Now()); }
};

}  // namespace orv
