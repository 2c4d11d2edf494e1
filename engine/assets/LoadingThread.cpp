/*
 * Runs posted jobs in order on one worker thread, unless another thread claims a pending job and
 * runs it itself. The atomic step from pending to running succeeds for one caller, so the work
 * runs once. A job claimed elsewhere stays queued until the worker pops it and its TryRun returns
 * false.
 */
#include "engine/assets/LoadingThread.h"

#include <deque>
#include <thread>

namespace orv::engine {

bool LoadingJob::TryRun() {
    int expected = kPending;
    if (!_state.compare_exchange_strong(expected, kRunning)) {
        return false;
    }
    _work();
    // Whatever the work captured is released before the job reads as done.
    _work = nullptr;
    {
        // Under the lock, the change can't fall between a waiter's test and its sleep, which would
        // lose the wake-up.
        std::lock_guard lock(_mutex);
        _state = kDone;
    }
    _finished.notify_all();
    return true;
}

void LoadingJob::Complete() {
    if (TryRun()) {
        return;
    }
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [this] { return _state.load() == kDone; });
}

namespace {

class Worker {
public:
    Worker() : _thread([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        _thread.join();
    }

    void Push(std::shared_ptr<LoadingJob> job) {
        {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(job));
        }
        _wake.notify_one();
    }

    std::shared_ptr<LoadingJob> Pop() {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) {
            return nullptr;
        }
        auto job = std::move(_queue.front());
        _queue.pop_front();
        return job;
    }

private:
    void Loop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::shared_ptr<LoadingJob>> _queue;
    bool _stopping = false;
    // Declared last, so the members Loop uses exist before the thread starts.
    std::thread _thread;
};

void Worker::Loop() {
    while (auto job = Pop()) {
        job->TryRun();
    }
}

}  // namespace

std::shared_ptr<LoadingJob> LoadingThread::Post(std::function<void()> work) {
    // Started on first use; stopped (queued jobs dropped) at process exit.
    static Worker worker;
    auto job = std::make_shared<LoadingJob>(std::move(work));
    worker.Push(job);
    return job;
}

}  // namespace orv::engine
