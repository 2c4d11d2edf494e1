#pragma once
// The wait handle of an asynchronous operation: completes once, and any
// number of threads may wait on it. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/net/SocketError.h"

namespace orv::engine {

class AsyncResult {
public:
    // Marks the operation complete with its outcome and wakes every waiter;
    // later calls do nothing.
    void Complete(NetError error = {}) {
        {
            std::lock_guard lock(_mutex);
            if (_completed) {
                return;
            }
            _completed = true;
            _error = std::move(error);
        }
        _condition.notify_all();
    }

    // The outcome; meaningful once completed.
    NetError Error() const {
        std::lock_guard lock(_mutex);
        return _error;
    }

    bool IsCompleted() const {
        std::lock_guard lock(_mutex);
        return _completed;
    }

    // True when the operation completed within the time-out.
    bool WaitOne(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(_mutex);
        return _condition.wait_for(lock, timeout, [this] { return _completed; });
    }

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _condition;
    bool _completed = false;
    NetError _error;
};

}  // namespace orv::engine
