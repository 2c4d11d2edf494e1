// The application shell and the script clips of timelines as a packed game's
// scripts see them, on the booted first scene.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Resources.h"
#include "engine/render/ReadPixels.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/LuaManager.h"
#include "scripting/events/LuaFunctionBehaviour.h"
#include "scripting/events/LuaFunctionPlayableAsset.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UITexture.h"

namespace orv {
namespace {

// Every state counts its own runs of the entry point: a fresh state prints 1.
constexpr const char* kMain = R"(
mains = (mains or 0) + 1
function main() print("main ran " .. mains) end
)";

// Packs a one-script game from a temporary folder, boots it and runs it until main has printed, so
// a test starts with a live Lua state. Tests then act on that state through Run and Eval and look
// at the captured console.
class ShellScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.Write("package.json", R"({"identifier": "com.orv.shell", "version": "1.0.0"})");
        source.Write("config.json", R"({"ab_dirs": []})");
        source.Write("Lua/main.lua", kMain);
        std::string error;
        // A fatal failure here leaves SetUp at once, and gtest then skips the test's body, so no
        // test runs on a game that was never packed.
        ASSERT_TRUE(game.PackFrom(source, error)) << error;
        game.Boot();
        game.Frames(4);
        // The exact count proves that the entry point ran once and in a state where mains was
        // still nil: (nil or 0) + 1 is 1.
        ASSERT_EQ(1, console.Count("main ran 1"));
    }

    void Run(const std::string& chunk) {
        // A failed ASSERT returns from Run alone, not from the test that called it. The caller
        // goes on without its chunk having run, which Eval then reports as "<error>".
        ASSERT_TRUE(LuaManager::Instance && LuaManager::Instance->HasLiveState());
        LuaManager::Instance->RunChunk(chunk, "test");
    }
    // The value of a Lua expression, as tostring gives it.
    std::string Eval(const std::string& expression) {
        // Drops everything captured so far, so that an older "eval: " line cannot be taken for
        // this answer. A test must therefore count the messages it cares about before its next
        // Eval.
        console.Clear();
        // The value comes back through the console: for "1 < 2" the chunk prints "eval: true" and
        // the caller gets "true". A chunk that raises an error prints no such line.
        Run("print('eval: ' .. tostring(" + expression + "))");
        for (const std::string& text : console.Texts()) {
            if (text.rfind("eval: ", 0) == 0) {
                // 6 is the length of "eval: ", so what remains is the bare tostring text.
                return text.substr(6);
            }
        }
        return "<error>";
    }

    // Declared before the game, so it is built first and destroyed last and catches what the game
    // logs while booting and shutting down.
    test::ConsoleCapture console;
    test::TempDir source;
    test::GameFixture game;
};

TEST_F(ShellScriptTest, NeedRestartFromAScriptRestartsWithAFreshState) {
    Run("OrvApp.NeedRestart = true");
    EXPECT_TRUE(OrvApp::NeedRestart);
    EXPECT_EQ("true", Eval("OrvApp.NeedRestart"));
    console.Clear();
    // One frame takes the request, lowers the flag and drops the old state. The new state is made
    // in a later frame, which is why there is no live state right after this one.
    game.Frame();
    EXPECT_FALSE(OrvApp::NeedRestart);
    EXPECT_FALSE(LuaManager::Instance->HasLiveState()) << "torn down by the reset";
    game.Frames(3);
    // A fresh state starts from nil and prints 1 again, while a surviving one would have gone on
    // to 2. Both counts come before the Eval below, which clears the console.
    EXPECT_EQ(1, console.Count("main ran 1")) << "the fresh state ran main";
    EXPECT_EQ(0, console.Count("main ran 2")) << "nothing of the old state survived";
    EXPECT_EQ("1", Eval("mains"));
}

// The gesture's hook, like every entry point, may be missing.
TEST_F(ShellScriptTest, PlayerCallRunsOnlyWhenTheScriptsDefineIt) {
    console.Clear();
    // Called straight on the shell while the global is undefined: the call must pass silently and
    // not raise a Lua error.
    OrvApp::Instance->LuaCallback();
    EXPECT_EQ(0, console.Count("LUA ERROR"));
    Run("function __PLAYER_CALL__() print('player call') end");
    OrvApp::Instance->LuaCallback();
    EXPECT_EQ(1, console.Count("player call"));
}

