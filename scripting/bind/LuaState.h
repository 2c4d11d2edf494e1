#pragma once
// One Lua state (LuaJIT) with the standard libraries open: created by the
// constructor, closed by Dispose or the destructor. require finds native
// modules only in package.preload and package.loaded (no C searchers, an
// empty package.cpath). Every call into Lua made
// through it is protected; script errors go to the error sink and the call
// returns normally. Function and table references taken from it never enter
// it once it is disposed. Main thread only.

#include <memory>
#include <string_view>

#include "scripting/bind/Call.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/Registry.h"
#include "scripting/bind/ScriptError.h"
#include "scripting/bind/StateCore.h"

namespace orv::bind {

class LuaState {
public:
    LuaState();
    ~LuaState() { Dispose(); }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Closes the state; references into it become empty at once. Called
    // during a call into the state, the close waits for that call to return.
    // Idempotent.
    void Dispose() { StateCore::Dispose(_core); }
    bool IsDisposed() const { return !_core; }

    // The raw state; null once disposed.
    lua_State* L() const { return _core ? _core->L() : nullptr; }
    Registry& Bindings() const { return _core->Bindings(); }
    std::weak_ptr<StateCore> Core() const { return _core; }
    StateCore* CorePtr() const { return _core.get(); }

    void SetErrorSink(ScriptErrorSink sink) { _core->SetErrorSink(std::move(sink)); }

    // Runs a chunk of source (or precompiled bytes); chunkName as Lua shows
    // it in messages ("@src/main.lua", "=name"). False on a load or run
    // error, which went to the sink.
    bool DoString(std::string_view chunk, std::string_view chunkName = "=chunk");

    // The global function of that name, or an empty reference.
    LuaFunction GetFunction(std::string_view name) const;
    // Calls the global function of that name; a missing one is skipped
    // silently. True when it ran without error.
    template <class... A>
    bool CallGlobal(std::string_view name, const A&... args) const {
        return _core && bind::CallGlobal(_core->L(), name, args...);
    }
    // require(name), protected; the module's value when it is a table.
    LuaTable Require(std::string_view name);

    // A full collection cycle.
    void FullGC();
    int GetTop() const { return lua_gettop(L()); }
    void SetTop(int top) { lua_settop(L(), top); }

private:
    std::shared_ptr<StateCore> _core;
};

}  // namespace orv::bind
