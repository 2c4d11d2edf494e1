#pragma once
// The native Lua modules every game state opens. Debian's lua-cjson, LPeg
// and LuaSocket are linked in; "pb", "sproto.core", "protobuf.c" and
// "lsqlite3" are not packaged and have no open function until they are
// built (set it in the table in NativeModules.cpp); a missing module is
// skipped without a word.

#include <span>

#include "scripting/bind/Lua.h"

namespace orv {

struct NativeModule {
    const char* name;
    lua_CFunction open;  // null when the module is not part of this build
};

// The modules whose open functions run first, in their fixed order.
std::span<const NativeModule> OpenedNativeModules();

// Calls each present module's open function in the state, protected (an
// error goes to the state's error sink). Leaves the stack as it was.
void OpenNativeModules(lua_State* L);
// package.loaded["cjson"] and package.loaded["cjson.safe"].
void RegisterJsonModules(lua_State* L);
// package.preload["socket.core"] and package.preload["mime.core"].
void RegisterSocketPreloads(lua_State* L);

}  // namespace orv