TEST_F(ShellScriptTest, TapCallbackIsInstalledReadBackAndClearedByScripts) {
    // The assigned Lua function is held as a C++ callable, yet reading the property must give back
    // the same function, since == on Lua functions compares identity and a new wrapper would be
    // unequal.
    Run(R"(
        function onTap(pos) print("tap " .. pos.x .. "," .. pos.y .. "," .. pos.z) end
        OrvApp.ClickParticle = onTap
    )");
    EXPECT_TRUE(OrvApp::ClickParticle);
    EXPECT_EQ("true", Eval("OrvApp.ClickParticle == onTap"));
    engine::Input::BeginTouch(0, engine::Vector2(12.0f, 34.0f));
    // The touch is handled in the frame, not in BeginTouch. Its two coordinates reach the script
    // as a three-part position with z 0.
    game.Frame();
    EXPECT_EQ(1, console.Count("tap 12,34,0"));
    // The finger is lifted and a frame run before the callback goes, so no touch is left down for
    // the rest of the test.
    engine::Input::EndTouch(0, engine::Vector2(12.0f, 34.0f));
    game.Frame();
    Run("OrvApp.ClickParticle = nil");
    EXPECT_FALSE(OrvApp::ClickParticle);
    EXPECT_EQ("nil", Eval("OrvApp.ClickParticle"));
}

TEST_F(ShellScriptTest, FrameRateFpsAndCoreSettingsAreScriptable) {
    // The value is set through one class, seen in the engine and read back through another, so the
    // three have to agree on one frame rate.
    Run("OrvApp.FrameRate = 45");
    EXPECT_EQ(45, engine::Application::targetFrameRate);
    EXPECT_EQ("45", Eval("OrvCore.FrameRate"));
    EXPECT_EQ("false", Eval("OrvApp.ShowFps"));
    Run("OrvApp.ToggleFPS()");
    EXPECT_TRUE(OrvApp::ShowFps);
    Run("OrvApp.ToggleFPS()");
    EXPECT_EQ("false", Eval("OrvApp.ShowFps"));

    // 1234567890123 is beyond 32 bits (at most 4294967295), so a binding that cut the number down
    // would fail here. It is also below 2^53, so a Lua number held as a double keeps it exactly.
    Run("OrvCore.DeviceID2Int = 77; OrvCore.DeviceID2Long = 1234567890123; OrvCore.GameLang = "
        "'en_us'");
    EXPECT_EQ(77, OrvCore::DeviceID2Int);
    EXPECT_EQ(1234567890123LL, OrvCore::DeviceID2Long);
    EXPECT_EQ("en_us", OrvCore::GameLang);
    EXPECT_EQ("config.json", Eval("OrvCore.CONFIG_FILE"));
    EXPECT_EQ("true", Eval("OrvCore.Instance ~= nil and OrvApp.Instance ~= nil"));
}

TEST_F(ShellScriptTest, TheSchedulersResetFromAScriptStopsThePendingWaits) {
    // The wait is for two frames and three are run below, so without the reset the text would have
    // been printed.
    Run("OrvCo.WaitForFrame(2, function() print('waited') end, 'w')");
    EXPECT_EQ("true", Eval("OrvScheduler.Instance ~= nil"));
    Run("OrvScheduler.Instance:Reset()");
    game.Frames(3);
    EXPECT_EQ(0, console.Count("waited"));
    // A reset must only drop what was pending. This second wait shows that the scheduler still
    // takes and runs new ones.
    Run("OrvCo.WaitForFrame(1, function() print('waited') end)");
    game.Frames(2);
    EXPECT_EQ(1, console.Count("waited")) << "later waits run as before";
}

// The booted game drawn on a small screen, with the game's own UI covering
// it in grey on a high panel.
class FpsDisplayPixelsTest : public ShellScriptTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so that the game boots at this size instead of being resized
        // afterwards.
        engine::Screen::SetResolution(256, 144, false);
        ShellScriptTest::SetUp();
        engine::SceneObject* cover = engine::SceneObject::Create("GameUI");
        cover->SetLayer(5);
        cover->GetTransform()->SetParent(engine::SceneObject::FindWithTag("LUi")->GetTransform(),
                                         false);
        // The high depth puts the grey above the game's other panels, so the FPS text can be seen
        // only if its own panel is drawn higher still.
        cover->AddComponent<toolkit::UIPanel>()->SetDepth(5000);
        auto* face = cover->AddComponent<toolkit::UITexture>();
        face->SetMainTexture(engine::Resources::Load<engine::Texture2D>("DefaultRes/white"));
        // Far larger than the 256 pixel wide screens used here, so the cover still fills the
        // corner after the UI is scaled or the screen changes shape.
        face->SetDimensions(4000, 4000);
        face->SetColor(engine::Color(0.5f, 0.5f, 0.5f, 1));
    }
    // The resolution is static state of the engine and would otherwise carry over into later
    // tests.
    void TearDown() override { engine::Screen::Reset(); }

    struct Corner {
        int coloured = 0;  // text: one channel well apart from the others
        int dark = 0;      // the backdrop under it
        int cover = 0;     // the game's grey
    };
    // The top left 48 by 16 pixels of the screen.
    static Corner ReadCorner() {
        auto screen = engine::ReadScreen();
        Corner corner;
        // Row 0 is the bottom of the picture, so the top 16 rows are the last ones: 128 to 143 at
        // a height of 144.
        for (int y = screen->Height() - 16; y < screen->Height(); ++y) {
            for (int x = 0; x < 48; ++x) {
                const engine::Color32 c = screen->GetPixel32(x, y);
                const int high = std::max({c.r, c.g, c.b});
                const int low = std::min({c.r, c.g, c.b});
                // The order of the tests matters: a dark pixel with a strong tint counts as text,
                // not as backdrop. For example (0, 200, 0) has a spread of 200 and is coloured,
                // (40, 40, 40) is dark, and (128, 128, 128) is cover. Blended pixels between
                // these, such as (100, 100, 100), are not counted at all.
                if (high - low > 40) {
                    ++corner.coloured;
                } else if (high < 90) {
                    ++corner.dark;
                } else if (std::abs(c.r - 128) <= 3 && high - low <= 3) {
                    ++corner.cover;
                }
            }
        }
        return corner;
    }
};

