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
    }
    void TearDown() override { engine::Application::persistentDataPath = _savedDataPath; }

    TempDir data;
    LuaTestState lua;

private:
    std::string _savedDataPath;
};

}  // namespace orv::test
