#pragma once
// An event that wakes one waiter and resets itself. Set takes the lock and
// notifies only while a waiter is parked: a reader raising batch after batch
// to a thread that is still busy with the last one pays two atomic
// operations per batch. Thread-safe.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orv::engine {

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled = false) : _signalled(signalled) {}

    void Set() {
        // Both sides store their flag, then load the other's (sequentially
        // consistent): either the waiter sees the signal before it sleeps or
        // this sees the waiter parked and wakes it.
        _signalled.store(true);
        if (_parked.load() > 0) {
            { std::lock_guard lock(_mutex); }
            _condition.notify_one();
        }
    }

    void Reset() { _signalled.store(false); }

    // True when the event was signalled within the time-out (and consumes it).
    bool WaitOne(std::chrono::milliseconds timeout) {
        if (_signalled.exchange(false)) {
            return true;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::unique_lock lock(_mutex);
        _parked.fetch_add(1);
        bool taken = _signalled.exchange(false);
        while (!taken && _condition.wait_until(lock, deadline) == std::cv_status::no_timeout) {
            taken = _signalled.exchange(false);
        }
        _parked.fetch_sub(1);
        return taken || _signalled.exchange(false);
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    std::atomic<bool> _signalled;
    std::atomic<int> _parked{0};
};

}  // namespace orv::engine
