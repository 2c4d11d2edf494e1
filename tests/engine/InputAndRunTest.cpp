/*
 * Drives a Player frame by frame and checks what input, time and the run loop show in each frame.
 * Touches and keys are queued between frames, and Player::Frame makes them visible through Input.
 * The time tests read the clocks from a recorder's update and after the frame. The last two tests
 * let Run do the looping, ended once by a quit request and once by a frame count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/MainThread.h"
#include "engine/Time.h"
#include "engine/scene/Player.h"
#include "tests/engine/Recorder.h"

namespace orv::engine::test {

namespace {
// Lists the phases by touch index. That index is a position among the current touches, not a
// finger id.
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (int i = 0; i < Input::touchCount(); ++i) {
        phases.push_back(Input::GetTouch(i).phase);
    }
    return phases;
}
using P = TouchPhase;
}  // namespace

TEST(Input, TouchesMoveThroughTheirPhasesFrameByFrame) {
    Player player;
    Input::BeginTouch(0, {10, 10});
    player.Frame(0.01f);
    EXPECT_EQ((std::vector<P>{P::Began}), Phases());
    player.Frame(0.01f);
    EXPECT_EQ((std::vector<P>{P::Stationary}), Phases());
    Input::MoveTouch(0, {12, 10});
    Input::MoveTouch(0, {15, 10});  // merged into one move
    Input::BeginTouch(1, {50, 50});
    player.Frame(0.01f);
    EXPECT_EQ((std::vector<P>{P::Moved, P::Began}), Phases());
    EXPECT_EQ(15.0f, Input::GetTouch(0).position.x);
    // The delta covers the whole frame: from 10 through 12 to 15 gives 5, not the 3 of the last
    // move.
    EXPECT_EQ(5.0f, Input::GetTouch(0).deltaPosition.x);
    EXPECT_EQ(1, Input::GetTouch(1).fingerId);
    Input::EndTouch(0, {15, 10});
    player.Frame(0.01f);
    EXPECT_EQ((std::vector<P>{P::Ended, P::Stationary}), Phases());
    player.Frame(0.01f);
    EXPECT_EQ(1, Input::touchCount());
    // Finger 0 ended in the frame before and is now gone, so finger 1 moved down to index 0 and
    // index 1 is out of range.
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

TEST(Input, ATapWithinOneFrameStillShowsBeganThenEnded) {
    Player player;
    Input::BeginTouch(3, {1, 1});
    // Began and ended arrive before the same frame. The end is held back for the next one, since
    // code that polls once per frame would otherwise miss the tap.
    Input::EndTouch(3, {1, 1});
    Input::PressKey(KeyCode::Escape);
    Input::ReleaseKey(KeyCode::Escape);
    player.Frame(0.01f);
    EXPECT_EQ((std::vector<P>{P::Began}), Phases());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The key counts as held in the frame where it went down, although its release is already
    // queued.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    player.Frame(0.01f);
    EXPECT_EQ((std::vector<P>{P::Ended}), Phases());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    player.Frame(0.01f);
    EXPECT_EQ(0, Input::touchCount());
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST(Player, TimeAdvancesWithScaleAndPostedWorkRunsBeforeUpdates) {
    Log log;
    Player player;
    Recorder* recorder = AddRecorder("a", log);
    float seenDelta = -1.0f;
    recorder->onUpdate = [&](Recorder&) { seenDelta = Time::deltaTime; };
    MainThread::Post([&] { log.push_back("posted"); });
    player.Frame(0.25f);
    Time::timeScale = 0.5f;
    player.Frame(0.25f);
    EXPECT_EQ(2, Time::frameCount);
    EXPECT_FLOAT_EQ(0.125f, seenDelta);
    // The scale applies only to frames after it was set: 0.25 + 0.25 * 0.5 = 0.375, while the
    // unscaled clock reaches 0.5.
    EXPECT_FLOAT_EQ(0.375f, Time::time);
    EXPECT_FLOAT_EQ(0.5f, Time::unscaledTime);
    EXPECT_EQ("posted", log[2]) << "after Awake and OnEnable, before Start";
}

// A long frame moves game time by the cap at most; the unscaled clock stays
// real, and the fixed steps get no more than the capped frame.
TEST(Player, ALongFrameAdvancesGameTimeByTheCapAtMost) {
    constexpr float kCap = 1.0f / 3.0f;
    struct Case {
        const char* what;
        float frame;
        float timeScale;
        float cap;  // 0: the default
        float delta;
        int fixedSteps;
    };
    // The counts fit a fixed step of 0.02: a frame of 0.1 holds 5, and the cap of a third holds
    // 16, which is 0.32. The cap applies after scaling, so 0.25 at scale 2 becomes 0.5 and is then
    // cut to a third.
    const Case cases[] = {
        {"a 0.9 s hitch", 0.9f, 1.0f, 0.0f, kCap, 16},
        {"a frame under the cap", 0.1f, 1.0f, 0.0f, 0.1f, 5},
        {"timeScale 2 with a long frame", 0.25f, 2.0f, 0.0f, kCap, 16},
        {"a raised cap", 0.5f, 1.0f, 1.0f, 0.5f, 25},
        {"stopped time", 0.9f, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Log log;
        Player player;
        Recorder* recorder = AddRecorder("a", log);
        recorder->logFixed = true;
        Time::timeScale = c.timeScale;
        if (c.cap > 0.0f) {
            Time::maximumDeltaTime = c.cap;
        }
        // No frame yields a negative delta, so this value would remain only if the update never
        // ran.
        float seenDelta = -1.0f;
        recorder->onUpdate = [&](Recorder&) { seenDelta = Time::deltaTime; };
        player.Frame(c.frame);
        EXPECT_FLOAT_EQ(c.delta, Time::deltaTime) << c.what;
        EXPECT_FLOAT_EQ(c.delta, seenDelta) << c.what;
        EXPECT_FLOAT_EQ(c.delta, Time::time) << c.what;
        EXPECT_FLOAT_EQ(c.delta, Time::smoothDeltaTime) << c.what;
        EXPECT_FLOAT_EQ(c.frame, Time::unscaledDeltaTime) << c.what;
        EXPECT_FLOAT_EQ(c.frame, Time::unscaledTime) << c.what;
        EXPECT_EQ(c.fixedSteps, std::count(log.begin(), log.end(), "a.FixedUpdate")) << c.what;
    }
}

TEST(Player, RunStopsOnQuitRequestAndQuits) {
    Log log;
    Player player;
    Application::targetFrameRate = -1;
    Recorder* recorder = AddRecorder("a", log);
    recorder->onUpdate = [](Recorder&) {
        // The quit request comes during the third frame, and Run returns 3, so that frame is still
        // counted.
        if (Time::frameCount == 3) {
            Application::Quit();
        }
    };
    EXPECT_EQ(3, player.Run());
    EXPECT_TRUE(Application::isQuitting);
    EXPECT_EQ((Log{"a.OnApplicationQuit"}), Only(log, {"OnApplicationQuit"}));
}

TEST(Player, RunAtATargetFrameRateKeepsToIt) {
    Player player;
    Application::targetFrameRate = 200;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(4, player.Run(4));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // At 200 frames a second each frame takes 5 ms, so four frames have at least three full gaps,
    // or 15 ms. With no upper bound, a slow machine cannot fail the test.
    EXPECT_GE(elapsed, std::chrono::milliseconds(15));
    // The rate is static and outlives the player, so it is put back for the tests that follow.
    Application::targetFrameRate = -1;
}

}  // namespace orv::engine::test
