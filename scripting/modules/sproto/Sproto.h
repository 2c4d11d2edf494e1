#pragma once
// "sproto.core": the sproto schema, wire format and 0-packing for scripts
// (the game ships sproto.lua and sprotoparser.lua over it).

#include <lua.hpp>

extern "C" int luaopen_sproto_core(lua_State* L);
