#pragma once
// The part of a Lua state that references and bound functions share: the raw
// state, its binding registry and its error sink. LuaState owns it; function
// and table references hold it weakly, so they see at once when the state has
// been disposed and never enter it again.
//
// Every call into the state holds an Entry. Disposing the state while a call
// is running (a script whose callback tears the host down) only marks it
// closing: it is closed when the outermost call has returned, never under a
// running Lua frame. Main thread only.

#include <memory>
#include <vector>

#include "engine/DispatchScope.h"
#include "scripting/bind/Lua.h"
#include "scripting/bind/ScriptError.h"

namespace orv::bind {

class Registry;

class StateCore : public std::enable_shared_from_this<StateCore> {
public:
    // Takes ownership of L (a fresh state).
    explicit StateCore(lua_State* L);
    // Closes the state first, then frees the binding tables its closures use.
    ~StateCore();
    StateCore(const StateCore&) = delete;
    StateCore& operator=(const StateCore&) = delete;

    lua_State* L() const { return _L; }
    // Disposed, and waiting for the running calls to return before it closes.
    bool Closing() const { return _closing; }

    // Held for the duration of each call into the state (null: no-op). A
    // call is an engine dispatch: what the script destroys stays in memory
    // until the outermost one returns.
    class Entry {
    public:
        explicit Entry(StateCore* core) : _core(core) {
            if (_core && _core->_depth++ == 0) {
                ++_core->_calls;
            }
        }
        ~Entry() {
            if (_core && --_core->_depth == 0 && _core->_deferred) {
                // Closes the state (and frees the core) now that no call runs.
                auto last = std::move(_core->_deferred);
            }
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        engine::DispatchScope _dispatch;
        StateCore* _core;
    };

    // Drops the owner's reference: closes now, or marks the core closing and
    // closes it when the running calls have returned.
    static void Dispose(std::shared_ptr<StateCore>& owner);
    Registry& Bindings() { return *_registry; }

    // Counts the outermost calls into the state: the same number means the
    // same call is still running.
    unsigned long OutermostCalls() const { return _calls; }
    // True while the error sink runs.
    bool Reporting() const { return _reporting; }

    void SetErrorSink(ScriptErrorSink sink) { _sink = std::move(sink); }
    // Hands the error to the sink (or to the engine console when none is set).
    void Report(const ScriptError& error);

    // The core of the state that L (or any of its coroutines) belongs to, or
    // null for a state the binding layer did not create.
    static StateCore* From(lua_State* L);

    // Registry reference of the message handler used by protected calls.
    int TracebackRef() const { return _tracebackRef; }
    // Registry reference of the helper behind ProtectedMethodCall.
    int MethodCallerRef() const { return _methodCallerRef; }
    // Registry reference of a Lua function (t) that calls t[name](t) when it
    // is a function and returns whether t[next] is one (false without next).
    // Made once per state and pair; the names are identifiers given as
    // string literals (told apart by their addresses).
    int HookCallerRef(const char* name, const char* next);
    // Tells states apart for callers that cache per-state values (an
    // address may be reused by a later state).
    unsigned long long Id() const { return _id; }

    // Lua values that C++ objects hold references to now (LuaRef slots).
    long HeldRefs() const { return _heldRefs; }
    void CountHeldRef(int delta) { _heldRefs += delta; }

private:
    lua_State* _L;
    std::unique_ptr<Registry> _registry;
    ScriptErrorSink _sink;
    int _tracebackRef = LUA_NOREF;
    int _methodCallerRef = LUA_NOREF;
    struct HookCaller {
        const char* name;
        const char* next;
        int ref;
    };
    std::vector<HookCaller> _hookCallers;
    unsigned long long _id;
    bool _reporting = false;
    bool _closing = false;
    int _depth = 0;
    unsigned long _calls = 0;
    long _heldRefs = 0;
    std::shared_ptr<StateCore> _deferred;
};

// Calls the function that sits below its nargs arguments at the top of the
// stack, with a traceback handler. On success nresults values are left (as
// lua_pcall does); on error the function and arguments are gone, nothing is
// pushed, the error goes to the state's sink and false is returned.
bool ProtectedCall(lua_State* L, int nargs, int nresults);
// The same for a caller that already holds the state's core (hot paths).
bool ProtectedCall(StateCore& core, lua_State* L, int nargs, int nresults);

// For callers that push the message handler themselves (hot paths): after a
// failed lua_pcall with TracebackRef as handler, reports the error at the top
// of the stack and pops it.
void ReportFailedCall(StateCore& core, lua_State* L);

// With a table, a name and nargs arguments at the top: calls
// table[name](table, args...) protected (the lookup too, as it may run
// metamethods) and pops them all. called tells whether a function was found;
// a missing one is no error. False on error (reported to the sink).
bool ProtectedMethodCall(lua_State* L, int nargs, bool& called);

// Loads a chunk (text or precompiled bytes) and runs it protected; a load or
// run error goes to the sink. chunkName follows Lua's convention ("@file",
// "=name").
bool RunChunk(lua_State* L, const char* data, std::size_t size, const char* chunkName);

}  // namespace orv::bind
