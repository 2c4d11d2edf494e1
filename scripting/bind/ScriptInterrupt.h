#pragma once
// Stops a script that does not return once the application has been asked
// to quit. Nothing is hooked while the game runs: Arm, called when a quit is
// requested (by a signal handler on the main thread), installs a count hook in
// the watched state. From then on a call into that state that keeps running
// for longer than the grace period raises a Lua error ("script interrupted:
// the application is quitting") at the running line, which reaches the error
// sink like any script error; the host call returns and the quit goes on.
// Calls made after the request (OnApplicationQuit) get their own grace
// period, and the error sink is never interrupted.
//
// The hook only runs in interpreted code: the watched state's JIT compiler is
// switched off, as a compiled loop never looks at it.
//
// The watched state and the hook's bookkeeping are class-wide because a
// signal handler can reach nothing else.

#include <chrono>

#include "scripting/bind/Lua.h"

namespace orv::bind {

class StateCore;

class ScriptInterrupt {
public:
    // The state a quit request interrupts (the game's; one at a time).
    // Switches its JIT compiler off. Main thread.
    static void Watch(StateCore& core);
    // Stops watching the state, if it is the watched one; call it before the
    // state is closed. Main thread.
    static void Unwatch(StateCore& core);
    // Arms the hook in the watched state, if any. Async-signal-safe; on the
    // main thread only (Lua's hook state is no thread's to share), so a
    // handler that runs on another thread forwards the signal to it.
    static void Arm();
    // How long a call may keep running once the hook has seen it (default
    // 500 ms). Main thread.
    static void SetGrace(std::chrono::milliseconds grace) { _grace = grace; }

private:
    // Swaps the watched state for next when it is expected (any when null).
    static void Replace(lua_State* expected, lua_State* next);
    static void Hook(lua_State* L, lua_Debug* ar);

    static std::chrono::milliseconds _grace;
    // The outermost call the hook last saw and since when it has seen it.
    static unsigned long _seenCall;
    static std::chrono::steady_clock::time_point _seenSince;
};

}  // namespace orv::bind
