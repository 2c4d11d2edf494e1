/*
 * Runs the Lua host through its whole life against a real package on disk: start, restart, script
 * lookup, error reporting, forwarded application events, profiling and quit. Each test first adds
 * its scripts to the package, then calls Boot, which installs the package and creates the player
 * and the host, and then StartInit, which creates the Lua state and runs `main`. Results come back
 * through Lua globals, read as text, and through the captured console. The order matters:
 * resources must be added before Boot, and data files written after it.
 */
#include "scripting/LuaManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/OrvDef.h"
#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/LuaLooper.h"
#include "scripting/bind/ScriptInterrupt.h"
#include "scripting/runtime/FrameworkScripts.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

using test::PackageBuilder;
using test::PackageInstall;
using test::PackageKind;

// A directory package with the framework's Lua files, a data directory, a
// player and the host on an object of the scene.
class LuaManagerTest : public ::testing::Test {
protected:
    // The framework's own scripts go under src/ beside the test's, where the host's search
    // patterns find them.
    LuaManagerTest() {
        for (const FrameworkScript& script : FrameworkScripts()) {
            package.AddResource(std::string("src/") + script.path, script.text);
        }
    }
    ~LuaManagerTest() override {
        // The player is destroyed before the package install, so that whatever runs while the
        // scene ends still has the package in place.
        player.reset();
        install.reset();
    }

