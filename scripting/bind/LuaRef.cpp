/*
 * Keeps Lua values reachable from C++ by storing them in the Lua registry under an integer slot.
 * The constructor takes the slot and the shared Handle gives it back. Pushing, comparing and
 * looking up a function all ask Live first, so a closed state yields null, nil or an empty result.
 */
#include "scripting/bind/LuaRef.h"

namespace orv::bind {

LuaRef::LuaRef(lua_State* L, int index) {
    StateCore* core = StateCore::From(L);
    if (!core || lua_type(L, index) <= LUA_TNIL) {
        return;
    }
    lua_pushvalue(L, index);
    _handle = std::make_shared<Handle>();
    _handle->state = core->weak_from_this();
    _handle->core = core;
    _handle->slot = luaL_ref(L, LUA_REGISTRYINDEX);
    core->CountHeldRef(1);
}

LuaRef::Handle::~Handle() {
    // Once the state has expired, core dangles, so neither the slot nor the count may be touched.
    if (!state.expired()) {
        luaL_unref(core->L(), LUA_REGISTRYINDEX, slot);
        core->CountHeldRef(-1);
    }
}

lua_State* LuaRef::Push() const {
    StateCore* core = Live();
    if (!core) {
        return nullptr;
    }
    lua_rawgeti(core->L(), LUA_REGISTRYINDEX, Slot());
    return core->L();
}

void LuaRef::PushOnto(lua_State* L) const {
    StateCore* core = Live();
    // A slot number only has meaning in the registry of its own state.
    if (core && StateCore::From(L) == core) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());
    } else {
        lua_pushnil(L);
    }
}

bool LuaRef::operator==(const LuaRef& other) const {
    StateCore* a = Live();
    StateCore* b = other.Live();
    if (!a || !b) {
        // Two empty references compare equal; an empty one never equals a live one.
        return !a && !b;
    }
    if (a != b) {
        return false;
    }
    lua_State* L = a->L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.Slot());
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

LuaFunction LuaTable::GetFunction(std::string_view name) const {
    StateCore* core = Live();
    if (!core) {
        return {};
    }
    lua_State* L = core->L();
    lua_rawgeti(L, LUA_REGISTRYINDEX, Slot());
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    // The new reference takes its own slot, so the function outlives the pop below.
    LuaFunction f = lua_type(L, -1) == LUA_TFUNCTION ? LuaFunction(L, -1) : LuaFunction();
    lua_pop(L, 2);
    return f;
}

}  // namespace orv::bind
