/*
 * Checks that a coroutine waiting on a named lambda keeps that lambda's captured shared_ptr valid
 * across frames and releases it when done.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

struct Host : Behaviour {
    ORV_TYPE(Host, Behaviour)
};

// Taking flag by value gives each coroutine frame its own reference.
Routine WaitShared(std::shared_ptr<int> flag, int* done) {
    auto ready = [flag] { return *flag > 0; };
    co_await WaitUntil(ready);
    ++*done;
}

TEST(WaitUntil, ANamedConditionKeepsItsCapturesIntact) {
    Player player;
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    auto flag = std::make_shared<int>(0);
    int done = 0;
    for (int i = 0; i < 50; ++i) {
        host->StartRoutine(WaitShared(flag, &done));
    }
    // The flag is still 0, so the routines stay suspended.
    player.Frame(0.1f);
    *flag = 1;
    player.Frame(0.1f);
    EXPECT_EQ(50, done);
    // Only the test's own reference remains, so no capture was leaked or released twice.
    EXPECT_EQ(1, flag.use_count());
}

}  // namespace
}  // namespace orv::engine
