/*
 * Steps an AnimationState by chosen amounts of time and checks which events and completions come
 * out, and in what order. SetAnimation returns a track entry, handlers are added to it, and Update
 * moves the entry along and calls them. Recorder puts both kinds of callback into one list, so
 * their order can be compared as well as their number. The "beat" animation used here lasts 1 s,
 * with "hit" at 0.25 s and "step" later than 0.7 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "tests/skeleton/TestSkeletons.h"

namespace orv::skeleton {
namespace {

struct Recorder {
    std::vector<std::string> log;

    // The handlers hold a plain pointer to this recorder, so it must stay in place while the entry
    // can still fire. Keyframes are logged by event name; an event named "complete" would be
    // counted as a finished cycle.
    void Watch(const std::shared_ptr<TrackEntry>& entry) {
        entry->Complete.Add([this] { log.push_back("complete"); });
        entry->Keyframe.Add(
            [this](const KeyframeEvent& event) { log.push_back(event.data->name); });
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

// The state is built from data, so data has to be declared before it.
struct Player {
    std::shared_ptr<SkeletonData> data = test::TwoBones();
    AnimationState state{std::make_shared<AnimationStateData>(data)};
    Recorder recorder;

    // Attaches the recorder before the caller's next Update, so what the first step passes is
    // logged too.
    std::shared_ptr<TrackEntry> Play(const char* name, bool loop) {
        auto entry = state.SetAnimation(0, name, loop);
        recorder.Watch(entry);
        return entry;
    }
};

TEST(SkeletonPlayback, CompletesOncePerLoopCycleAndOnceForAOneShot) {
    struct Case {
        bool loop;
        float step;
        int steps;
        int completions;
    };
    const Case cases[] = {
        {true, 0.1f, 25, 2},   // 2.5 s of a 1 s loop
        {true, 0.25f, 8, 2},   // lands exactly on the ends
        {true, 2.5f, 1, 2},    // one step over two ends
        {false, 0.1f, 25, 1},  // a one-shot ends once
        {false, 3.0f, 2, 1},
    };
    for (const auto& c : cases) {
        Player player;
        player.Play("beat", c.loop);
        // A first step of zero length must not add a completion.
        player.state.Update(0.0f);
        for (int i = 0; i < c.steps; ++i) {
            player.state.Update(c.step);
        }
        EXPECT_EQ(player.recorder.Count("complete"), c.completions)
            << "loop " << c.loop << " step " << c.step;
    }
}

TEST(SkeletonPlayback, EventsFireOncePerCrossingThroughWrapsAndLargeSteps) {
    Player player;
    const auto entry = player.Play("beat", true);
    player.state.Update(0.0f);
    for (int i = 0; i < 10; ++i) {
        player.state.Update(0.3f);  // 3 s: wraps twice, lands off every key
    }
    // The hits fall at 0.25, 1.25 and 2.25 s. Completions are left out, because ten float steps of
    // 0.3 need not add up to exactly 3.
    EXPECT_EQ(player.recorder.Count("hit"), 3);
    EXPECT_EQ(player.recorder.Count("step"), 3);

    Player big;
    big.Play("beat", true);
    // Passes the ends at 1 and 2 s and the third hit at 2.25 s, and stops before the third "step".
    big.state.Update(2.6f);  // one step larger than the animation
    const std::vector<std::string> expected = {"hit",  "step",     "complete", "hit",
                                               "step", "complete", "hit"};
    EXPECT_EQ(big.recorder.log, expected);

    Player once;
    once.Play("beat", false);
    once.state.Update(5.0f);
    once.state.Update(5.0f);
    EXPECT_EQ(once.recorder.log, (std::vector<std::string>{"hit", "step", "complete"}));
}

TEST(SkeletonPlayback, EventCarriesItsValues) {
    Player player;
    const auto entry = player.state.SetAnimation(0, "beat", true);
    std::vector<KeyframeEvent> seen;
    entry->Keyframe.Add([&](const KeyframeEvent& event) { seen.push_back(event); });
    player.state.Update(0.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data->name, "hit");
    EXPECT_EQ(seen[0].intValue, 3);
    EXPECT_FLOAT_EQ(seen[0].floatValue, 0.5f);
    EXPECT_EQ(seen[0].stringValue, "pow");
    // This is the time of the key, not the 0.5 s the entry has reached.
    EXPECT_FLOAT_EQ(seen[0].time, 0.25f);
}

TEST(SkeletonPlayback, ReversedEntryRunsBackFromTheEnd) {
    Player player;
    const auto entry = player.Play("beat", true);
    entry->timeScale = -1.0f;
    player.state.Update(0.3f);
    EXPECT_NEAR(entry->AnimationTime(), 0.7f, 1e-5f);
    EXPECT_EQ(player.recorder.log, std::vector<std::string>{"step"});
    player.state.Update(0.6f);
    EXPECT_NEAR(entry->AnimationTime(), 0.1f, 1e-5f);
    EXPECT_EQ(player.recorder.log, (std::vector<std::string>{"step", "hit"}));
    // 0.1 - 0.2 = -0.1, which wraps round to 0.9.
    player.state.Update(0.2f);  // back past the start: one cycle done
    EXPECT_EQ(player.recorder.Count("complete"), 1);
    EXPECT_NEAR(entry->AnimationTime(), 0.9f, 1e-5f);

    Player swing;
    Skeleton skeleton(swing.data);
    const auto oneShot = swing.state.SetAnimation(0, "swing", false);
    oneShot->timeScale = -1.0f;
    // Running back from 1 s leaves 0.75 s. The root turns evenly from 0 to 90 over the second, so
    // it stands at 90 * 0.75 = 67.5.
    swing.state.Update(0.25f);
    swing.state.Apply(skeleton);
    EXPECT_NEAR(skeleton.FindBone("root")->rotation, 67.5f, 1e-3f);
}

TEST(SkeletonPlayback, HandlersMayClearTheirOwnTrack) {
    Player player;
    auto entry = player.state.SetAnimation(1, "beat", false);
    // The handler empties its track during the very Update that called it; the state has to cope
    // with that and keep track 0 playing.
    entry->Complete.Add([&] { player.state.ClearTrack(1); });
    player.state.SetAnimation(0, "beat", true);
    player.state.Update(1.5f);
    EXPECT_EQ(player.state.GetCurrent(1), nullptr);
    EXPECT_NE(player.state.GetCurrent(0), nullptr);
}

TEST(SkeletonPlayback, HugeStepsOnTinyLoopsStayBounded) {
    std::string error;
    auto data = ReadSkeletonJson(R"({"bones": [{"name": "r"}], "events": [{"name": "e"}],
        "animations": {"tiny": {"events": [{"time": 0.000001, "name": "e"}]}}})",
                                 error);
    ASSERT_NE(data, nullptr) << error;
    AnimationState state(std::make_shared<AnimationStateData>(data));
    const auto entry = state.SetAnimation(0, "tiny", true);
    int completions = 0;
    entry->Complete.Add([&] { ++completions; });
    // 1e30 s over a loop of 1e-6 s would be 1e36 cycles, far more than an int can count, so the
    // completions reported for one step need a limit.
    state.Update(1e30f);
    EXPECT_LE(completions, 1000);
    EXPECT_GT(completions, 0);
}

}  // namespace
}  // namespace orv::skeleton
