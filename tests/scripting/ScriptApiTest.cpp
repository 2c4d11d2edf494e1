// The bound framework classes as scripts use them, on a real player.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameLangHolder.h"
#include "core/OrvDef.h"
#include "core/app/OrvScheduler.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/net/NetFaults.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/window/OnScreenKeyboard.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaAnimationEvent.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/GameServer.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

// Runs scripts against the bound framework classes on a live player: behaviour and animation
// events, waits, files, sockets, network faults and input. Each test gets a fresh player, a
// scheduler object and a Lua state with the bindings registered. Scripts leave their results in
// Lua globals, the test advances time with player.Frame, and Eval then compares those globals as
// text. Where a script sets process-wide values such as network faults, the test puts them back
// itself.
class ScriptApiTest : public ::testing::Test {
protected:
    // The player member is already constructed when this body runs, so the scheduler can be
    // created before any script asks for a wait.
    ScriptApiTest() {
        engine::SceneObject::Create("Scheduler")->AddComponent<OrvScheduler>();
        lua = std::make_unique<test::LuaTestState>();
        RegisterBindings(lua->state.Bindings());
    }
    // The Lua state goes first, while the player still exists. The order of the members below
    // gives the same result, so keep lua declared after player.
    ~ScriptApiTest() override { lua.reset(); }

    engine::Player player;
    std::unique_ptr<test::LuaTestState> lua;
};

