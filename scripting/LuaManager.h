#pragma once
// The Lua host: a manager component of the first scene that owns the game's
// one Lua state. StartInit builds a fresh state (native modules, bindings,
// search paths, launch globals and hooks, the looper) and runs "main";
// Reset tears it down. Pause, screen-size changes and quit are forwarded to
// the scripts' globals; every script error goes to the error sink (by default
// the scripts' "__G__TRACKBACK_ERROR__" with "LUA ERROR: ") and the host call
// returns normally. It is the application core's script host (ScriptHost)
// and fills the LuaHost slot of the manager orders. Its state is the one a
// quit request interrupts (ScriptInterrupt), so it runs without the JIT
// compiler. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/app/Managers.h"
#include "core/app/ScriptHost.h"
#include "engine/Object.h"
#include "engine/scene/Behaviour.h"
#include "scripting/LuaLooper.h"
#include "scripting/bind/LuaState.h"
#include "scripting/runtime/LuaScriptLoader.h"

namespace orv {

class LuaManager : public engine::Behaviour, public IManager, public IScriptHost {
    ORV_TYPE(LuaManager, engine::Behaviour)
public:
    // Set at creation, cleared by Destroy.
    static inline LuaManager* Instance = nullptr;

    LuaManager() = default;
    LuaManager(const LuaManager&) = delete;
    ~LuaManager() override;

    // Disposes any state first, then builds and starts a fresh one.
    void StartInit();
    // Destroys the looper and disposes the state, if present.
    void ClearLua();
    void Reset() override { ClearLua(); }
    void Run() override {}

    // Runs a script file by module name ("main"). False when missing or failed.
    bool DoFile(const std::string& moduleName);
    // Calls the global function with the arguments if it exists.
    template <class... A>
    void CallFunction(const std::string& name, const A&... args) {
        if (_state) {
            _state->CallGlobal(name, args...);
        }
    }

    bind::LuaState* GetLuaState() const { return _state.get(); }
    LuaLooper* GetLuaLooper() const { return _looper.Get(); }
    LuaScriptLoader& ScriptLoader() { return _loader; }

    // A full collection cycle, between two log lines.
    void LuaGC();
    // Requires the profiler module and calls its "start" (once).
    void AttachProfiler();
    void DetachProfiler();
    bool ProfilerAttached() const { return _profiler.Valid(); }
    // Refreshes the map of script functions bound to framework delegates.
    void RefreshDelegateMap();
    // Calls the script global "OnScreenResize" with the size change. The
    // host calls it itself after each frame's updates when the screen size
    // has changed (the UI toolkit's input camera will take that over).
    void OnScreenResize(int widthChange, int heightChange);
    // Calls "OnApplicationQuit", detaches the profiler, destroys the looper,
    // disposes the state and clears Instance.
    void Destroy();

    // Where script errors go; by default OrvReporter::ERROR, which calls the
    // scripts' "__G__TRACKBACK_ERROR__" with "LUA ERROR: ".
    void SetScriptErrorSink(bind::ScriptErrorSink sink) { _errorSink = std::move(sink); }

    // IScriptHost, for the application core.
    bool HasLiveState() const override { return _state != nullptr; }
    void RunChunk(const std::string& chunk, const std::string& chunkName) override;
    void CallGlobal(const std::string& name, const std::vector<std::string>& args) override;
    std::string Traceback() override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void Launch();
    void ReportError(const bind::ScriptError& error);

    // The loader outlives every state it serves.
    LuaScriptLoader _loader;
    std::unique_ptr<bind::LuaState> _state;
    engine::Ref<LuaLooper> _looper;
    bind::LuaTable _profiler;
    bind::ScriptErrorSink _errorSink;
    // The screen size the last frame ended with.
    int _screenWidth = 0;
    int _screenHeight = 0;
};

}  // namespace orv
