#pragma once
// Calls of script globals by name from C++, without keeping a reference.

#include <string_view>

#include "scripting/bind/Stack.h"
#include "scripting/bind/StateCore.h"

namespace orv::bind {

// Calls the global function name(args...) protected. A missing global (or one
// that is not a function) is skipped silently and found is false. False when
// it was missing or raised (the error went to the sink).
template <class... A>
bool CallGlobal(lua_State* L, std::string_view name, bool& found, const A&... args) {
    StateCore::Entry entry(StateCore::From(L));
    int top = lua_gettop(L);
    if (!EnsureCallSlots<sizeof...(A)>(L)) {
        return false;
    }
    // Read raw: a strict-mode __index on _G must not raise outside a pcall.
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    found = lua_type(L, -1) == LUA_TFUNCTION;
    if (!found) {
        lua_settop(L, top);
        return false;
    }
    (StackOf<A>::Push(L, args), ...);
    bool ok = ProtectedCall(L, static_cast<int>(sizeof...(A)), 0);
    lua_settop(L, top);
    return ok;
}

template <class... A>
bool CallGlobal(lua_State* L, std::string_view name, const A&... args) {
    bool found = false;
    return CallGlobal(L, name, found, args...);
}

}  // namespace orv::bind
