#pragma once
// What a crash dump tells beyond the native stack: the last log lines, kept
// in a ring preallocated at start and written without allocation (any
// thread), and the traceback of the script call the main thread is serving
// (engine::ScriptCallSite), read inside the crash handler.

#include <atomic>
#include <cstddef>
#include <string_view>

namespace orv::engine {

class CrashRing {
public:
    static constexpr std::size_t kLines = 32;
    static constexpr std::size_t kLineSize = 240;

    // Keeps the line (cut to kLineSize, line breaks turned into spaces).
    static void Record(std::string_view line);

    // Async-signal-safe: writes "lua:\n<frames>\nlog:\n<lines, oldest
    // first>\n" to fd. False when a write failed.
    static bool WriteSections(int fd);

private:
    static inline char _lines[kLines][kLineSize + 1] = {};
    static inline std::atomic<unsigned> _next{0};
    static inline char _trace[2048] = {};
};

}  // namespace orv::engine
