#include "core/log/LogTime.h"

#include <cstdio>
#include <ctime>

namespace orv {

std::string LogTime::Text(Clock::time_point when) {
    const auto second = std::chrono::floor<std::chrono::seconds>(when);
    const std::time_t seconds = Clock::to_time_t(second);
    const auto fraction = std::chrono::duration_cast<std::chrono::microseconds>(when - second);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%04d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(fraction.count() / 100));
    return text;
}

std::int64_t LogTime::DayStamp(Clock::time_point when) {
    const std::time_t seconds = Clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // midnight may fall on the other side of a DST change
    return static_cast<std::int64_t>(std::mktime(&local));
}

}  // namespace orv
