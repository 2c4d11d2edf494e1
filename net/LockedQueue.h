#pragma once
// A FIFO with its own lock; each call takes the lock alone. Items are kept
// in one vector and taken all at once, so a burst costs one swap and no
// allocation per item once the vectors have grown. Thread-safe.

#include <mutex>
#include <vector>

namespace orv {

template <class T>
class LockedQueue {
public:
    void Enqueue(T item) {
        std::lock_guard lock(_mutex);
        _items.push_back(std::move(item));
    }

    // Appends every item in order, under one lock, and leaves `items` empty.
    // Into an empty queue the batch moves as one swap, and `items` keeps the
    // queue's old capacity.
    void EnqueueAll(std::vector<T>& items) {
        {
            std::lock_guard lock(_mutex);
            if (_items.empty()) {
                _items.swap(items);
            } else {
                for (auto& item : items) {
                    _items.push_back(std::move(item));
                }
            }
        }
        items.clear();
    }

    // Swaps every item, oldest first, into `into` (which should be empty;
    // its capacity stays with the queue for the next items).
    void TakeAll(std::vector<T>& into) {
        std::lock_guard lock(_mutex);
        into.swap(_items);
    }

    void Clear() {
        std::lock_guard lock(_mutex);
        _items.clear();
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _items.size();
    }

private:
    mutable std::mutex _mutex;
    std::vector<T> _items;
};

}  // namespace orv
