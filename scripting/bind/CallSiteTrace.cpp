/*
 * Writes a short Lua stack trace, one chunk:line entry per Lua frame, into a buffer supplied by
 * the caller. InstallCallSiteTrace hands Describe to engine::ScriptCallSite. When called, Describe
 * walks the stack from the innermost level outwards and sends each piece through Writer, which
 * cuts off whatever does not fit.
 */
#include "scripting/bind/CallSiteTrace.h"

#include <cstring>

#include "engine/ScriptCallSite.h"
#include "scripting/bind/Lua.h"

namespace orv::bind {

namespace {

// Appends without allocating (it may run inside a crash handler).
struct Writer {
    char* out;
    std::size_t size;
    std::size_t used = 0;

    void Text(const char* text) {
        // Keeps one byte back for the terminator: with size 4, "main" is stored as "mai".
        for (; *text && used + 1 < size; ++text) {
            out[used++] = *text;
        }
        out[used] = '\0';
    }
    void Number(long value) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Negating as unsigned also handles the most negative long, whose magnitude a long cannot
        // hold.
        unsigned long magnitude =
            negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && n < 22);
        if (negative) {
            digits[n++] = '-';
        }
        char reversed[24];
        for (int i = 0; i < n; ++i) {
            reversed[i] = digits[n - 1 - i];
        }
        reversed[n] = '\0';
        Text(reversed);
    }
};

// Lua frames only: the native function being called is level 0.
void Describe(void* state, int levels, char* out, std::size_t size) {
    auto* L = static_cast<lua_State*>(state);
    Writer writer{out, size};
    writer.out[0] = '\0';
    lua_Debug ar;
    int written = 0;
    for (int level = 0; written < levels && lua_getstack(L, level, &ar); ++level) {
        // C functions report a currentline of -1, so they are skipped and do not count towards
        // levels.
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline < 0) {
            continue;
        }
        if (written++ > 0) {
            writer.Text("\n");
        }
        writer.Text(ar.short_src);
        writer.Text(":");
        writer.Number(ar.currentline);
    }
}

}  // namespace

void InstallCallSiteTrace() {
    engine::ScriptCallSite::SetDescriber(Describe);
}

}  // namespace orv::bind
