#pragma once
// Forwards errors and crashes to the game scripts' own hooks
// ("__G__TRACKBACK_ERROR__", "__G__TRACKBACK_CRASH__") so that the scripts
// can show or upload them. The scripts are reached through the host that the
// Lua runtime registers (core/app/ScriptHost.h); while there is none, or it
// has no live state, every call does nothing.

#include <string>

namespace orv {

// A script error as the binding layer reports it: message and Lua traceback.
struct ScriptError {
    std::string message;
    std::string stackTrace;
};

class OrvReporter {
public:
    // All main thread only (the engine log hook posts errors logged on other
    // threads to the main thread before they come here).

    // "__G__TRACKBACK_ERROR__"("HOST ERROR: ", msg, stackTrace).
    static void ERROR(const std::string& msg, const std::string& stackTrace);
    // "__G__TRACKBACK_ERROR__"("LUA ERROR: ", message, stack trace).
    static void ERROR(const ScriptError& error);
    // "__G__TRACKBACK_CRASH__"(path, traceback): the one the dump recorded
    // (the crashed script call and the last log lines) or, when it has none,
    // the running state's.
    static void CRASH(const std::string& path, const std::string& recordedTrace = {});
};

}  // namespace orv
