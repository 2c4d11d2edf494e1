#pragma once
// "protobuf.c": the C side of pbc's protobuf.lua (the game ships the Lua
// wrapper), over the schema reader and wire format of "pb".

#include <lua.hpp>

extern "C" int luaopen_protobuf_c(lua_State* L);
