#pragma once
// The LuaJIT C API (C linkage). Binding code includes this instead of the
// LuaJIT headers directly.

#include <lua.hpp>
