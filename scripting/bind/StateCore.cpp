#include "scripting/bind/StateCore.h"

#include <atomic>
#include <string>

#include "engine/Console.h"
#include "scripting/bind/Registry.h"

namespace orv::bind {

namespace {

void* CoreKey() {
    static const char key = 0;
    return const_cast<char*>(&key);
}
void* ErrorMarker() {
    static const char marker = 0;
    return const_cast<char*>(&marker);
}

// Message handler of protected calls: turns the error into {message,
// traceback} while the failing frames are still on the stack.
int Traceback(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            lua_replace(L, 1);
        } else {
            lua_settop(L, 1);
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
            lua_replace(L, 1);
        }
    }
    lua_settop(L, 1);
    luaL_traceback(L, L, nullptr, 1);
    lua_createtable(L, 3, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, 2);
    lua_pushlightuserdata(L, ErrorMarker());
    lua_rawseti(L, -2, 3);
    return 1;
}

// [table, name, args...]: looks the method up and calls it with the table
// first; returns whether there was one.
int CallMethodHelper(lua_State* L) {
    int count = lua_gettop(L);
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_insert(L, 1);
    lua_remove(L, 3);
    lua_call(L, count - 1, 0);
    lua_pushboolean(L, 1);
    return 1;
}

std::string StringAt(lua_State* L, int index) {
    std::size_t size = 0;
    const char* text = lua_tolstring(L, index, &size);
    return text ? std::string(text, size) : std::string();
}

// The error object at the top of the stack (left in place).
ScriptError ReadError(lua_State* L) {
    ScriptError error;
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_rawgeti(L, -1, 3);
        bool ours = lua_touserdata(L, -1) == ErrorMarker();
        lua_pop(L, 1);
        if (ours) {
            lua_rawgeti(L, -1, 1);
            error.message = StringAt(L, -1);
            lua_rawgeti(L, -2, 2);
            error.stackTrace = StringAt(L, -1);
            lua_pop(L, 2);
            return error;
        }
    }
    error.message = lua_isstring(L, -1)
                        ? StringAt(L, -1)
                        : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    return error;
}

}  // namespace

namespace {
// Ids only grow, so a cached id never matches a later state at the same
// address.
unsigned long long NextStateId() {
    static std::atomic<unsigned long long> next{0};
    return ++next;
}
}  // namespace

StateCore::StateCore(lua_State* L) : _L(L), _id(NextStateId()) {
    lua_pushlightuserdata(L, CoreKey());
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, Traceback);
    _tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, CallMethodHelper);
    _methodCallerRef = luaL_ref(L, LUA_REGISTRYINDEX);
    _registry = std::make_unique<Registry>(L);
}

StateCore::~StateCore() {
    // Userdata finalisers run here; the registry's members must still exist.
    lua_close(_L);
    _L = nullptr;
}

int StateCore::HookCallerRef(const char* name, const char* next) {
    for (const HookCaller& caller : _hookCallers) {
        if (caller.name == name && caller.next == next) {
            return caller.ref;
        }
    }
    // In Lua, so that the lookups (with any __index of the table's classes)
    // run inside the caller's protected call, with the names as constants.
    std::string text =
        "local type = type\nreturn function(t)\n  local f = t[\"" + std::string(name) +
        "\"]\n  if type(f) == 'function' then f(t) end\n  return " +
        (next ? "type(t[\"" + std::string(next) + "\"]) == 'function'" : "false") + "\nend";
    int ref = LUA_NOREF;  // pushes nil: calling it is a reported error
    if (luaL_loadbuffer(_L, text.data(), text.size(), "=hook caller") == 0 &&
        lua_pcall(_L, 0, 1, 0) == 0) {
        ref = luaL_ref(_L, LUA_REGISTRYINDEX);
    } else {
        lua_pop(_L, 1);
    }
    _hookCallers.push_back({name, next, ref});
    return _hookCallers.back().ref;
}

void StateCore::Dispose(std::shared_ptr<StateCore>& owner) {
    if (!owner) {
        return;
    }
    owner->_closing = true;
    if (owner->_depth > 0) {
        StateCore* core = owner.get();
        core->_deferred = std::move(owner);
    } else {
        owner.reset();
    }
}

void StateCore::Report(const ScriptError& error) {
    // An error raised while the sink runs (a failing error hook) goes to the
    // console instead of looping back into the sink.
    if (_sink && !_reporting) {
        _reporting = true;
        _sink(error);
        _reporting = false;
        return;
    }
    engine::Console::LogError("LUA ERROR: " + error.message + "\n" + error.stackTrace);
}

StateCore* StateCore::From(lua_State* L) {
    lua_pushlightuserdata(L, CoreKey());
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return core;
}

namespace {

bool CallWithHandler(StateCore* core, lua_State* L, int nargs, int nresults) {
    StateCore::Entry entry(core);
    int function = lua_gettop(L) - nargs;
    int handler = 0;
    if (core) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->TracebackRef());
        lua_insert(L, function);
        handler = function;
    }
    int status = lua_pcall(L, nargs, nresults, handler);
    if (handler) {
        lua_remove(L, handler);
    }
    if (status == 0) {
        return true;
    }
    ScriptError error = ReadError(L);
    lua_pop(L, 1);
    if (core) {
        core->Report(error);
    } else {
        engine::Console::LogError("LUA ERROR: " + error.message);
    }
    return false;
}

}  // namespace

void ReportFailedCall(StateCore& core, lua_State* L) {
    ScriptError error = ReadError(L);
    lua_pop(L, 1);
    core.Report(error);
}

bool ProtectedCall(lua_State* L, int nargs, int nresults) {
    return CallWithHandler(StateCore::From(L), L, nargs, nresults);
}

bool ProtectedCall(StateCore& core, lua_State* L, int nargs, int nresults) {
    return CallWithHandler(&core, L, nargs, nresults);
}

bool ProtectedMethodCall(lua_State* L, int nargs, bool& called) {
    called = false;
    StateCore* core = StateCore::From(L);
    StateCore::Entry entry(core);
    if (!core) {
        lua_pop(L, nargs + 2);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->MethodCallerRef());
    lua_insert(L, lua_gettop(L) - nargs - 2);
    if (!ProtectedCall(L, nargs + 2, 1)) {
        return false;
    }
    called = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return true;
}

bool RunChunk(lua_State* L, const char* data, std::size_t size, const char* chunkName) {
    StateCore::Entry entry(StateCore::From(L));
    if (luaL_loadbuffer(L, data, size, chunkName) != 0) {
        ScriptError error = ReadError(L);
        lua_pop(L, 1);
        if (StateCore* core = StateCore::From(L)) {
            core->Report(error);
        }
        return false;
    }
    return ProtectedCall(L, 0, 0);
}

}  // namespace orv::bind