// The display shows in the screen's top left corner over the game's UI,
// whatever the screen's shape, and goes again at the second toggle. Both
// shapes are 256 wide: the display scales with the width, and a narrower
// screen draws its text too small for a steady pixel count.
TEST_F(FpsDisplayPixelsTest, ToggledFromAScriptItShowsInTheCornerAndGoesAgain) {
    game.Frame();
    // All 768 pixels have to be the game's grey, so even one pixel of text or backdrop fails the
    // check.
    EXPECT_EQ(48 * 16, ReadCorner().cover) << "hidden from the start";
    console.Clear();
    Run("OrvApp.ToggleFPS()");
    for (auto [width, height] : {std::pair{256, 144}, std::pair{256, 456}}) {
        engine::Screen::SetResolution(width, height, false);
        // Gives the UI frames to lay itself out for the new size before the pixels are read.
        game.Frames(2);
        const Corner shown = ReadCorner();
        EXPECT_GT(shown.coloured, 4) << width << "x" << height;
        EXPECT_GT(shown.dark, 40) << width << "x" << height;
    }
    EXPECT_EQ(0, console.Count("UIPanel")) << "the label has its own panel";
    Run("OrvApp.ToggleFPS()");
    game.Frame();
    EXPECT_EQ(48 * 16, ReadCorner().cover);
    // Here the flag is assigned without calling ToggleFPS, so the display has to pick the change
    // up from the flag during the frame.
    Run("OrvApp.ShowFps = true");
    game.Frame();
    EXPECT_GT(ReadCorner().coloured, 4) << "setting the flag shows the display too";
}

TEST_F(ShellScriptTest, ScriptClipsRunTheirTextsWhenTheyStartAndEnd) {
    auto start = std::make_shared<LuaFunctionPlayableAsset>();
    // The doubled braces become single ones before the text runs. Left doubled it would still be
    // valid Lua, but would build a table inside a table, and clip.started would be nil.
    start->StartDelegate = "clip = {{ started = true }}";
    start->CompleteDelegate = "clip.done = true";
    auto failing = std::make_shared<LuaFunctionPlayableAsset>();
    failing->StartDelegate = "error('clip broke')";
    auto timeline = std::make_shared<engine::TimelineAsset>();
    // Both clips begin at 0, so a failure in one must not keep the other's start text from
    // running. The longer one ends at 0.2, which puts its complete text well after Play.
    timeline->clips = {{0.0, 0.2, start}, {0.0, 0.1, failing}};
    auto* director = engine::SceneObject::Create("cut")->AddComponent<engine::PlayableDirector>();
    // Leaves the explicit Play below as the only thing that starts the timeline.
    director->playOnAwake = false;
    director->playableAsset = timeline;

    console.Clear();
    director->Play();
    // No frame has run since Play, so the start texts ran inside the call itself. The error counts
    // must be read before the first Eval clears them.
    EXPECT_EQ(1, console.Count("LUA ERROR: ")) << "a failing clip reaches the error hook";
    EXPECT_EQ(1, console.Count("clip broke"));
    EXPECT_EQ("true", Eval("clip.started")) << "braces of the asset's text are unescaped once";
    EXPECT_EQ("nil", Eval("clip.done"));
    game.Frames(8);
    EXPECT_EQ("true", Eval("clip.done"));
    EXPECT_EQ(engine::DirectorState::Paused, director->state());

    // Without a Lua state the clips run nothing.
    Run("clip = nil");
    // From here on Run and Eval cannot be used, so the director's state is what shows that the
    // timeline still plays to its end.
    LuaManager::Instance->ClearLua();
    director->Play();
    game.Frames(8);
    EXPECT_EQ(engine::DirectorState::Paused, director->state());
}

TEST(LuaFunctionPlayableAsset, EachPlayableGetsTheAssetsTexts) {
    LuaFunctionPlayableAsset asset;
    asset.StartDelegate = "a()";
    // The asset is asked for its playable directly, with no director or Lua state around, because
    // only the copying of the texts is checked.
    auto playable = asset.CreatePlayable(nullptr);
    auto* behaviour = dynamic_cast<LuaFunctionBehaviour*>(playable.get());
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("a()", behaviour->StartDelegate);
    EXPECT_EQ("", behaviour->CompleteDelegate);
}

}  // namespace
}  // namespace orv
