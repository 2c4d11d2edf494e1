#pragma once
// The one bounded wait of the tests: repeats a step (a frame, the main-thread
// queue, a connection's events, or nothing) until a condition holds, for at
// most a span of real time. Work on other threads (transfers, loads, peers)
// decides how many steps that takes, so the bound is wall time; the short
// pause between steps gives those threads the CPU and keeps game time from
// racing far ahead of real time on a loaded machine.
//
//   ASSERT_TRUE(test::PollUntil([&] { player.Frame(0.02f); }, [&] { return done; },
//                               std::chrono::seconds(10), "the download"));

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

namespace orv::test {

// Steps, then checks, until the condition holds or the time is up. The
// failure names what was awaited, how long and how many steps it got.
inline ::testing::AssertionResult PollUntil(
    const std::function<void()>& step, const std::function<bool()>& condition,
    std::chrono::milliseconds timeout, std::string_view awaited = "the condition",
    std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    for (long steps = 1;; ++steps) {
        step();
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return ::testing::AssertionFailure() << "still waiting for " << awaited << " after "
                                                 << seconds << " s (" << steps << " steps)";
        }
        std::this_thread::sleep_for(pause);
    }
}

// Without a step: for a condition that other threads or processes make true.
inline ::testing::AssertionResult WaitFor(
    const std::function<bool()>& condition, std::chrono::milliseconds timeout,
    std::string_view awaited = "the condition",
    std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
    return PollUntil([] {}, condition, timeout, awaited, pause);
}

}  // namespace orv::test
