#pragma once
// For tests without a player: runs the main-thread queue until a condition
// holds, polling with a short pause, for at most `timeout`.

#include <chrono>
#include <functional>

#include "engine/MainThread.h"
#include "tests/support/PollUntil.h"

namespace orv::test {

inline ::testing::AssertionResult PumpUntil(
    const std::function<bool()>& done,
    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return PollUntil([] { engine::MainThread::RunPending(); }, done, timeout);
}

}  // namespace orv::test
