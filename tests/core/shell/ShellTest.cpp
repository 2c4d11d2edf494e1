/*
 * Drives the booted shell through frames, touches and restarts, and checks its managers, windows,
 * waits and UI roots. The main fixture boots the first scene, puts a counting manager and a fake
 * script host into the static registries, and runs one frame, so a test begins just after the
 * shell's first reset and run. Tests set flags or touches between frames and then look at the
 * outcome, as the shell acts on them in the next game.Frame(). The fake host keeps real Lua out,
 * so calls to the scripts can be counted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/Managers.h"
#include "core/app/ScriptHost.h"
#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "core/waits/OrvCo.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/scene/SceneUtils.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "toolkit/UIRoot.h"
#include "ui/windows/UIManager.h"

namespace orv {

namespace {

using engine::Input;
using engine::Vector2;

// Counts the resets and runs of one slot of the orders.
struct CountingManager : IManager {
    int resets = 0;
    int runs = 0;
    void Reset() override { ++resets; }
    void Run() override { ++runs; }
};

// Lets a test choose whether the shell sees a live Lua state, without any Lua running. Chunks are
// dropped, and of the global calls just the gesture's hook is recorded.
struct FakeScriptHost : IScriptHost {
    bool live = false;
    // The calls of "__PLAYER_CALL__" (other globals are not kept).
    std::vector<std::string> playerCalls;
    bool HasLiveState() const override { return live; }
    void RunChunk(const std::string&, const std::string&) override {}
    void CallGlobal(const std::string& name, const std::vector<std::string>&) override {
        if (name == "__PLAYER_CALL__") {
            playerCalls.push_back(name);
        }
    }
    std::string Traceback() override { return {}; }
};

class ShellTest : public ::testing::Test {
protected:
    // The order matters: Boot installs the scene's own objects, which are then replaced, and the
    // frame after that makes the shell's start reach the counter. Registered after the frame, the
    // counter would miss the first reset and run.
    ShellTest() {
        game.Boot();
        // Take over the slot of the scene's own SDK bridge and the script
        // host of its Lua host.
        Managers::Register(ManagerSlot::SDK, &counter);
        ScriptHost::Set(&host);
        game.Frame();
    }
    // Both registries hold plain pointers to members of this fixture, so they are taken out before
    // the members are destroyed.
    ~ShellTest() override {
        Managers::Unregister(ManagerSlot::SDK, &counter);
        ScriptHost::Clear(&host);
    }

    // Puts down fingers 0 to 3, at x 0, 10, 20 and 30, and lets a frame see them. The fifth finger
    // is left to the test, so that it begins in a frame of its own.
    void FiveFingers() {
        for (int finger = 0; finger < 4; ++finger) {
            Input::BeginTouch(finger, Vector2(10.0f * finger, 10.0f));
        }
        game.Frame();
    }

    // The counter and the host are declared before the game, so they outlive it while it shuts
    // down.
    CountingManager counter;
    FakeScriptHost host;
    test::ConsoleCapture console;
    test::GameFixture game;
};

TEST_F(ShellTest, StartResetsAndRunsEveryManagerOnce) {
    EXPECT_EQ(1, counter.resets);
    EXPECT_EQ(1, counter.runs);
    EXPECT_EQ(30, engine::Application::targetFrameRate);
    EXPECT_EQ(engine::Screen::NeverSleep, engine::Screen::sleepTimeout);
    EXPECT_FALSE(engine::Screen::fullScreen);
    // The splash first: the loading window and the Lua start follow a frame later.
    EXPECT_TRUE(UIManager::IsOpen("ui_splash"));
    // The steps are spread over frames: the splash in the first, the loading window and the named
    // wait in the second, and by the fourth the wait has ended and the splash is closed.
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("___LUA_START___"));
    game.Frame();
    EXPECT_TRUE(UIManager::IsOpen("ui_loading"));
    EXPECT_TRUE(OrvCo::IsWaitCoroutine("___LUA_START___"));
    game.Frames(2);
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("___LUA_START___"));
    EXPECT_FALSE(UIManager::IsOpen("ui_splash"));
}

TEST(ShellBoot, LogsTheDeviceInformationBetweenBanners) {
    // Must exist before the game, as the device information is logged while the game starts.
    test::ConsoleCapture console;
    test::GameFixture game;
    game.Boot();
    game.Frame();
    auto texts = console.Texts();
    const std::string banner =
        "=============================== DEVICE INFO ===============================";
    auto first = std::find(texts.begin(), texts.end(), banner);
    ASSERT_NE(texts.end(), first);
    // Guards the reads of first + 1 and first + 2 below, which would run past the end if the log
    // stopped after the opening banner.
    ASSERT_LT(first + 2, texts.end());
    EXPECT_EQ(banner, *(first + 2));
    // ordered_json keeps the keys in the order they were written. The default json type sorts
    // them, and the checks of the first and last key would then say nothing about the logged text.
    auto record = nlohmann::ordered_json::parse(*(first + 1));
    EXPECT_EQ("batteryLevel", record.begin().key());
    EXPECT_EQ("screenDpi", (--record.end()).key());
    EXPECT_TRUE(record["processorCount"].is_number_integer());
    EXPECT_TRUE(record["batteryStatus"].is_string());
    EXPECT_EQ(OrvCore::DeviceInfo, *(first + 1));
    EXPECT_EQ(0, console.Count("Run App On Platform")) << "Info lines stay below the threshold";
}

TEST_F(ShellTest, ARestartResetsTheSceneToolbox) {
    // The callbacks do nothing, as only their presence is tested: both are static and would stay
    // set across the restart unless it clears them.
    render::SceneUtils::SceneLoadedCallback = [](engine::Scene*, engine::LoadSceneMode) {};
    render::SceneUtils::SceneUnloadedCallback = [](engine::Scene*) {};
    OrvApp::NeedRestart = true;
    game.Frame();
    EXPECT_FALSE(render::SceneUtils::SceneLoadedCallback);
    EXPECT_FALSE(render::SceneUtils::SceneUnloadedCallback);
}

TEST_F(ShellTest, RestartRequestedTwiceRestartsOnce) {
    OrvApp::NeedRestart = true;
    OrvApp::NeedRestart = true;
    OrvApp::ClickParticle = [](engine::Vector3) {};
    // The first frame does the restart and the second would show another one, had the repeated
    // request been kept.
    game.Frame();
    game.Frame();
    // One from the start in the fixture's constructor and one from the restart; a second restart
    // would make it 3.
    EXPECT_EQ(2, counter.resets);
    EXPECT_EQ(2, counter.runs);
    EXPECT_FALSE(OrvApp::NeedRestart);
    EXPECT_FALSE(OrvApp::ClickParticle);
    EXPECT_TRUE(OrvCo::IsWaitCoroutine("___LUA_START___"));
    // Every window closed, the loading window shown again, no splash.
    EXPECT_TRUE(UIManager::IsOpen("ui_loading"));
    EXPECT_FALSE(UIManager::IsOpen("ui_splash"));
}

TEST_F(ShellTest, FiveFingerGestureCallsTheScriptsOnlyWithALiveState) {
    for (bool live : {false, true}) {
        SCOPED_TRACE(live ? "live state" : "no state");
        host.live = live;
        host.playerCalls.clear();
        FiveFingers();
        // With four fingers already down, this is the one new touch of the frame, so its position
        // becomes the gesture's origin.
        Input::BeginTouch(4, Vector2(40.0f, 10.0f));
        game.Frame();
        EXPECT_EQ(40.0f, OrvApp::Instance->TouchOrigin().x);
        Input::EndTouch(4, Vector2(40.0f, 10.0f));
        game.Frame();
        // A negative x means that no gesture is under way. The origin is set and cleared the same
        // way with and without a live state; only the call to the scripts differs.
        EXPECT_LT(OrvApp::Instance->TouchOrigin().x, 0.0f);
        ASSERT_EQ(live ? 1u : 0u, host.playerCalls.size());
        if (live) {
            EXPECT_EQ("__PLAYER_CALL__", host.playerCalls[0]);
        }
        // The second pass of the loop needs a screen without touches, or its fifth finger would
        // not be the fifth.
        for (int finger = 0; finger < 4; ++finger) {
            Input::EndTouch(finger, Vector2());
        }
        game.Frames(2);
    }
}

TEST_F(ShellTest, AFifthTouchNotSeenBeginningDoesNotCallTheScripts) {
    host.live = true;
    for (int finger = 0; finger < 6; ++finger) {
        Input::BeginTouch(finger, Vector2(10.0f * finger, 10.0f));
    }
    game.Frame();  // six touches: no gesture
    // Five touches remain, but none of them begins now, so the count alone must not start a
    // gesture.
    Input::EndTouch(5, Vector2());
    game.Frames(2);
    // Confirms that the input really holds five touches, without which the checks below would pass
    // for the wrong reason.
    ASSERT_EQ(5, Input::touchCount());
    Input::EndTouch(4, Vector2());
    game.Frame();
    EXPECT_TRUE(host.playerCalls.empty());
    EXPECT_LT(OrvApp::Instance->TouchOrigin().x, 0.0f);
}

TEST_F(ShellTest, OnlyASingleNewTouchTaps) {
    std::vector<engine::Vector3> taps;
    Input::BeginTouch(0, Vector2(5.0f, 6.0f));
    game.Frame();  // no callback installed yet: nothing to call
    OrvApp::ClickParticle = [&](engine::Vector3 pos) { taps.push_back(pos); };
    game.Frame();  // the touch is no longer new
    Input::EndTouch(0, Vector2(5.0f, 6.0f));
    game.Frames(2);
    Input::BeginTouch(1, Vector2(7.0f, 8.0f));
    game.Frame();
    // The next frame has two touches that are both new, so neither may tap. With the touch that
    // came before the callback, that leaves (7, 8) as the single tap.
    Input::EndTouch(1, Vector2(7.0f, 8.0f));
    Input::BeginTouch(2, Vector2(1.0f, 1.0f));
    Input::BeginTouch(3, Vector2(2.0f, 2.0f));
    game.Frame();  // two touches down
    ASSERT_EQ(1u, taps.size());
    EXPECT_EQ(7.0f, taps[0].x);
    EXPECT_EQ(8.0f, taps[0].y);
    EXPECT_EQ(0.0f, taps[0].z);
}

TEST_F(ShellTest, ToggleFpsTwiceHidesTheDisplayAgain) {
    // Looked up through the transform's children, which also finds the object while it is
    // inactive.
    auto* fpsTransform = OrvApp::Instance->GetTransform()->Find("FPSCounter");
    ASSERT_NE(nullptr, fpsTransform);
    auto* fps = fpsTransform->GetSceneObject();
    EXPECT_FALSE(fps->ActiveSelf());
    OrvApp::Instance->ToggleFPS();
    EXPECT_TRUE(OrvApp::ShowFps);
    EXPECT_TRUE(fps->ActiveSelf());
    OrvApp::Instance->ToggleFPS();
    EXPECT_FALSE(OrvApp::ShowFps);
    EXPECT_FALSE(fps->ActiveSelf());
}

TEST_F(ShellTest, TaggedRootIsFoundOnALaterRead) {
    auto* existing = engine::SceneObject::FindWithTag("LUi");
    ASSERT_NE(nullptr, existing);
    // Destroyed at once and not at the end of the frame, so the next read cannot find the old root
    // any more.
    engine::Object::DestroyImmediate(existing);
    EXPECT_EQ(nullptr, OrvCore::Instance->loadingUIRoot());

    auto* late = engine::SceneObject::Create("LateRoot");
    late->SetTag("LUi");
    auto* root = late->AddComponent<toolkit::UIRoot>();
    EXPECT_TRUE(root->ignoreScalingOnResize);
    // Reading the root does more than look it up: the object tagged late is found, so the earlier
    // null was not kept, and its ignoreScalingOnResize is switched off. The 3D root's flag stays
    // on.
    EXPECT_EQ(root, OrvCore::Instance->loadingUIRoot());
    EXPECT_FALSE(root->ignoreScalingOnResize);
    ASSERT_NE(nullptr, OrvCore::Instance->loading3DUIRoot());
    EXPECT_TRUE(OrvCore::Instance->loading3DUIRoot()->ignoreScalingOnResize);
}

}  // namespace
}  // namespace orv
