#pragma once
// The background thread on which bundle files are read and parsed and
// assets decoded, so that the main thread never does that work for an
// asynchronous request. Jobs run one at a time in the order posted.
//
// A job that someone needs now (a request asked for its result) is taken
// over by the caller when it has not started yet, or waited for when it has:
// completing a request synchronously never waits behind the queue.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace orv::engine {

class LoadingJob {
public:
    explicit LoadingJob(std::function<void()> work) : _work(std::move(work)) {}
    // True once the work has run. Thread-safe.
    bool Done() const { return _state.load() == kDone; }
    // Runs the work here if no thread has started it, else waits for it.
    void Complete();
    // Runs the work if it is still pending; false when another thread has it.
    bool TryRun();

private:
    static constexpr int kPending = 0, kRunning = 1, kDone = 2;

    std::function<void()> _work;
    std::atomic<int> _state{kPending};
    std::mutex _mutex;
    std::condition_variable _finished;
};

class LoadingThread {
public:
    // Thread-safe. The work must not touch scene objects.
    static std::shared_ptr<LoadingJob> Post(std::function<void()> work);
};

}  // namespace orv::engine
