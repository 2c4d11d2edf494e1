// The bindings a game's scripts use around the loads: the application root,
// the preference store, the exit status, asset classes and the facade's
// downloads.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/app/OrvScheduler.h"
#include "core/shell/OrvApp.h"
#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "res/ResModule.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

// Runs without a booted game: the constructor opens a preference store, makes a root object with
// the scheduler and the resource module, and registers the bindings in a bare Lua state.
class GameScriptApiTest : public ::testing::Test {
protected:
    GameScriptApiTest() {
        engine::PreferenceStore::Open(dir.Path().string());
        auto* root = engine::SceneObject::Create("OrvApp");
        root->AddComponent<OrvScheduler>();
        root->AddComponent<ResModule>();
        lua = std::make_unique<test::LuaTestState>();
        RegisterBindings(lua->state.Bindings());
    }
    ~GameScriptApiTest() override {
        // The Lua state goes first, while the store and the player still exist. The restart flag
        // and the exit status are static, so they are put back by hand or the next test would
        // start with them.
        lua.reset();
        engine::PreferenceStore::DeleteAll();
        engine::PreferenceStore::Close();
        OrvApp::NeedRestart = false;
        engine::Application::exitCode = 0;
    }
    bool FramesUntil(const std::string& expression) { return lua->FramesUntil(player, expression); }

    // The order matters: the directory is built first, so the constructor can open the store in
    // it, and is removed last.
    test::TempDir dir;
    engine::Player player;
    std::unique_ptr<test::LuaTestState> lua;
};

TEST_F(GameScriptApiTest, ScriptsKeepValuesRestartAndSetTheExitStatus) {
    lua->Run(R"(
        PreferenceStore.SetString("__version__", "0")
        PreferenceStore.SetInt("demo.boot", 2)
        PreferenceStore.SetFloat("volume", 0.5)
        PreferenceStore.SetString("gone", "x")
        PreferenceStore.DeleteKey("gone")
        OrvApp.NeedRestart = true
        Application.exitCode = 3
    )");
    player.Frame(0.01f);
    EXPECT_EQ(engine::PreferenceStore::GetString("__version__"), "0");
    EXPECT_EQ(engine::PreferenceStore::GetInt("demo.boot"), 2);
    EXPECT_FALSE(engine::PreferenceStore::HasKey("gone"));
    EXPECT_TRUE(OrvApp::NeedRestart);
    EXPECT_EQ(engine::Application::exitCode, 3);
    // The missing keys come back as the defaults passed in, 7 and none. The volume 0.5 is exact in
    // binary, so its text has no rounding digits.
    EXPECT_EQ(
        lua->Eval("PreferenceStore.GetInt('missing', 7) .. ' ' .. "
                  "PreferenceStore.GetString('missing', 'none') .. ' ' .. "
                  "PreferenceStore.GetFloat('volume') .. ' ' .. tostring(OrvApp.NeedRestart)"),
        "7 none 0.5 true");
}

TEST_F(GameScriptApiTest, DownloadsDeliverBodiesAndFailures) {
    test::HttpTestServer server;
    // The length is given because the literal alone would end at the zero byte: seven bytes of
    // JSON, the zero and the z make 9.
    server.Route("/news.json", std::string("{\"a\":1}\0z", 9));
    lua->Run("base = '" + server.Url("") + "'");
    lua->Run(R"(
        ResManager.DownloadBytes(base .. "/news.json", function(status, body)
          bytes = {status, body}
        end, nil)
        ResManager.DownloadBytes(base .. "/missing", function(status, body)
          noBytes = {status, body == nil}
        end, nil)
        ResManager.DownloadString(base .. "/missing", function(status, text)
          noText = {status, text}
        end, function(status, progress) end)
    )");
    // The three requests may finish in any order, so the wait ends only when each callback has set
    // its global.
    ASSERT_TRUE(FramesUntil("bytes ~= nil and noBytes ~= nil and noText ~= nil"));
    EXPECT_EQ(lua->Eval("bytes[1] == DownloadStatus.Success and bytes[2] == '{\"a\":1}\\0z'"),
              "true");
    // A failed byte download hands over nil, a failed string download an empty string.
    EXPECT_EQ(lua->Eval("noBytes[1] == DownloadStatus.Failed and noBytes[2]"), "true");
    EXPECT_EQ(lua->Eval("noText[1] == DownloadStatus.Failed and noText[2] == ''"), "true");
}

TEST_F(GameScriptApiTest, AssetClassesReadTheirContent) {
    auto text = std::make_shared<engine::TextAsset>("title=Winter");
    lua_State* L = lua->state.L();
    // Lua gets a raw pointer here; the shared pointer above keeps the asset alive until the script
    // has read its 12 bytes.
    bind::Stack<engine::TextAsset*>::Push(L, text.get());
    lua_setglobal(L, "asset");
    EXPECT_EQ(lua->Eval("asset.text .. ' ' .. #asset.bytes"), "title=Winter 12");
}

}  // namespace
}  // namespace orv
