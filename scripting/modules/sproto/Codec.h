#pragma once
// sproto messages to and from Lua tables.

#include <string>
#include <string_view>

#include <lua.hpp>

#include "scripting/modules/sproto/Schema.h"

namespace orv::sproto {

// Encodes the table at idx as the type; raises a Lua error on a value that
// does not fit, a table nested too deep, or an oversized result.
void EncodeTable(lua_State* L, const Type& type, int idx, std::string& out);
// Decodes bytes into the table at idx; returns the bytes consumed. Raises
// "decode error" on malformed input.
std::size_t DecodeTable(lua_State* L, const Type& type, std::string_view bytes, int idx);
// Pushes the type's defaults table.
void PushDefault(lua_State* L, const Type& type);

}  // namespace orv::sproto
