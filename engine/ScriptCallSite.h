#pragma once
// Which script call the main thread is serving: the binding layer enters the
// calling Lua stack on every call into a native function, and the scripting
// layer installs a describer that turns it into a short traceback. Used to
// say which script line took a reference (leak report) or was running when
// the process crashed. Main thread; Describe may run in a crash handler, so
// the describer writes into the given buffer without allocating.

#include <cstddef>
#include <string>

namespace orv::engine {

class ScriptCallSite {
public:
    // Writes up to `levels` "source:line" frames, innermost first, one per
    // line, NUL-terminated, into out[0..size). No allocation.
    using Describer = void (*)(void* state, int levels, char* out, std::size_t size);

    static void SetDescriber(Describer describer) { _describer = describer; }

    // The stack of the script call being served now, or null.
    static void* Current() { return _state; }
    // How many script calls are being served, nested (a native function
    // running a script callback that calls another native function: 2).
    static int Depth() { return _depth; }
    // Entering returns the previous stack, which Leave restores.
    static void* Enter(void* state) {
        void* previous = _state;
        _state = state;
        ++_depth;
        return previous;
    }
    static void Leave(void* previous) {
        _state = previous;
        --_depth;
    }

    // The current call's traceback into a buffer; empty text without a call.
    static void DescribeInto(int levels, char* out, std::size_t size);
    // The same as a string: "src/ui.lua:12\nsrc/main.lua:4".
    static std::string Describe(int levels = 4);

private:
    static inline void* _state = nullptr;
    static inline int _depth = 0;
    static inline Describer _describer = nullptr;
};

}  // namespace orv::engine
