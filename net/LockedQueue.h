#pragma once
// A FIFO with its own lock; each call takes the lock alone. Thread-safe.

#include <deque>
#include <mutex>
#include <optional>

namespace orv {

template <class T>
class LockedQueue {
public:
    void Enqueue(T item) {
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }

    // Appends every item in order, under one lock.
    template <class Range>
    void EnqueueAll(Range& items) {
        std::lock_guard lock(_mutex);
        for (auto& item : items) {
            _items.push_back(std::move(item));
        }
    }

    // Takes every item, oldest first, under one lock.
    std::deque<T> TakeAll() {
        std::deque<T> taken;
        std::lock_guard lock(_mutex);
        taken.swap(_items);
        return taken;
    }

    std::optional<T> TryDequeue() {
        std::lock_guard lock(_mutex);
        if (_items.empty()) {
            return std::nullopt;
        }
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }

    std::optional<T> TryPeek() const {
        std::lock_guard lock(_mutex);
        if (_items.empty()) {
            return std::nullopt;
        }
        return _items.front();
    }

    void Clear() {
        std::lock_guard lock(_mutex);
        _items.clear();
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _items.size();
    }

    // Runs f(items) under the lock, for a few queue operations at once.
    template <class F>
    decltype(auto) Locked(F&& f) {
        std::lock_guard lock(_mutex);
        return f(_items);
    }

private:
    mutable std::mutex _mutex;
    std::deque<T> _items;
};

}  // namespace orv
