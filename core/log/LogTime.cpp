#include "core/log/LogTime.h"

#include <cstdio>
#include <ctime>

namespace orv {

std::string LogTime::Text(Clock::time_point when) {
    const auto second = std::chrono::floor<std::chrono::seconds>(when);
    const auto fraction = std::chrono::duration_cast<std::chrono::microseconds>(when - second);
    // Converting to local time is most of the cost and lines come many to a
    // second: each thread keeps the last second's "HH:mm:ss".
    thread_local std::time_t cachedSecond = -1;
    thread_local char cachedText[16];
    const std::time_t seconds = Clock::to_time_t(second);
    if (seconds != cachedSecond) {
        std::tm local{};
        localtime_r(&seconds, &local);
        std::snprintf(cachedText, sizeof cachedText, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec);
        cachedSecond = seconds;
    }
    const int tenths = static_cast<int>(fraction.count() / 100);
    std::string text(cachedText, 8);
    text += '.';
    text += static_cast<char>('0' + tenths / 1000);
    text += static_cast<char>('0' + tenths / 100 % 10);
    text += static_cast<char>('0' + tenths / 10 % 10);
    text += static_cast<char>('0' + tenths % 10);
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
