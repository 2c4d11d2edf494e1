#pragma once
// What the application core may ask of the script runtime, which lives in a
// layer above it: the Lua host registers itself here when it is created.
// Every call is main-thread only and does nothing when no state is live.

#include <string>
#include <vector>

namespace orv {

class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    virtual bool HasLiveState() const = 0;
    // Runs a chunk of script text; errors go to the script error hook.
    virtual void RunChunk(const std::string& chunk, const std::string& chunkName) = 0;
    // Calls a global function with text arguments; a missing one is skipped.
    virtual void CallGlobal(const std::string& name, const std::vector<std::string>& args) = 0;
    // The running state's traceback text (empty without a state).
    virtual std::string Traceback() = 0;
};

class ScriptHost {
public:
    static void Set(IScriptHost* host) { _host = host; }
    // Clears the registration only if it still names this host.
    static void Clear(IScriptHost* host) {
        if (_host == host) {
            _host = nullptr;
        }
    }
    // The host with a live state, or null.
    static IScriptHost* Live() { return _host && _host->HasLiveState() ? _host : nullptr; }

private:
    static inline IScriptHost* _host = nullptr;
};

}  // namespace orv
