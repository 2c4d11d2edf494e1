// Runs the Lua-level tests (tests/lua/*.lua) through the real host on a real
// package: each script is the package's "main", with the framework's Lua
// files and the assertion helper beside it. Frames run until every case has
// finished; each failed check is reported with its script line.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/OrvDef.h"
#include "core/app/OrvScheduler.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/LuaManager.h"
#include "scripting/runtime/FrameworkScripts.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the script's bytes reach the package unchanged. A file that cannot be
// opened yields an empty string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists the scripts by stem, which also serves as the test name, so a stem may hold just letters,
// digits and underscores. The listing does not descend into folders, which keeps
// support/orvtest.lua from becoming a test.
std::vector<std::string> LuaTestScripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ORV_LUA_TESTS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory order is unspecified; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

class LuaScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(LuaScripts, Pass) {
    test::TempDir dir;
    test::PackageBuilder package;
    for (const FrameworkScript& script : FrameworkScripts()) {
        package.AddResource(std::string("src/") + script.path, script.text);
    }
    package.AddResource("src/orvtest.lua",
                        ReadText(fs::path(ORV_LUA_TESTS_DIR) / "support" / "orvtest.lua"));
    package.AddResource("src/main.lua",
                        ReadText(fs::path(ORV_LUA_TESTS_DIR) / (GetParam() + ".lua")));
    test::PackageInstall install(package.Write(dir / "game", test::PackageKind::Directory),
                                 dir / "data");
    OrvDef::InitResSetting();

    // Declared outside the block because the error sink holds a reference to it and must not
    // outlive it.
    std::vector<std::string> failures;
    {
        engine::Player player;
        engine::SceneObject::Create("Scheduler")->AddComponent<OrvScheduler>();
        auto* host = engine::SceneObject::Create("Lua")->AddComponent<LuaManager>();
        // Installed before StartInit, so errors raised while the scripts load are collected too.
        host->SetScriptErrorSink([&](const bind::ScriptError& e) {
            failures.push_back("script error: " + e.message + "\n" + e.stackTrace);
        });
        host->StartInit();
        bind::LuaTable helper = host->GetLuaState()->Require("orvtest");
        ASSERT_TRUE(helper) << "the test script did not load";
        lua_State* L = host->GetLuaState()->L();
        // Pushes the helper table, then the field, and removes the table from beneath it. The net
        // effect is one value on top of the stack, which the caller must pop.
        auto field = [&](const char* name) {
            helper.PushOnto(L);
            lua_getfield(L, -1, name);
            lua_remove(L, -2);
        };
        int frame = 0;
        // The pending count is read before each frame, so a script whose cases have all finished
        // needs no frame. The limit of 300 frames at 1/30 is 10 seconds of game time; reaching it
        // leaves frame at 300, which the check below reports.
        for (; frame < 300; ++frame) {
            field("pending");
            int pending = static_cast<int>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            if (pending == 0) {
                break;
            }
            player.Frame(1.0f / 30.0f);
        }
        EXPECT_LT(frame, 300) << "cases still pending after 300 frames";
        field("failures");
        // Lua arrays start at 1. Each message is popped before the next pass, so the failures
        // table is back at index -1 when the loop reads its length again.
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            failures.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // Reported after the block has ended and the player is gone, one test failure per message.
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaScripts, ::testing::ValuesIn(LuaTestScripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace orv
