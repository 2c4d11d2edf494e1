/*
 * Owns the Lua state and carries calls between the engine and the scripts. Awake publishes the
 * component, StartInit builds the state in a fixed order and runs the main script, and the engine
 * callbacks then forward pause, resize and quit events. Teardown goes through ClearLua, which lets
 * go of the looper and profiler before the state. Most entry points test the state first, so they
 * do nothing before StartInit or after teardown.
 */
#include "scripting/LuaManager.h"

#include "core/crash/OrvBeakpad.h"

#include "core/log/OrvReporter.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Screen.h"
#include "engine/scene/SceneObject.h"
#include "scripting/ManualBinder.h"
#include "scripting/bind/ScriptInterrupt.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/runtime/LaunchScripts.h"
#include "scripting/runtime/NativeModules.h"

namespace orv {

LuaManager::~LuaManager() {
    // Another manager may have taken over the slot since, so only this object's own entry is
    // cleared.
    if (Instance == this) {
        Instance = nullptr;
    }
    ScriptHost::Clear(this);
    Managers::Unregister(ManagerSlot::LuaHost, this);
}

void LuaManager::Awake() {
    _screenWidth = engine::Screen::width;
    _screenHeight = engine::Screen::height;
    Instance = this;
    Managers::Register(ManagerSlot::LuaHost, this);
    ScriptHost::Set(this);
}

void LuaManager::StartInit() {
    if (_state) {
        ClearLua();
    }
    _state = std::make_unique<bind::LuaState>();
    _state->SetErrorSink([this](const bind::ScriptError& error) { ReportError(error); });
    lua_State* L = _state->L();
    bind::ScriptInterrupt::Watch(*_state->CorePtr());
    // Quit may have been requested before this state existed, so the interrupt is armed once the
    // new state is being watched.
    if (engine::Application::quitRequested) {
        bind::ScriptInterrupt::Arm();
    }

    OpenNativeModules(L);
    RegisterJsonModules(L);
    RegisterSocketPreloads(L);
    _state->SetTop(0);

    RegisterBindings(_state->Bindings());
    ManualBinder::Register(*_state);

    // The search paths and the loader must be in place before Launch, which already runs the base
    // script by module name.
    _loader.AddSearchPath("src/");
    _loader.AddSearchPath("src/base/");
    _loader.Install(L);

    Launch();

    LuaLooper* looper = GetSceneObject()->GetOrAddComponent<LuaLooper>();
    looper->RunWith(*_state);
    _looper = looper;

    DoFile("main");
    // Running the file may only define a global function called main; it is called when present
    // and skipped otherwise.
    if (bind::LuaFunction main = _state->GetFunction("main")) {
        main.Call();
    }
    // Crashes recorded by an earlier run reach the scripts' hook now that
    // they can be entered safely.
    OrvBeakpad::ReportCrashes();
}

void LuaManager::Launch() {
    lua_State* L = _state->L();
    SetLaunchGlobals(L, engine::Application::platform);
    InstallConsolePrint(L);
    // The hooks go in before the base script runs. The leading "=" makes Lua show the chunk name
    // as written in its messages.
    _state->DoString(kDefaultErrorHook, "=__G__TRACKBACK_ERROR__");
    _state->DoString(kDefaultCrashHook, "=__G__TRACKBACK_CRASH__");
    DoFile(kBaseScriptModule);
}

void LuaManager::ClearLua() {
    if (LuaLooper* looper = _looper.Get()) {
        looper->Stop();
        // Now, not at the end of the frame: a StartInit in the same frame
        // must not find the old looper.
        engine::Object::DestroyImmediate(looper);
    }
    _looper.Reset();
    // The profiler table refers into the state, so it is released before the state is reset.
    _profiler.Reset();
    if (_state) {
        bind::ScriptInterrupt::Unwatch(*_state->CorePtr());
    }
    _state.reset();
}

bool LuaManager::DoFile(const std::string& moduleName) {
    return _state && _loader.DoFile(_state->L(), moduleName);
}

void LuaManager::LuaGC() {
    if (!_state) {
        return;
    }
    engine::Console::Log("=========================LuaGC Start=========================");
    _state->FullGC();
    engine::Console::Log("=========================LuaGC Finish=========================");
}

void LuaManager::AttachProfiler() {
    if (!_state || _profiler.Valid()) {
        return;
    }
    _profiler = _state->Require(kProfilerModule);
    _profiler.CallMethod("start");
}

void LuaManager::DetachProfiler() {
    if (!_profiler.Valid()) {
        return;
    }
    _profiler.CallMethod("stop");
    // The member is emptied before the last call, so ProfilerAttached is already false while
    // "clear" runs.
    bind::LuaTable profiler = std::move(_profiler);
    _profiler.Reset();
    profiler.CallMethod("clear");  // the samples go with the attachment
}

// No script functions are bound to framework delegates yet, so there is no
// map to refresh.
void LuaManager::RefreshDelegateMap() {}

void LuaManager::OnScreenResize(int widthChange, int heightChange) {
    if (_state) {
        _state->CallGlobal("OnScreenResize", widthChange, heightChange);
    }
}

void LuaManager::LateUpdate() {
    // The new size is stored before the scripts are told, so one change is reported once. Going
    // from 1280x720 to 1920x1080 passes 640 and 360; a frame without a change calls nothing.
    const int widthChange = engine::Screen::width - _screenWidth;
    const int heightChange = engine::Screen::height - _screenHeight;
    _screenWidth = engine::Screen::width;
    _screenHeight = engine::Screen::height;
    if (widthChange != 0 || heightChange != 0) {
        OnScreenResize(widthChange, heightChange);
    }
}

void LuaManager::OnApplicationPause(bool paused) {
    if (_state) {
        _state->CallGlobal("OnApplicationPause", paused);
    }
}

void LuaManager::OnApplicationQuit() {
    Destroy();
}

void LuaManager::OnDestroy() {
    Destroy();
}

// Quit and destruction both lead here. The second call finds no state, so the scripts' quit
// function is not called again.
void LuaManager::Destroy() {
    if (_state) {
        _state->CallGlobal("OnApplicationQuit");
        DetachProfiler();
        ClearLua();
    }
    if (Instance == this) {
        Instance = nullptr;
    }
}

void LuaManager::ReportError(const bind::ScriptError& error) {
    if (_errorSink) {
        _errorSink(error);
    } else {
        OrvReporter::ERROR(ScriptError{error.message, error.stackTrace});
    }
}

void LuaManager::RunChunk(const std::string& chunk, const std::string& chunkName) {
    if (_state) {
        _state->DoString(chunk, "=" + chunkName);
    }
}

void LuaManager::CallGlobal(const std::string& name, const std::vector<std::string>& args) {
    if (!_state) {
        return;
    }
    // The entry is held for the whole use of the raw stack.
    bind::StateCore::Entry entry(_state->CorePtr());
    lua_State* L = _state->L();
    int top = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    // The raw read bypasses any metamethod on the globals table, so looking up a missing name
    // cannot run script code.
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        for (const std::string& arg : args) {
            lua_pushlstring(L, arg.data(), arg.size());
        }
        bind::ProtectedCall(L, static_cast<int>(args.size()), 0);
    }
    // Restoring the saved top drops whatever is left, be it a value that is not a function or what
    // a failed call left behind.
    lua_settop(L, top);
}

std::string LuaManager::Traceback() {
    if (!_state) {
        return {};
    }
    bind::StateCore::Entry entry(_state->CorePtr());
    lua_State* L = _state->L();
    int top = lua_gettop(L);
    std::string text;
    lua_getglobal(L, "debug");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_getfield(L, -1, "traceback");
        // Scripts can replace or remove the debug library, so each step is checked and any failure
        // gives an empty text.
        if (lua_type(L, -1) == LUA_TFUNCTION && bind::ProtectedCall(L, 0, 1)) {
            if (const char* s = lua_tostring(L, -1)) {
                // The text is copied while the Lua string is still on the stack, since it may be
                // collected once popped.
                text = s;
            }
        }
    }
    lua_settop(L, top);
    return text;
}

}  // namespace orv
