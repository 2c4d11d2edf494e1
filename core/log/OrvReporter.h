#pragma once
// Forwards errors and crashes to the game scripts' own hooks
// ("__G__TRACKBACK_ERROR__", "__G__TRACKBACK_CRASH__") so that the scripts
// can show or upload them.
//
// The core sits below the Lua host, so it reaches the scripts through hooks
// that the host registers once it exists (SetHost) and clears when it goes
// (ClearHost). Until then, and whenever the host has no live state, every
// call finds no state and does nothing.

#include <functional>
#include <string>
#include <vector>

namespace orv {

// A script error as the binding layer reports it: message and Lua traceback.
struct ScriptError {
    std::string message;
    std::string stackTrace;
};

class OrvReporter {
public:
    struct Host {
        // Is there a live Lua state? Main thread only.
        std::function<bool()> HasState;
        // Calls the global function `name` with the texts as its arguments if
        // it exists; a missing one is skipped silently. Main thread only.
        std::function<void(const std::string& name, const std::vector<std::string>& args)>
            CallGlobal;
        // The running state's traceback text (the script library's traceback
        // function, called protected).
        std::function<std::string()> Traceback;
    };

    // Thread-safe.
    static void SetHost(Host host);
    static void ClearHost();
    static bool HasHost();

    // "__G__TRACKBACK_ERROR__"("HOST ERROR: ", msg, stackTrace). Main thread
    // only (the engine log hook posts errors of other threads here).
    static void ERROR(const std::string& msg, const std::string& stackTrace);
    // "__G__TRACKBACK_ERROR__"("LUA ERROR: ", message, stack trace).
    static void ERROR(const ScriptError& error);
    // "__G__TRACKBACK_CRASH__"(path, traceback of the running state).
    static void CRASH(const std::string& path);
};

}  // namespace orv
