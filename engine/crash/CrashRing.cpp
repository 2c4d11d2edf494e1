/*
 * Keeps the newest log lines in a fixed ring and, at a crash, writes them after the script
 * traceback. Record claims a slot by counting up, so a new line overwrites the oldest;
 * WriteSections walks the same counter.
 */
#include "engine/crash/CrashRing.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/ScriptCallSite.h"
#include "engine/crash/WriteAll.h"

namespace orv::engine {

namespace {

bool WriteLine(int fd, const char* text) {
    const std::size_t length = std::strlen(text);
    // An empty text writes nothing, not even its line break, and counts as success.
    return length == 0 || (WriteAll(fd, text, length) && WriteAll(fd, "\n", 1));
}

}  // namespace

void CrashRing::Record(std::string_view line) {
    char* slot = _lines[_next.fetch_add(1, std::memory_order_relaxed) % kLines];
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    const std::size_t length = line.size() < kLineSize ? line.size() : kLineSize;
    for (std::size_t i = 0; i < length; ++i) {
        slot[i] = line[i] == '\n' || line[i] == '\r' ? ' ' : line[i];
    }
    slot[length] = '\0';
}

bool CrashRing::WriteSections(int fd) {
    bool ok = WriteAll(fd, "lua:\n", 5);
    ScriptCallSite::DescribeInto(16, _trace, sizeof _trace);
    ok &= WriteLine(fd, _trace);
    ok &= WriteAll(fd, "log:\n", 5);
    const unsigned next = _next.load(std::memory_order_relaxed);
    const unsigned count = next < kLines ? next : static_cast<unsigned>(kLines);
    // With _next at 40, i runs from 8 to 39: slots 8 to 31, then 0 to 7.
    for (unsigned i = next - count; i != next; ++i) {
        ok &= WriteLine(fd, _lines[i % kLines]);
    }
    return ok;
}

}  // namespace orv::engine
