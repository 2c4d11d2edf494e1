/*
 * Posts tasks from a worker thread and runs them with RunPending, checking their order, that one
 * failing task does not stop the rest, and that the failure is logged.
 */
#include "engine/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/ConsoleCapture.h"

namespace orv::engine {

TEST(MainThread, RunsPostedTasksInOrderAndSurvivesAFailingOne) {
    test::ConsoleCapture console;
    std::vector<int> ran;
    std::thread worker([&] {
        MainThread::Post([&] { ran.push_back(1); });
        MainThread::Post([] { throw std::runtime_error("boom"); });
        MainThread::Post([&] {
            ran.push_back(3);
            MainThread::Post([&] { ran.push_back(4); });
        });
    });
    // Joining first guarantees that all three tasks are queued, so one RunPending call must handle
    // them together.
    worker.join();
    MainThread::RunPending();
    EXPECT_EQ((std::vector<int>{1, 3}), ran);
    EXPECT_EQ(1, console.Count("Posted task failed: boom"));
    MainThread::RunPending();
    EXPECT_EQ((std::vector<int>{1, 3, 4}), ran) << "tasks posted while running wait a turn";
}

}  // namespace orv::engine
