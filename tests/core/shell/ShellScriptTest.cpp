// The application shell and the script clips of timelines as a packed game's
// scripts see them, on the booted first scene.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apps/orv/pack/Pack.h"
#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/SceneObject.h"
#include "scripting/LuaManager.h"
#include "scripting/events/LuaFunctionBehaviour.h"
#include "scripting/events/LuaFunctionPlayableAsset.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

// Every state counts its own runs of the entry point: a fresh state prints 1.
constexpr const char* kMain = R"(
mains = (mains or 0) + 1
function main() print("main ran " .. mains) end
)";

class ShellScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.Write("package.json", R"({"identifier": "com.orv.shell", "version": "1.0.0"})");
        source.Write("config.json", R"({"ab_dirs": []})");
        source.Write("Lua/main.lua", kMain);
        PackOptions options;
        options.format = PackageFormat::Directory;
        PackSummary summary;
        std::string error;
        ASSERT_TRUE(Pack(source.Str(), game.Package().Str(), options, summary, error)) << error;
        game.Boot();
        game.Frames(4);
        ASSERT_EQ(1, console.Count("main ran 1"));
    }

    void Run(const std::string& chunk) {
        ASSERT_TRUE(LuaManager::Instance && LuaManager::Instance->HasLiveState());
        LuaManager::Instance->RunChunk(chunk, "test");
    }
    // The value of a Lua expression, as tostring gives it.
    std::string Eval(const std::string& expression) {
        console.Clear();
        Run("print('eval: ' .. tostring(" + expression + "))");
        for (const std::string& text : console.Texts()) {
            if (text.rfind("eval: ", 0) == 0) {
                return text.substr(6);
            }
        }
        return "<error>";
    }

    test::ConsoleCapture console;
    test::TempDir source;
    test::GameFixture game;
};

TEST_F(ShellScriptTest, NeedRestartFromAScriptRestartsWithAFreshState) {
    Run("OrvApp.NeedRestart = true");
    EXPECT_TRUE(OrvApp::NeedRestart);
    EXPECT_EQ("true", Eval("OrvApp.NeedRestart"));
    console.Clear();
    game.Frame();
    EXPECT_FALSE(OrvApp::NeedRestart);
    EXPECT_FALSE(LuaManager::Instance->HasLiveState()) << "torn down by the reset";
    game.Frames(3);
    EXPECT_EQ(1, console.Count("main ran 1")) << "the fresh state ran main";
    EXPECT_EQ(0, console.Count("main ran 2")) << "nothing of the old state survived";
    EXPECT_EQ("1", Eval("mains"));
}

// The gesture's hook, like every entry point, may be missing.
TEST_F(ShellScriptTest, PlayerCallRunsOnlyWhenTheScriptsDefineIt) {
    console.Clear();
    OrvApp::Instance->LuaCallback();
    EXPECT_EQ(0, console.Count("LUA ERROR"));
    Run("function __PLAYER_CALL__() print('player call') end");
    OrvApp::Instance->LuaCallback();
    EXPECT_EQ(1, console.Count("player call"));
}

TEST_F(ShellScriptTest, TapCallbackIsInstalledReadBackAndClearedByScripts) {
    Run(R"(
        function onTap(pos) print("tap " .. pos.x .. "," .. pos.y .. "," .. pos.z) end
        OrvApp.ClickParticle = onTap
    )");
    EXPECT_TRUE(OrvApp::ClickParticle);
    EXPECT_EQ("true", Eval("OrvApp.ClickParticle == onTap"));
    engine::Input::BeginTouch(0, engine::Vector2(12.0f, 34.0f));
    game.Frame();
    EXPECT_EQ(1, console.Count("tap 12,34,0"));
    engine::Input::EndTouch(0, engine::Vector2(12.0f, 34.0f));
    game.Frame();
    Run("OrvApp.ClickParticle = nil");
    EXPECT_FALSE(OrvApp::ClickParticle);
    EXPECT_EQ("nil", Eval("OrvApp.ClickParticle"));
}

TEST_F(ShellScriptTest, FrameRateFpsAndCoreSettingsAreScriptable) {
    Run("OrvApp.FrameRate = 45");
    EXPECT_EQ(45, engine::Application::targetFrameRate);
    EXPECT_EQ("45", Eval("OrvCore.FrameRate"));
    EXPECT_EQ("false", Eval("OrvApp.ShowFps"));
    Run("OrvApp.ToggleFPS()");
    EXPECT_TRUE(OrvApp::ShowFps);
    Run("OrvApp.ToggleFPS()");
    EXPECT_EQ("false", Eval("OrvApp.ShowFps"));

    Run("OrvCore.DeviceID2Int = 77; OrvCore.DeviceID2Long = 1234567890123; OrvCore.GameLang = "
        "'en_us'");
    EXPECT_EQ(77, OrvCore::DeviceID2Int);
    EXPECT_EQ(1234567890123LL, OrvCore::DeviceID2Long);
    EXPECT_EQ("en_us", OrvCore::GameLang);
    EXPECT_EQ("config.json", Eval("OrvCore.CONFIG_FILE"));
    EXPECT_EQ("true", Eval("OrvCore.Instance ~= nil and OrvApp.Instance ~= nil"));
}

TEST_F(ShellScriptTest, ScriptClipsRunTheirTextsWhenTheyStartAndEnd) {
    auto start = std::make_shared<LuaFunctionPlayableAsset>();
    start->StartDelegate = "clip = {{ started = true }}";
    start->CompleteDelegate = "clip.done = true";
    auto failing = std::make_shared<LuaFunctionPlayableAsset>();
    failing->StartDelegate = "error('clip broke')";
    auto timeline = std::make_shared<engine::TimelineAsset>();
    timeline->clips = {{0.0, 0.2, start}, {0.0, 0.1, failing}};
    auto* director = engine::SceneObject::Create("cut")->AddComponent<engine::PlayableDirector>();
    director->playOnAwake = false;
    director->playableAsset = timeline;

    console.Clear();
    director->Play();
    EXPECT_EQ(1, console.Count("LUA ERROR: ")) << "a failing clip reaches the error hook";
    EXPECT_EQ(1, console.Count("clip broke"));
    EXPECT_EQ("true", Eval("clip.started")) << "braces of the asset's text are unescaped once";
    EXPECT_EQ("nil", Eval("clip.done"));
    game.Frames(8);
    EXPECT_EQ("true", Eval("clip.done"));
    EXPECT_EQ(engine::DirectorState::Paused, director->state());

    // Without a Lua state the clips run nothing.
    Run("clip = nil");
    LuaManager::Instance->ClearLua();
    director->Play();
    game.Frames(8);
    EXPECT_EQ(engine::DirectorState::Paused, director->state());
}

TEST(LuaFunctionPlayableAsset, EachPlayableGetsTheAssetsTexts) {
    LuaFunctionPlayableAsset asset;
    asset.StartDelegate = "a()";
    auto playable = asset.CreatePlayable(nullptr);
    auto* behaviour = dynamic_cast<LuaFunctionBehaviour*>(playable.get());
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("a()", behaviour->StartDelegate);
    EXPECT_EQ("", behaviour->CompleteDelegate);
}

}  // namespace
}  // namespace orv
