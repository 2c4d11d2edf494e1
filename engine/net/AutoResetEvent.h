#pragma once
// An event that wakes one waiter and resets itself. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orv::engine {

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled = false) : _signalled(signalled) {}

    void Set() {
        {
            std::lock_guard lock(_mutex);
            _signalled = true;
        }
        _condition.notify_one();
    }

    void Reset() {
        std::lock_guard lock(_mutex);
        _signalled = false;
    }

    // True when the event was signalled within the time-out (and consumes it).
    bool WaitOne(std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        if (!_condition.wait_for(lock, timeout, [this] { return _signalled; })) {
            return false;
        }
        _signalled = false;
        return true;
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _signalled;
};

}  // namespace orv::engine
