#pragma once
// For tests without a player: runs the main-thread queue until a condition
// holds, polling with a short pause, for at most `timeout`.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/MainThread.h"

namespace orv::test {

inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        engine::MainThread::RunPending();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace orv::test
