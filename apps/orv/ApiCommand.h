#pragma once

#include <string>

namespace orv {

// `orv api OUT_DIR`: writes the scripts' reference from the bindings of a
// game state (the framework's and the shell's): OUT_DIR/orv-api.lua, the
// LuaLS/EmmyLua annotations, and OUT_DIR/orv-api.md, the Markdown reference.
// Returns the exit code.
int ApiCommand(const std::string& outDir);

}  // namespace orv
