#pragma once
// "lsqlite3": SQLite for game scripts, confined to the data directory.

#include <lua.hpp>

extern "C" int luaopen_lsqlite3(lua_State* L);
