/*
 * Checks two promises of the console's log handlers: once RemoveLogHandler returns, no thread
 * calls that handler again, and a handler may log and remove itself from inside its own call. The
 * first test races four logging threads against 200 rounds of adding and removing, the second does
 * it all on one thread.
 */
#include "engine/Console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace orv::engine {

TEST(Console, ARemovedHandlerIsNeverCalledAgainFromAnyThread) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([&] {
            while (!stop) {
                Console::Log("line");
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        auto calls = std::make_unique<std::atomic<int>>(0);
        const int handle =
            Console::AddLogHandler([counter = calls.get()](const std::string&, const std::string&,
                                                           LogType) { ++*counter; });
        // Waits for a first call, so the removal below happens while the writers are really
        // delivering to this handler.
        while (*calls == 0) {
            std::this_thread::yield();
        }
        Console::RemoveLogHandler(handle);
        const int seen = *calls;
        std::this_thread::yield();
        EXPECT_EQ(seen, *calls) << "a call after removal";
        calls.reset();  // what the handler captured may go now
    }
    stop = true;
    for (auto& writer : writers) {
        writer.join();
    }
}

TEST(Console, AHandlerMayLogAndRemoveItself) {
    int calls = 0;
    int handle = 0;
    handle = Console::AddLogHandler([&](const std::string& text, const std::string&, LogType) {
        ++calls;
        // The nested message fails this test, which is what stops the recursion.
        if (text == "first") {
            Console::Log("nested");
            Console::RemoveLogHandler(handle);
        }
    });
    Console::Log("first");
    Console::Log("after");
    EXPECT_EQ(2, calls) << "first and nested";
}

}  // namespace orv::engine
