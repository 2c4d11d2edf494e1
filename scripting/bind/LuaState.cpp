#include "scripting/bind/LuaState.h"

#include <string>

#include "scripting/bind/CallSiteTrace.h"
#include "scripting/bind/RunClockLibs.h"

namespace orv::bind {

namespace {

// Native modules come only from the framework's own table (package.preload
// and package.loaded): the C searchers would load a shared object from the
// working directory or the system's paths for any name that is missing.
void RemoveNativeSearchers(lua_State* L) {
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "loaders");
    // [1] preload, [2] Lua files, [3] C libraries, [4] their root names.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
}

}  // namespace

LuaState::LuaState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    RemoveNativeSearchers(L);
    UseRunClock(L);
    InstallCallSiteTrace();
    _core = std::make_shared<StateCore>(L);
}

bool LuaState::DoString(std::string_view chunk, std::string_view chunkName) {
    if (!_core) {
        return false;
    }
    std::string name(chunkName);
    // Nothing below touches this object: a chunk may dispose the state (and
    // its owner may delete it) while it runs.
    StateCore::Entry entry(_core.get());
    lua_State* L = _core->L();
    int top = lua_gettop(L);
    bool ok = RunChunk(L, chunk.data(), chunk.size(), name.c_str());
    lua_settop(L, top);
    return ok;
}

LuaFunction LuaState::GetFunction(std::string_view name) const {
    if (!_core) {
        return {};
    }
    lua_State* L = _core->L();
    // Globals are read raw: a strict-mode __index on _G must not raise here.
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    LuaFunction f = lua_type(L, -1) == LUA_TFUNCTION ? LuaFunction(L, -1) : LuaFunction();
    lua_pop(L, 1);
    return f;
}

LuaTable LuaState::Require(std::string_view name) {
    if (!_core) {
        return {};
    }
    StateCore::Entry entry(_core.get());
    lua_State* L = _core->L();
    int top = lua_gettop(L);
    lua_pushliteral(L, "require");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushlstring(L, name.data(), name.size());
    LuaTable result;
    if (ProtectedCall(L, 1, 1) && lua_type(L, -1) == LUA_TTABLE) {
        result = LuaTable(L, -1);
    }
    lua_settop(L, top);
    return result;
}

namespace {
int CollectAll(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
}  // namespace

// Protected, as finalisers written in Lua may raise.
void LuaState::FullGC() {
    if (_core) {
        StateCore::Entry entry(_core.get());
        lua_State* L = _core->L();
        lua_pushcfunction(L, CollectAll);
        ProtectedCall(L, 0, 0);
    }
}

}  // namespace orv::bind
