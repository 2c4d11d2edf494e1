/*
 * Steps a bare player frame by frame and checks on which frame each wait calls back. The fixture
 * resets the clock and installs a scheduler, Frames advances the player, and Record makes
 * callbacks that note a label with the frame number. An entry such as "second@12" therefore fixes
 * both the order and the exact frame. The last test leaves the scheduler out.
 */
#include "core/waits/OrvCo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/OrvScheduler.h"
#include "engine/Time.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"

namespace orv {

namespace {

class OrvCoTest : public ::testing::Test {
protected:
    OrvCoTest() {
        engine::Time::Reset();
        engine::SceneObject::Create("Scheduler")->AddComponent<OrvScheduler>();
    }
    // Recorded callbacks point into this fixture, so a wait still pending must not outlive it.
    ~OrvCoTest() override { OrvCo::Reset(); }

    // A power-of-two step keeps the time sums exact.
    void Frames(int count, float dt = 0.125f) {
        for (int i = 0; i < count; ++i) {
            _player.Frame(dt);
        }
    }
    OrvCo::Callback Record(std::string what) {
        // The label is copied because the callback usually runs after Record has returned; the
        // frame number is read when it fires.
        return [this, what] {
            fired.push_back(what + "@" + std::to_string(engine::Time::frameCount));
        };
    }

    engine::Player _player;
    std::vector<std::string> fired;
};

TEST_F(OrvCoTest, ANameStartedAgainReplacesThePendingWait) {
    OrvCo::WaitForTime(1.0f, Record("first"), "w");
    Frames(4);  // 0.5 s
    // The first wait was due at frame 8 (1 s at 0.125 s a frame). Starting again at frame 4 moves
    // the due frame to 4 + 8 = 12, so nothing has fired at frame 11.
    OrvCo::WaitForTime(1.0f, Record("second"), "w");
    Frames(7);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(OrvCo::IsWaitCoroutine("w"));
    Frames(1);  // 1.5 s after the first call
    EXPECT_EQ((std::vector<std::string>{"second@12"}), fired);
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("w"));
}

TEST_F(OrvCoTest, FrameWaitsCountRenderedFrames) {
    // A wait of zero frames fires inside the call, before any frame has run, and leaves no pending
    // name.
    OrvCo::WaitForFrame(0, Record("now"), "zero");
    EXPECT_EQ((std::vector<std::string>{"now@0"}), fired);
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("zero"));

    OrvCo::WaitForFrame(2, Record("two"), "two");
    Frames(1);
    EXPECT_TRUE(OrvCo::IsWaitCoroutine("two"));
    Frames(1);
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("two"));
    EXPECT_EQ("two@2", fired.back());
}

TEST_F(OrvCoTest, ACallbackMayWaitUnderItsOwnName) {
    // The first wait fires at frame 1 and starts another under the same name. Clearing the name
    // after the callback instead of before it would lose the new wait, which is due at frame 2.
    OrvCo::WaitForFrame(
        1, [this] { OrvCo::WaitForFrame(1, Record("again"), "loop"); }, "loop");
    Frames(1);
    EXPECT_TRUE(OrvCo::IsWaitCoroutine("loop"));
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"again@2"}), fired);

    // The same when the first wait fires inside the starting call.
    OrvCo::WaitForFrame(
        0, [this] { OrvCo::WaitForFrame(1, Record("inner"), "nest"); }, "nest");
    EXPECT_TRUE(OrvCo::IsWaitCoroutine("nest"));
    Frames(1);
    EXPECT_EQ("inner@3", fired.back());
}

TEST_F(OrvCoTest, StoppingCancelsOnlyPendingWaits) {
    OrvCo::WaitForFrame(1, Record("stopped"), "a");
    OrvCo::StopWait("a");
    OrvCo::WaitForFrame(1, Record("fired"), "b");
    Frames(2);
    OrvCo::StopWait("b");  // already fired: nothing happens
    OrvCo::StopWait("");
    EXPECT_EQ((std::vector<std::string>{"fired@1"}), fired);
    EXPECT_FALSE(OrvCo::IsWaitCoroutine(""));
}

TEST_F(OrvCoTest, TimeWaitsUseScaledTime) {
    engine::Time::timeScale = 0.0f;
    OrvCo::WaitForTime(0.25f, Record("scaled"));
    // Unlike a zero frame wait, a zero time wait fires on the next frame, even with time stopped.
    // The 0.25 s wait makes no progress in ten frames, then needs two at 0.125 s, hence frame 12.
    OrvCo::WaitForTime(0.0f, Record("zero"));
    Frames(10);
    EXPECT_EQ((std::vector<std::string>{"zero@1"}), fired);
    engine::Time::timeScale = 1.0f;
    Frames(2);
    EXPECT_EQ("scaled@12", fired.back());
}

TEST_F(OrvCoTest, EndOfFrameAndFixedStepWaits) {
    std::vector<std::string> order;
    OrvCo::WaitForEndOfFrame([&] { order.push_back("end"); });
    OrvCo::WaitForFixedUpdate([&] { order.push_back("fixed"); });
    EXPECT_TRUE(order.empty());
    Frames(1, 0.01f);  // too short for a fixed step
    EXPECT_EQ((std::vector<std::string>{"end"}), order);
    Frames(1, 0.02f);
    EXPECT_EQ((std::vector<std::string>{"end", "fixed"}), order);
}

TEST_F(OrvCoTest, SchedulerResetStopsEveryWait) {
    OrvCo::WaitForFrame(1, Record("named"), "n");
    OrvCo::WaitForTime(0.1f, Record("unnamed"));
    OrvScheduler::Instance->Reset();
    OrvCo::Reset();
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("n"));
    // Three frames cover 0.375 s, past the due points of both waits, so either would have shown
    // itself.
    Frames(3);
    EXPECT_TRUE(fired.empty());
}

// With no scheduler even a zero frame wait, which otherwise fires at once, is dropped without
// calling back or keeping its name.
TEST(OrvCoWithoutScheduler, WaitsNeverRun) {
    engine::Player player;
    bool ran = false;
    OrvCo::WaitForFrame(
        0, [&] { ran = true; }, "x");
    player.Frame(0.1f);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(OrvCo::IsWaitCoroutine("x"));
}

}  // namespace
}  // namespace orv
