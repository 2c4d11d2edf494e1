/*
 * Ensures the global "orv" is a table, replacing any other value, with raw access that bypasses
 * metamethods on the globals.
 */
#include "scripting/ManualBinder.h"

namespace orv {

void ManualBinder::Register(bind::LuaState& state) {
    lua_State* L = state.L();
    lua_pushliteral(L, "orv");
    lua_rawget(L, LUA_GLOBALSINDEX);
    bool exists = lua_type(L, -1) == LUA_TTABLE;
    lua_pop(L, 1);
    if (!exists) {
        lua_pushliteral(L, "orv");
        lua_newtable(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

}  // namespace orv