    // Writes the package out, so a resource added later would not be in it. The install and the
    // resource settings come before the player and the host, which depend on those paths.
    // StartInit is left to the test, which can prepare data files or a pending quit first.
    void Boot() {
        auto path = package.Write(dir / "game", PackageKind::Directory);
        install.emplace(path, dir / "data");
        OrvDef::InitResSetting();
        player = std::make_unique<engine::Player>();
        hostObject = engine::SceneObject::Create("Lua");
        host = hostObject->AddComponent<LuaManager>();
    }
    // Needs Boot to have run, since the data path comes from the installed settings.
    void WriteData(const std::string& path, const std::string& text) {
        std::filesystem::path file = OrvDef::DataResPathNoFileProtocol() + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Evaluates an expression in the host's current state and returns it as text, so nil reads as
    // "nil". A run-time error leaves its message as the result, and the comparison in the test
    // then shows it. The state must exist, so this cannot be used after Reset or Quit.
    std::string Global(const std::string& expression) {
        lua_State* L = host->GetLuaState()->L();
        std::string chunk = "return tostring(" + expression + ")";
        luaL_loadstring(L, chunk.c_str());
        lua_pcall(L, 0, 1, 0);
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }
    int LooperCount() const {
        return static_cast<int>(hostObject->GetComponents<LuaLooper>().size());
    }

    test::TempDir dir;
    PackageBuilder package;
    std::optional<PackageInstall> install;
    std::unique_ptr<engine::Player> player;
    // Both pointers are null until Boot and refer to objects that belong to the scene, not to the
    // fixture.
    engine::SceneObject* hostObject = nullptr;
    LuaManager* host = nullptr;
    test::ConsoleCapture console;
};

TEST_F(LuaManagerTest, StartRunsMainWithTheLaunchContract) {
    package.AddResource("src/main.lua", R"(
        loaded = (loaded or 0) + 1
        function main()
          mainCalls = (mainCalls or 0) + 1
          print("hello", 42)
          frames = 0
          UpdateBeat:Add(function(dt) frames = frames + 1; lastDt = dt end)
        end)");
    Boot();
    EXPECT_EQ(LuaManager::Instance, host);
    host->StartInit();
    // The file is loaded once and its `main` is called once.
    EXPECT_EQ(Global("loaded .. ',' .. mainCalls"), "1,1");
    EXPECT_TRUE(console.Contains("hello\t42"));
    EXPECT_EQ(Global("ORV_ANDROID and not ORV_IOS and not ORV_EDITOR and not ORV_STANDALONE"),
              "true");
    EXPECT_EQ(Global("tostring(ORV_DEBUG) .. tostring(ORV_BUNDLE) .. tostring(IS_CLIENT) .. "
                     "tostring(ORV_TEST)"),
              "falsefalsetruefalse");
    EXPECT_EQ(Global("type(orv) == 'table' and next(orv) == nil"), "true");
    EXPECT_EQ(Global("type(__G__TRACKBACK_ERROR__) .. type(__G__TRACKBACK_CRASH__)"),
              "functionfunction");
    EXPECT_EQ(Global("type(package.loaded['cjson.safe'])"), "table");
    // Each access pushes the host anew, and the two results must still compare equal in Lua.
    EXPECT_EQ(Global("LuaManager.Instance == LuaManager.Instance"), "true");

    // 0.25 is exact in binary, so the delta that reaches the UpdateBeat listener prints as exactly
    // "0.25".
    player->Frame(0.25f);
    player->Frame(0.25f);
    EXPECT_EQ(Global("frames"), "2");
    EXPECT_EQ(Global("lastDt"), "0.25");
    EXPECT_EQ(console.ErrorCount(), 0);
}

TEST_F(LuaManagerTest, MainRequiresTheNativeModulesAtItsTop) {
    package.AddResource("src/main.lua", R"(
local sqlite3 = require "lsqlite3"
local pb = require "pb"
local core = require "sproto.core"
local pbc = require "protobuf.c"
function main()
    modules = table.concat({type(sqlite3.open_memory), type(pb.encode), type(core.pack),
                            type(pbc._env_new), type(protobuf.c)}, ",")
end
)");
    Boot();
    // The script's `require` calls run while main.lua is being loaded, so the native modules must
    // be registered before that. The fifth entry reads a global `protobuf` that the script never
    // assigns: requiring "protobuf.c" has to leave that table behind as well.
    host->StartInit();
    EXPECT_EQ(Global("modules"), "function,function,function,function,table");
    EXPECT_EQ(console.ErrorCount(), 0);
}

TEST_F(LuaManagerTest, RestartLeavesOneStateAndOneLooper) {
    package.AddResource("src/main.lua", "function main() end");
    Boot();
    host->StartInit();
    // A handle into the first state. The second StartInit replaces that state, and the handle must
    // then report itself invalid instead of pointing into a closed one.
    bind::LuaFunction oldMain = host->GetLuaState()->GetFunction("main");
    ASSERT_TRUE(oldMain);
    host->StartInit();
    EXPECT_FALSE(oldMain.Valid());
    // Looper components are counted on the host object, because a restart that left the old one
    // behind would run the beats twice.
    EXPECT_EQ(LooperCount(), 1);
    EXPECT_TRUE(host->GetLuaLooper()->IsRunning());
    // Reset drops the state and the looper at once, without waiting for a frame, and the host can
    // be started again afterwards.
    host->Reset();
    EXPECT_EQ(host->GetLuaState(), nullptr);
    EXPECT_EQ(LooperCount(), 0);
    host->StartInit();
    EXPECT_EQ(LooperCount(), 1);
}

TEST_F(LuaManagerTest, ScriptsResolveDataFirstThenPackageThenBaseFolder) {
    package.AddResource("src/base/main.lua", "where = 'base'")
        .AddResource("src/game/util.lua", "return {from = 'package'}");
    Boot();
    // The same module now exists in the data directory and in the package, and the data copy must
    // win. It is written before StartInit so that it is there from the first lookup.
    WriteData("src/game/util.lua", "return {from = 'data'}");
    host->StartInit();
    // main.lua exists just under src/base, so finding it shows that the second search pattern is
    // used when the first has no match.
    EXPECT_EQ(Global("where"), "base");
    // The dot becomes a directory separator: "game.util" is tried as src/game/util.lua.
    EXPECT_EQ(Global("require('game.util').from"), "data");
    EXPECT_EQ(host->ScriptLoader().SearchPatterns(),
              (std::vector<std::string>{"src/?.lua", "src/base/?.lua"}));
}

TEST_F(LuaManagerTest, MissingScriptsAreLogged) {
    Boot();
    host->StartInit();
    // A package without main.lua does not stop the start: the lack is logged and the looper runs
    // anyway. The message names the script without its ".lua" ending, for DoFile too.
    EXPECT_TRUE(console.Contains("Can't find lua file [main]."));
    EXPECT_FALSE(host->DoFile("nothing.lua"));
    EXPECT_TRUE(console.Contains("Can't find lua file [nothing]."));
    EXPECT_TRUE(host->GetLuaLooper()->IsRunning());
}

TEST_F(LuaManagerTest, ErrorInMainReachesTheHookAndStartCompletes) {
    package.AddResource("src/main.lua", R"(
        function __G__TRACKBACK_ERROR__(prefix, message, trace)
          seen = prefix .. message; seenTrace = trace
        end
        function main() error("bad start") end)");
    Boot();
    host->StartInit();
    EXPECT_EQ(Global("seen"), "LUA ERROR: src/main.lua:5: bad start");
    EXPECT_NE(Global("seenTrace").find("stack traceback:"), std::string::npos);
    EXPECT_TRUE(host->GetLuaLooper()->IsRunning());
}

// A quit request stops a loop that never returns (here the quit is pending
// when the state starts, so the host arms the interrupt itself); a script
// that catches the interruption is stopped again, and a call that ends in
// time is left alone.
TEST_F(LuaManagerTest, AQuitRequestInterruptsAScriptThatNeverReturns) {
    package.AddResource("src/main.lua", R"(
        function __G__TRACKBACK_ERROR__(prefix, message) seen = prefix .. message end
        function OnApplicationQuit() print("quit ran") end
        function OnScreenResize()
          local x = 0
          for i = 1, 10000 do x = x + i end
          resized = x
        end
        function main()
          caught = not pcall(function() while true do end end)
          while true do end
        end)");
    Boot();
    // A process-wide setting: shortened so that the endless loops end quickly, and put back to 500
    // ms at the end of the test.
    bind::ScriptInterrupt::SetGrace(std::chrono::milliseconds(100));
    // The quit comes before the state exists, so StartInit itself has to arm the interrupt or
    // `main` would never return.
    engine::Application::Quit();
    host->StartInit();
    EXPECT_EQ(Global("caught"), "true");
    EXPECT_EQ(Global("seen"),
              "LUA ERROR: src/main.lua:11: script interrupted: the application is quitting");
    EXPECT_TRUE(host->GetLuaLooper()->IsRunning());
    // jit.status returns several values, of which tostring takes the first, the on or off flag.
    EXPECT_EQ(Global("jit.status()"), "false");

    host->OnScreenResize(1, 1);
    // The sum of 1 to 10000 is 10000 * 10001 / 2 = 50005000, so the loop ran to its end although
    // the quit was still pending.
    EXPECT_EQ(Global("resized"), "50005000");
    player->Quit();
    EXPECT_TRUE(console.Contains("quit ran"));
    bind::ScriptInterrupt::SetGrace(std::chrono::milliseconds(500));
}

TEST_F(LuaManagerTest, DefaultErrorHookPrintsToTheConsole) {
    package.AddResource("src/main.lua", "function main() error('oops') end");
    Boot();
    host->StartInit();
    auto texts = console.Texts();
    auto line = std::find(texts.begin(), texts.end(), "----------------------------------------");
    ASSERT_NE(line, texts.end());
    // The message is expected in the entry after the separator, so there must be one before it is
    // read.
    ASSERT_NE(line + 1, texts.end());
    // rfind with position 0 tests for a prefix: the error and the start of its stack trace share
    // one console entry.
    EXPECT_EQ((line + 1)->rfind("LUA ERROR: src/main.lua:1: oops\nstack traceback:", 0), 0u)
        << *(line + 1);
}

TEST_F(LuaManagerTest, ForwardsPauseResizeAndQuitOnlyWhenDefined) {
    package.AddResource("src/main.lua", R"(
        log = ""
        function OnScreenResize(w, h) log = log .. "resize " .. w .. "," .. h .. ";" end
        function OnApplicationQuit() quitLog = log .. "quit" end)");
    Boot();
    host->StartInit();
    // Drops what the start printed, so that the emptiness check below covers just the two pause
    // changes.
    console.Clear();
    player->SetPaused(true);  // no OnApplicationPause: silent
    player->SetPaused(false);
    EXPECT_TRUE(console.Texts().empty());
    // The host passes the numbers on as they are, negative ones included.
    host->OnScreenResize(10, -4);
    EXPECT_EQ(Global("log"), "resize 10,-4;");

    // Defined after the start and still called, so the host must look for the function when the
    // event happens, not once at start.
    host->GetLuaState()->DoString(
        "function OnApplicationPause(p) log = log .. 'pause ' .. tostring(p) .. ';' end");
    player->SetPaused(true);
    EXPECT_EQ(Global("log"), "resize 10,-4;pause true;");

    // Quit: the scripts see it, then the state is gone and Instance cleared.
    bind::LuaFunction probe = host->GetLuaState()->GetFunction("OnApplicationQuit");
    // The handle taken just before lets the test see that quitting closed the state and did not
    // merely drop the host's pointer to it.
    player->Quit();
    EXPECT_EQ(host->GetLuaState(), nullptr);
    EXPECT_FALSE(probe.Valid());
    EXPECT_EQ(LuaManager::Instance, nullptr);
    host->OnScreenResize(1, 1);  // no state: nothing happens
}

// The host notices a change of the screen size after the frame's updates
// and reports it once, as new minus old.
TEST_F(LuaManagerTest, AScreenSizeChangeReachesOnScreenResize) {
    package.AddResource("src/main.lua", R"(
        log = ""
        function OnScreenResize(w, h) log = log .. w .. "," .. h .. ";" end)");
    Boot();
    host->StartInit();
    // A frame without a change comes first and must add nothing to the log.
    player->Frame(0.02f);
    // The new size is taken relative to the current one, so the expected "-20,4" holds for any
    // starting resolution.
    engine::Screen::SetResolution(engine::Screen::width - 20, engine::Screen::height + 4, false);
    player->Frame(0.02f);
    // A second frame at the new size would add another entry if the host did not remember what it
    // had reported.
    player->Frame(0.02f);
    EXPECT_EQ(Global("log"), "-20,4;");
    // The screen size is static, so it is restored for later tests.
    engine::Screen::Reset();
}

TEST_F(LuaManagerTest, ProfilerAttachesOnce) {
    package.AddResource("src/main.lua", "");
    Boot();
    host->StartInit();
    host->DetachProfiler();  // never attached: nothing
    EXPECT_FALSE(host->ProfilerAttached());
    host->AttachProfiler();
    // The counter is wrapped around `start` after the first attach, so it counts later calls
    // alone. The second AttachProfiler must leave it at 0 with the profiler still running.
    host->GetLuaState()->DoString(
        "local p = require('orv.profiler'); starts = 0; local s = p.start; "
        "p.start = function(self) starts = starts + 1; s(self) end");
    host->AttachProfiler();
    EXPECT_EQ(Global("starts"), "0");
    EXPECT_EQ(Global("require('orv.profiler').running"), "true");
    host->DetachProfiler();
    EXPECT_FALSE(host->ProfilerAttached());
    EXPECT_EQ(Global("require('orv.profiler').running"), "false");
    EXPECT_EQ(console.ErrorCount(), 0);
}

TEST_F(LuaManagerTest, DestroyedSceneObjectFromLuaIsNilAndMethodsRaise) {
    package.AddResource("src/main.lua", R"(
        function main()
          local o = SceneObject.New("temp")
          held = o
          Object.DestroyImmediate(o)
          isNull = Object.IsNull(held)
          ok, message = pcall(function() held:SetActive(true) end)
          looper = LuaManager.Instance.sceneObject:GetComponent(LuaLooper) ~= nil
        end)");
    Boot();
    host->StartInit();
    // The Lua value outlives the object: `held` is still there, Object.IsNull reports it as null,
    // and calling a method raises a Lua error that names the method and the type.
    EXPECT_EQ(Global("isNull"), "true");
    EXPECT_EQ(Global("ok"), "false");
    EXPECT_EQ(Global("message"),
              "src/main.lua:7: attempt to call 'SetActive' of a destroyed SceneObject");
    // Scripts can also get from the host to its scene object and find the looper there while
    // `main` is still running.
    EXPECT_EQ(Global("looper"), "true");
}

}  // namespace
}  // namespace orv
