#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/AutoResetEvent.h"

namespace orv::engine {
namespace {

using namespace std::chrono_literals;

TEST(AutoResetEvent, ASignalIsConsumedOnceAndATimeOutReportsFalse) {
    AutoResetEvent event;
    EXPECT_FALSE(event.WaitOne(1ms));
    event.Set();
    event.Set();
    EXPECT_TRUE(event.WaitOne(0ms));
    EXPECT_FALSE(event.WaitOne(1ms));
    AutoResetEvent set(true);
    EXPECT_TRUE(set.WaitOne(0ms));
    set.Set();
    set.Reset();
    EXPECT_FALSE(set.WaitOne(1ms));
}

// Two threads hand a token back and forth: a signal lost between a waiter
// parking and a setter skipping the notify would stall one side until its
// time-out.
TEST(AutoResetEvent, NoSignalIsLostWhenSetRacesAWaiterParking) {
    AutoResetEvent ping;
    AutoResetEvent pong;
    constexpr int kRounds = 20000;
    std::atomic<int> timeouts{0};
    std::thread other([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (!ping.WaitOne(2s)) {
                ++timeouts;
            }
            pong.Set();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        ping.Set();
        if (!pong.WaitOne(2s)) {
            ++timeouts;
        }
    }
    other.join();
    EXPECT_EQ(timeouts, 0);
}

}  // namespace
}  // namespace orv::engine
