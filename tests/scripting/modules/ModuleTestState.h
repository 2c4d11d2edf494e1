#pragma once
// A Lua state with the host's native modules opened and the data directory
// pointed at a fresh temporary folder.

#include <string>

#include "engine/Application.h"
#include "scripting/runtime/NativeModules.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/TempDir.h"

namespace orv::test {

class ModuleTestState : public ::testing::Test {
protected:
    void SetUp() override {
        _savedDataPath = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = data.Str();
        OpenNativeModules(lua.state.L());
        // For the hostile-input loops: up to max random bytes.
        lua.Run(
            "function random_bytes(max)\n"
            "  local s = {}\n"
            "  for j = 1, math.random(0, max) do s[j] = string.char(math.random(0, 255)) end\n"
            "  return table.concat(s)\n"
            "end");
    }
    void TearDown() override { engine::Application::persistentDataPath = _savedDataPath; }

    TempDir data;
    LuaTestState lua;

private:
    std::string _savedDataPath;
};

}  // namespace orv::test
