/*
 * Exercises coroutine routines started on a host behaviour: when they resume within a frame, what
 * they wait for, and how they end. The routines, the host's callbacks and a destructor append to
 * one shared log, so the order of its entries is the order of execution. The fixture runs frame 1
 * before a test body begins, and the tests then advance time by hand through player frames.
 * Entries stamped with the frame number let one comparison check both order and timing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/Console.h"
#include "engine/Time.h"
#include "engine/scene/Player.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/Recorder.h"

namespace orv::engine::test {

namespace {

// Appends the current frame number, so "r1" logged during frame 2 becomes "r1@2".
std::string At(const std::string& what) {
    return what + "@" + std::to_string(Time::frameCount);
}

// Notes when its frame is destroyed, to show that stopping frees it.
struct Sentinel {
    // Not owned; the log has to outlive the coroutine frame that holds the sentinel.
    Log* log;
    ~Sentinel() { log->push_back("freed"); }
};

// Logs one entry per frame, then a final one: with count 2 started in frame 1 it writes 0@1, 1@2
// and done@3, each after the name. The name is taken by value so that the coroutine frame owns its
// copy across suspensions, while the log is only referenced. The sentinel is built when the body
// first runs, so a routine that never starts logs nothing, not even "freed".
Routine Steps(Log& log, std::string name, int count) {
    Sentinel sentinel{&log};
    for (int i = 0; i < count; ++i) {
        log.push_back(At(name + std::to_string(i)));
        co_await NextFrame{};
    }
    log.push_back(At(name + " done"));
}

// The awaitable is a by-value parameter, so it lives in the coroutine frame for as long as the
// wait lasts.
template <class Await>
Routine AwaitOnce(Log& log, Await await) {
    co_await await;
    log.push_back(At("resumed"));
}

// The entries the routines wrote (not the host's callbacks).
Log RoutineEntries(const Log& log) {
    Log out;
    // rfind with position 0 can only match at the start, which makes this a prefix test.
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [](const std::string& e) { return e.rfind("host.", 0) != 0; });
    return out;
}

// Compares the first occurrence of each entry and is false if either is missing, so clear the log
// first when an earlier frame may have written the same text.
bool Before(const Log& log, const std::string& first, const std::string& second) {
    auto a = std::find(log.begin(), log.end(), first);
    auto b = std::find(log.begin(), log.end(), second);
    return a != log.end() && b != log.end() && a < b;
}

class RoutineTest : public ::testing::Test {
protected:
    // Declared before the player and the host: it exists when the recorder is given it, and it is
    // destroyed after the player.
    Log log;
    Player player;
    Recorder* host = AddRecorder("host", log);
    void SetUp() override {
        player.Frame(0.02f);  // frame 1: the host has started, one whole fixed step
        log.clear();
    }
    // The default step of 0.25 is exact in binary, so waits such as 0.5 seconds end on a whole
    // number of frames without rounding doubt.
    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            player.Frame(dt);
        }
    }
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartAndFrameWaitsResumeAfterUpdate) {
    host->StartRoutine(Steps(log, "r", 2));
    // The first step was logged before StartRoutine returned, while the frame number was still 1.
    EXPECT_EQ((Log{"r0@1"}), log);
    log.clear();
    Frames(2);
    EXPECT_EQ((Log{"host.Update", "r1@2", "host.LateUpdate", "host.Update", "r done@3", "freed",
                   "host.LateUpdate"}),
              Only(log, {"Update", "LateUpdate", "r1@2", "r done@3", "freed"}));
    EXPECT_EQ(0, host->RunningRoutineCount());
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleAndRealWaitsDoNot) {
    struct Case {
        const char* name;
        std::function<Routine()> make;
        float timeScale;
        // At 0.25 per frame, 0.5 scaled seconds take 2 frames; at half speed a frame counts 0.125,
        // so 0.25 seconds take 2 as well. A wait of zero still costs one frame.
        int frames;  // frames after the start until it resumes; 0: not within 4
    };
    Case cases[] = {
        {"half a second", [&] { return AwaitOnce(log, WaitSeconds{0.5f}); }, 1.0f, 2},
        {"zero seconds", [&] { return AwaitOnce(log, WaitSeconds{0.0f}); }, 1.0f, 1},
        {"time scale 0", [&] { return AwaitOnce(log, WaitSeconds{0.25f}); }, 0.0f, 0},
        {"half speed", [&] { return AwaitOnce(log, WaitSeconds{0.25f}); }, 0.5f, 2},
        {"real time", [&] { return AwaitOnce(log, WaitRealSeconds{0.5f}); }, 0.0f, 2},
    };
    for (auto& c : cases) {
        log.clear();
        Time::timeScale = c.timeScale;
        // Each case runs four frames, so the frame number keeps growing: the first case starts at
        // 1 and expects "resumed@3", the second starts at 5 and expects "resumed@6".
        int start = Time::frameCount;
        RoutineHandle handle = host->StartRoutine(c.make());
        Frames(4);
        Log expected;
        if (c.frames > 0) {
            expected.push_back("resumed@" + std::to_string(start + c.frames));
        }
        EXPECT_EQ(expected, RoutineEntries(log)) << c.name;
        // The case with time scale 0 is still waiting here; left running, it would resume during
        // the next case and add an entry there.
        host->StopRoutine(handle);
        Time::timeScale = 1.0f;
    }
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderingInTheSameFrame) {
    player.AddRenderHook(0, [&] { log.push_back("render"); });
    host->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        self.StartRoutine(AwaitOnce(log, EndOfFrame{}));
    };
    Frames(1);
    // Started in frame 2's Update, the routine resumes in frame 2 as well, behind both LateUpdate
    // and the render hook.
    EXPECT_EQ((Log{"host.Update", "host.LateUpdate", "render", "resumed@2"}), log);
}

TEST_F(RoutineTest, FixedStepWaitsResumeAfterTheNextFixedUpdate) {
    host->logFixed = true;
    host->StartRoutine(AwaitOnce(log, NextFixedStep{}));
    Frames(1, 0.01f);  // half a fixed step: nothing yet
    EXPECT_EQ(Log{}, RoutineEntries(log));
    // Before looks at first occurrences, so an Update entry left from frame 2 would come ahead of
    // "resumed@3" and fail the second check.
    log.clear();
    // The two halves add up to one fixed step of 0.02, which therefore falls in frame 3.
    Frames(1, 0.01f);
    EXPECT_TRUE(Before(log, "host.FixedUpdate", "resumed@3"));
    EXPECT_TRUE(Before(log, "resumed@3", "host.Update"));
}

TEST_F(RoutineTest, ConditionWaitsResumeAtTheFirstCheckThatHolds) {
    bool flag = false;
    host->StartRoutine(AwaitOnce(log, WaitUntil{[&] { return flag; }}));
    Frames(2);
    EXPECT_EQ(Log{}, RoutineEntries(log));
    // Frames 2 and 3 checked the condition and found it false; frame 4 is the first check after
    // this change.
    flag = true;
    Frames(1);
    EXPECT_EQ((Log{"resumed@4"}), RoutineEntries(log));
    log.clear();
    host->StartRoutine(AwaitOnce(log, WaitUntil{[] { return true; }}));
    EXPECT_EQ((Log{"resumed@4"}), log) << "no wait when it already holds";
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInsideAndAwaitingAHandleWaitsForItsEnd) {
    // The log is a parameter and not a capture, because a coroutine's parameters are kept in its
    // frame while a lambda's captures stay in the closure object.
    auto outer = [](Log& log) -> Routine {
        log.push_back("outer start");
        co_await Steps(log, "inner", 1);
        log.push_back(At("outer end"));
    };
    host->StartRoutine(outer(log));
    Frames(1);
    // The inner routine is freed before the outer one goes on, and the outer one goes on in the
    // same frame 2, with no extra frame lost.
    EXPECT_EQ((Log{"outer start", "inner0@1", "inner done@2", "freed", "outer end@2"}),
              RoutineEntries(log));

    log.clear();
    // Started in frame 2, the worker ends in frame 4, and the waiter is expected to resume in that
    // same frame, after it.
    RoutineHandle worker = host->StartRoutine(Steps(log, "w", 2));
    auto waiter = [](Log& log, RoutineHandle target) -> Routine {
        co_await target;
        log.push_back(At("waiter"));
    };
    host->StartRoutine(waiter(log, worker));
    EXPECT_TRUE(worker.Running());
    Frames(2);
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(Before(log, "w done@4", "waiter@4"));
}

TEST_F(RoutineTest, StoppingARoutineFreesItAndRunsNothingMore) {
    struct Case {
        const char* name;
        std::function<void(RoutineHandle&)> stop;
    };
    Case cases[] = {
        {"StopRoutine", [&](RoutineHandle& h) { host->StopRoutine(h); }},
        {"StopAllRoutines", [&](RoutineHandle&) { host->StopAllRoutines(); }},
        {"host disabled", [&](RoutineHandle&) { host->SetEnabled(false); }},
        {"object deactivated", [&](RoutineHandle&) { host->GetSceneObject()->SetActive(false); }},
    };
    for (auto& c : cases) {
        // Undoes what the previous case switched off, since a disabled host refuses to start
        // routines.
        host->GetSceneObject()->SetActive(true);
        host->SetEnabled(true);
        // Ten steps cannot run out in the three frames of a case, so an end can only come from the
        // stop.
        RoutineHandle handle = host->StartRoutine(Steps(log, "r", 10));
        Frames(1);
        log.clear();
        c.stop(handle);
        Frames(2);
        // Exactly one "freed" shows that the suspended frame was destroyed once and that no later
        // step ran.
        EXPECT_EQ((Log{"freed"}), RoutineEntries(log)) << c.name;
        EXPECT_FALSE(handle.Running()) << c.name;
        EXPECT_EQ(0, host->RunningRoutineCount()) << c.name;
    }
}

TEST_F(RoutineTest, StopsFromInsideAStepAndFromTheHostsDestruction) {
    // A routine stopping itself finishes its step and stops at its await.
    auto selfStop = [](Log& log, Behaviour* host) -> Routine {
        co_await NextFrame{};
        host->StopAllRoutines();
        log.push_back("rest of the step");
        co_await NextFrame{};
        log.push_back("never");
    };
    host->StartRoutine(selfStop(log, host));
    Frames(3);
    EXPECT_EQ((Log{"rest of the step"}), RoutineEntries(log));

    log.clear();
    // The raw host pointer dangles once the object is gone, so the outcome is read through a Ref,
    // which then tests false.
    Ref<Recorder> hostRef = host;
    host->StartRoutine(Steps(log, "r", 10));
    Object::Destroy(host->GetSceneObject());
    Frames(2);
    EXPECT_FALSE(hostRef);
    // Destruction waits for the end of the frame, so one more step runs.
    EXPECT_EQ((Log{"r0@4", "r1@5", "freed"}), RoutineEntries(log));
}

TEST_F(RoutineTest, AnInactiveHostRefusesAndAFailingRoutineEndsWithALogLine) {
    std::vector<std::string> errors;
    int handle =
        Console::AddLogHandler([&](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) {
                errors.push_back(text);
            }
        });
    host->SetEnabled(false);
    log.clear();
    // The coroutine object is created here, but its body never begins.
    RoutineHandle refused = host->StartRoutine(Steps(log, "r", 1));
    EXPECT_FALSE(refused.Running());
    EXPECT_EQ(Log{}, log) << "nothing of the refused routine runs";
    host->SetEnabled(true);

    auto failing = []() -> Routine {
        co_await NextFrame{};
        // Thrown after a wait, so the exception surfaces while the player resumes the routine and
        // not inside StartRoutine.
        throw std::runtime_error("bad step");
    };
    RoutineHandle failed = host->StartRoutine(failing());
    Frames(1);
    // Removed before the ASSERT below, which may leave the test early, because the handler refers
    // to the local vector.
    Console::RemoveLogHandler(handle);
    EXPECT_FALSE(failed.Running());
    EXPECT_EQ(0, host->RunningRoutineCount());
    // The first error comes from the refused start, the second from the exception.
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("Routine failed: bad step", errors[1]);
}

}  // namespace orv::engine::test
