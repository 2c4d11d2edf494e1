#pragma once
// Work handed to the main thread from any other thread. The player runs the
// queue once per frame, before input and updates, in the order it was posted.

#include <functional>
#include <thread>

namespace orv::engine {

class MainThread {
public:
    // Thread-safe. The task runs on the main thread during the next frame.
    static void Post(std::function<void()> task);

    // Runs everything posted so far; tasks posted while it runs wait for the
    // next call. Main thread only.
    static void RunPending();

    // The thread that first ran the engine (set by the player, or by the first
    // call of MarkCurrent).
    static void MarkCurrent();
    static bool IsMainThread();

    // Drops every queued task (used when a test tears its player down).
    static void Clear();
};

}  // namespace orv::engine