TEST_F(ScriptApiTest, BehaviourEventCallsTheTableThroughTheLifecycle) {
    // The object is inactive while the component is added and its table assigned; otherwise
    // onEnable could pass before there was a table to call. Each hook logs self.id, so the 7 shows
    // that the hooks are found through the metatable and called with the instance as self.
    lua->Run(R"(
        log = {}
        local Handler = {}
        Handler.__index = Handler
        for _, name in ipairs({"onEnable", "start", "update", "lateUpdate", "onDisable", "onDestroy"}) do
          Handler[name] = function(self) log[#log + 1] = name .. ":" .. self.id end
        end
        object = SceneObject.New("events")
        object:SetActive(false)
        event = object:AddComponent(LuaBehaviourEvent)
        event.luaTable = setmetatable({id = 7}, Handler)
        object:SetActive(true)
        -- a table without "update": silent every frame
        quiet = SceneObject.New("quiet"):AddComponent(LuaBehaviourEvent)
        quiet.luaTable = {}
    )");
    // The first frame logs start, update and lateUpdate, the second update and lateUpdate. The
    // third still runs both before the destroyed object gets onDisable and onDestroy.
    player.Frame(0.1f);
    player.Frame(0.1f);
    lua->Run("Object.Destroy(object)");  // at the end of the next frame
    player.Frame(0.1f);
    EXPECT_EQ(lua->Eval("table.concat(log, ' ')"),
              "onEnable:7 start:7 update:7 lateUpdate:7 update:7 lateUpdate:7 update:7 "
              "lateUpdate:7 onDisable:7 onDestroy:7");
    // The Lua variable outlives the component, so a script has to use Object.IsNull and cannot
    // rely on a comparison with nil.
    EXPECT_EQ(lua->Eval("event == nil or Object.IsNull(event)"), "true");
    EXPECT_TRUE(lua->errors.empty());
}

// The per-frame hooks follow the table: one it or its class gets later is
// called, one taken away is not; an __index function answers every frame
// and an error it raises is reported, not thrown.
TEST_F(ScriptApiTest, BehaviourEventHooksFollowTheTableAndItsClass) {
    // Sets up three kinds of table: plain has its own fields, the second inherits from Enemy, and
    // dynamic answers through a function that raises an error for each name but "update". The
    // first two start without hooks, so the later edits show whether new ones are noticed.
    lua->Run(R"(
        log = {}
        function note(text) return function(self) log[#log + 1] = text end end
        Enemy = {} Enemy.__index = Enemy
        plain = {}
        local a = SceneObject.New("a"):AddComponent(LuaBehaviourEvent)
        a.luaTable = plain
        local b = SceneObject.New("b"):AddComponent(LuaBehaviourEvent)
        b.luaTable = setmetatable({}, Enemy)
        dynamic = setmetatable({}, {__index = function(t, k)
          if k == "update" then return note("dyn") end
          error("no " .. k)
        end})
        local c = SceneObject.New("c"):AddComponent(LuaBehaviourEvent)
        c.luaTable = dynamic
    )");
    player.Frame(0.1f);  // Start
    player.Frame(0.1f);
    // plain.update gives its own table a lateUpdate while it runs, and that hook is called in the
    // same frame. Updates finish before late updates begin, hence the order "a dyn a-late b-late".
    lua->Run(R"(
        plain.update = function(self) log[#log + 1] = "a"; self.lateUpdate = note("a-late") end
        Enemy.lateUpdate = note("b-late")
        log = {}
    )");
    player.Frame(0.1f);
    EXPECT_EQ(lua->Eval("table.concat(log, ' ')"), "a dyn a-late b-late");
    // Removing plain.update matters too, as it would put lateUpdate back in the next frame.
    lua->Run("plain.lateUpdate = nil; plain.update = nil; Enemy.lateUpdate = nil; log = {}");
    player.Frame(0.1f);
    EXPECT_EQ(lua->Eval("table.concat(log, ' ')"), "dyn");
    ASSERT_FALSE(lua->errors.empty());
    // lateUpdate is the last hook looked up in a frame, so its error is the newest one in the
    // list.
    EXPECT_NE(lua->errors.back().message.find("no lateUpdate"), std::string::npos);
}

TEST_F(ScriptApiTest, AnimationEventCallsItsCallbackWithTheName) {
    // A call made without a callback is dropped and not kept for later; otherwise "ignored;" would
    // come before "hit;".
    lua->Run(R"(
        names = ""
        anim = SceneObject.New("anim"):AddComponent(LuaAnimationEvent)
        anim:AnimationEvent("ignored")  -- no callback yet
        anim.callback = function(name) names = names .. name .. ";" end
        anim:AnimationEvent("hit")
    )");
    EXPECT_EQ(lua->Eval("names"), "hit;");
}

TEST_F(ScriptApiTest, AClipEventReachesTheAnimationEventCallback) {
    // The clip event names the method to call, so "AnimationEvent" must match the method of
    // LuaAnimationEvent on the animated object. The string "hit" is passed to it and ends up in
    // the script's callback.
    lua->Run(R"(
        names = ""
        local hero = SceneObject.New("hero")
        hero:AddComponent(LuaAnimationEvent).callback = function(name) names = names .. name .. ";" end
        local clip = AnimationClip.New("attack", 0.5)
        clip:AddEvent(0.25, "AnimationEvent", "hit")
        moved = clip:SetLinearCurve("", "localPosition.x", 0, 0, 0.5, 1)
        anim = hero:AddComponent(Animation)
        added = anim:AddClip(clip, "attack")
        anim:Play("attack")
    )");
    EXPECT_EQ(lua->Eval("tostring(moved) .. tostring(added)"), "truetrue");
    // Ten frames of 0.1 seconds make one second, twice the clip's length. That is enough to pass
    // the event at 0.25, to see that it does not fire again, and to see the animation stop by
    // itself.
    for (int i = 0; i < 10; ++i) {
        player.Frame(0.1f);
    }
    EXPECT_EQ(lua->Eval("names"), "hit;");
    EXPECT_EQ(lua->Eval("tostring(anim:IsPlaying('attack'))"), "false");
}

TEST_F(ScriptApiTest, WaitsCallScriptFunctionsOnceAndNeverAfterTheStateIsGone) {
    // A wait of two frames has not fired after the first frame. The third frame is there to show
    // that the callback does not run a second time.
    lua->Run(R"(
        calls = 0
        OrvCo.WaitForFrame(2, function() calls = calls + 1 end, "wait")
        pending = OrvCo.IsWaitCoroutine("wait")
    )");
    EXPECT_EQ(lua->Eval("pending"), "true");
    player.Frame(0.1f);
    EXPECT_EQ(lua->Eval("calls"), "0");
    player.Frame(0.1f);
    player.Frame(0.1f);
    EXPECT_EQ(lua->Eval("calls"), "1");

    // The wait is due after 0.05 seconds, so the first frame of 0.1 seconds after Dispose would
    // already trigger it.
    lua->Run("OrvCo.WaitForTime(0.05, function() calls = calls + 1 end)");
    lua->state.Dispose();
    player.Frame(0.1f);  // fires into a disposed state: nothing is called
    player.Frame(0.1f);
    // The error list belongs to the test's C++ object, so it can still be read after the Lua state
    // is disposed.
    EXPECT_TRUE(lua->errors.empty());
}

TEST_F(ScriptApiTest, FilesAndConstantsFromScripts) {
    test::TempDir dir;
    auto package = test::PackageBuilder().Write(dir / "game", test::PackageKind::Directory);
    test::PackageInstall install(package, dir / "data");
    OrvDef::InitResSetting();
    // The strings contain zero bytes on purpose: contents must travel by length, as a C string
    // would cut "a\0b" down to "a". A missing file reads as nil and raises no error.
    lua->Run(R"(
        FileUtils.WriteFile("saves/slot.bin", "a\0b")
        BinaryUtils.WriteFile("raw.bin", "\1\2")
        ok = FileUtils.ReadFileBytesInData("saves/slot.bin") == "a\0b"
          and FileUtils.ReadFileBytesInData("missing.bin") == nil
          and BinaryUtils.ReadFile("raw.bin") == "\1\2"
          and BinaryUtils.ExistFile("raw.bin")
          and DownloadStatus.Success == 1 and DownloadStatus.Failed == 2
          and OrvDef.ResDir == "Bundles"
          and OrvDef.RelativeResPath == "Bundles/Android/"
    )");
    EXPECT_EQ(lua->Eval("ok"), "true");
    // I/O failures are C++ exceptions: the script sees a Lua error.
    std::filesystem::create_directories(dir / "data" / "blocked");
    // The name is already taken by a directory, so it cannot be written as a file. The error text
    // starts with the name of the bound function.
    std::string error = lua->ErrorOf("BinaryUtils.WriteFile('blocked', 'x')");
    EXPECT_NE(error.find("BinaryUtils.WriteFile: "), std::string::npos) << error;
}

// The members scripts written to the reference reach: BinaryUtils as an
// instance, OrvDef's paths and constants, the SDK language by default from
// the game language.
TEST_F(ScriptApiTest, InstanceAndPathMembersFromScripts) {
    test::TempDir dir;
    auto package = test::PackageBuilder().Write(dir / "game", test::PackageKind::Directory);
    test::PackageInstall install(package, dir / "data");
    engine::Application::identifier = "com.orv.members";
    // GetSdkLang falls back on this value when called without an argument, giving "ko_KR" for
    // "ko_kr"; an explicit 'de_de' takes precedence and gives "de_DE".
    GameLangHolder::Value = "ko_kr";
    OrvDef::InitResSetting();
    // These calls use a colon on BinaryUtils.Instance, whereas other scripts call the same
    // functions with a dot on the class, so the binding has to accept both forms.
    lua->Run(R"(
        local utils = BinaryUtils.Instance
        utils:WriteFile("inst.bin", "xy")
        copied = utils:CopyFile("inst.bin", "copy.bin")
    )");
    // Pairs a Lua expression with the text Eval should return. The expected side is a std::string
    // because some of the paths are known only at run time. The last entry calls InitResSetting
    // again from Lua to show that a repeated call leaves the path unchanged.
    const std::pair<const char*, std::string> cases[] = {
        {"BinaryUtils.Instance:ReadFile('copy.bin')", "xy"},
        {"BinaryUtils.Instance:ExistFile('inst.bin')", "true"},
        {"copied", "true"},
        {"OrvDef.PkgName", "com.orv.members"},
        {"OrvDef.AppPath", engine::Application::dataPath},
        {"OrvDef.StrPath", engine::Application::streamingAssetsPath},
        {"OrvDef.DatabasePath", engine::Application::persistentDataPath + "/Databases/"},
        {"OrvDef.EditorResFullPath == OrvDef.EditorProductFullPath .. '/Bundles'", "true"},
        {"OrvDef.EditorRawFullPath == OrvDef.EditorProductFullPath", "true"},
        {"OrvDef.LangFormat", "{0}.lang"},
        {"OrvDef.ProductDir .. ' ' .. OrvDef.ResBuildDir .. ' ' .. OrvDef.ResBuildLZMADir",
         "Product Product/Bundles Product/BundlesLZMA"},
        {"OrvDef.LuaDirectory .. ' ' .. OrvDef.AssetRootDirectory", "Assets/Lua/ Assets/HotRes/"},
        {"OrvDef.GetEditorActiveBuildTarget()", ""},
        {"OrvDef.GetSdkLang()", "ko_KR"},
        {"OrvDef.GetSdkLang('de_de')", "de_DE"},
        {"(function() OrvDef.InitResSetting() return OrvDef.RelativeResPath end)()",
         "Bundles/Android/"},
    };
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(lua->Eval(expression), expected) << expression;
    }
    EXPECT_TRUE(
        std::filesystem::is_directory(engine::Application::persistentDataPath + "/Databases"));
    // The language is static and would otherwise carry over into later tests.
    GameLangHolder::Value.clear();
}

// A test of the crash handler, reachable from scripts.
TEST_F(ScriptApiTest, TestCrashFromAScriptEndsTheProcess) {
    // In this style the child process starts the test program again and runs this test from the
    // beginning, which avoids forking a process that may have several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(lua->state.DoString("OrvBeakpad.TestCrash()"), "");
}

TEST_F(ScriptApiTest, SocketConnectionDrivenFromAScript) {
    // The server's host and port are known only at run time, so they are handed to the script as
    // globals.
    test::GameServer server({.echo = true});
    lua_State* L = lua->state.L();
    lua_pushstring(L, server.Host().c_str());
    lua_setglobal(L, "host");
    lua_pushnumber(L, server.Port());
    lua_setglobal(L, "port");
    // The callbacks are set before Connect so that no event can arrive without a handler. The body
    // "hi\0there" is 2 + 1 + 5 = 8 bytes, and the echo returns it with id 42 and sequence 1, the
    // first that NextSequence gives. The connection is disposed from inside its own message
    // callback, which the binding has to survive.
    lua->Run(R"(
        log = {}
        sc = SocketConnection.Create()
        sc.OnSocketConnected = function(c)
          log[#log + 1] = "connected"
          c:Send(42, c:NextSequence(), "hi\0there")
        end
        sc.OnSocketMessage = function(c, id, seqf, seqb, body)
          log[#log + 1] = "message " .. id .. " " .. seqf .. " " .. #body
          echoed = body
          c:Dispose()
        end
        sc.OnSocketError = function(c, text) log[#log + 1] = "error " .. text end
        sc:Connect(host, port)
    )");
    EXPECT_TRUE(lua->FramesUntil(player, "echoed ~= nil", 1.0f / 60.0f));
    EXPECT_EQ(lua->Eval("table.concat(log, ';')"), "connected;message 42 1 8");
    // The doubled backslash leaves \0 for Lua to interpret; a single one would put a zero byte
    // into the C++ literal and end the expression there.
    EXPECT_EQ(lua->Eval("echoed == 'hi\\0there'"), "true");
    // Runs one more frame after the disposal before checking that the script's handle has become
    // null.
    player.Frame(1.0f / 60.0f);
    EXPECT_EQ(lua->Eval("Object.IsNull(sc)"), "true");
    EXPECT_TRUE(lua->errors.empty());
}

// Faults set from a script reach the connections that connect next; a bad
// table is a Lua error naming the key.
TEST_F(ScriptApiTest, ScriptsSetNetworkFaultsForNewConnections) {
    // A new connection shows the default faults, "30 3". Assigning a table replaces the whole set,
    // so latency_ms goes back to 0 and is not merged from the default. pcall keeps the two bad
    // tables from ending the script.
    lua->Run(R"(
        NetFaults.SetDefault({latency_ms = 30, split_max_bytes = 3})
        sc = SocketConnection.Create()
        before = sc.Faults.latency_ms .. " " .. sc.Faults.split_max_bytes
        sc.Faults = {drop_after_bytes = 100}
        after = sc.Faults.latency_ms .. " " .. sc.Faults.drop_after_bytes
        ok, why = pcall(NetFaults.SetDefault, {latency = 5})
        ok2, why2 = pcall(NetFaults.SetDefault, {stall_ms = -1})
    )");
    EXPECT_EQ(lua->Eval("before"), "30 3");
    EXPECT_EQ(lua->Eval("after"), "0 100") << "its own settings replace the default";
    // Both rejected tables came after the valid one, so 30 shows that a failed SetDefault leaves
    // the earlier default in place.
    EXPECT_EQ(engine::NetFaults::Default().LatencyMs, 30);
    EXPECT_EQ(lua->Eval("ok or ok2"), "false");
    EXPECT_EQ(lua->Eval("why:find('unknown network fault \"latency\"', 1, true) ~= nil"), "true")
        << lua->Eval("why");
    EXPECT_EQ(lua->Eval("why2:find('\"stall_ms\" must be an integer', 1, true) ~= nil"), "true")
        << lua->Eval("why2");
    // The default is shared by the process and would slow down connections in later tests.
    lua->Run("NetFaults.Clear()");
    EXPECT_FALSE(engine::NetFaults::Default().Active());
    // Whether faults are built in can differ between builds, so the script's answer is compared
    // with the engine's own.
    EXPECT_EQ(lua->Eval("NetFaults.BuiltIn()"), engine::NetFaults::BuiltIn() ? "true" : "false");
}

TEST_F(ScriptApiTest, ScriptsReadTheScreenTouchesKeysAndKeyboard) {
    engine::Screen::SetResolution(320, 200, false);
    // Input is injected before the frame because the frame makes it visible to scripts, with the
    // phase Began and the key reported as just pressed.
    engine::Input::BeginTouch(0, {12, 34});
    engine::Input::PressKey(engine::KeyCode::Space);
    player.Frame(0.02f);
    lua->Run(R"(
        size = Screen.width .. "x" .. Screen.height
        touch = Input.GetTouch(0)
        began = touch.phase == TouchPhase.Began and touch.position.y == 34
        space = Input.GetKeyDown(KeyCode.Space) and not Input.GetKey(KeyCode.Z)
        keyboard = OnScreenKeyboard.Open("hi")
        keyboard.text = keyboard.text .. "!"
    )");
    EXPECT_EQ("320x200", lua->Eval("size"));
    EXPECT_EQ("true", lua->Eval("began and space and OnScreenKeyboard.visible"));
    // The script appended "!" through its handle, and the engine's current keyboard shows the
    // change, so both refer to the same keyboard.
    EXPECT_EQ("hi!", engine::OnScreenKeyboard::current()->text);
    // Only one touch exists, so index 1 is out of range and raises a Lua error.
    EXPECT_NE("", lua->ErrorOf("Input.GetTouch(1)"));
    engine::Screen::Reset();
}

TEST_F(ScriptApiTest, ScriptsInjectTouchesThatTheNextFramesSee) {
    // GetTouch takes a position in the list of current touches, not a finger id: finger 3 is the
    // only touch and is therefore found at index 0.
    lua->Run("Input.BeginTouch(3, {x = 40, y = 50})");
    player.Frame(0.02f);
    EXPECT_EQ("3 40 50 true", lua->Eval(R"(string.format("%d %d %d %s", Input.GetTouch(0).fingerId,
        Input.GetTouch(0).position.x, Input.GetTouch(0).position.y,
        tostring(Input.GetTouch(0).phase == TouchPhase.Began)))"));
    lua->Run("Input.MoveTouch(3, {x = 45, y = 50})");
    player.Frame(0.02f);
    EXPECT_EQ("true 45", lua->Eval("tostring(Input.GetTouch(0).phase == TouchPhase.Moved) .. ' ' "
                                   ".. Input.GetTouch(0).position.x"));
    // An ended touch stays listed for one frame with the phase Ended, so scripts can react to it.
    // The frame after that removes it and touchCount drops to 0.
    lua->Run("Input.EndTouch(3, {x = 45, y = 50})");
    player.Frame(0.02f);
    EXPECT_EQ("true", lua->Eval("tostring(Input.GetTouch(0).phase == TouchPhase.Ended)"));
    player.Frame(0.02f);
    EXPECT_EQ("0", lua->Eval("Input.touchCount"));
    // A position without y is rejected with an error and is not filled in with a default.
    EXPECT_NE("", lua->ErrorOf("Input.BeginTouch(0, {x = 1})"));
}

}  // namespace
}  // namespace orv
