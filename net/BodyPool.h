#pragma once
// Message bodies given back by the main thread once delivered, for the reader
// to fill again. A body allocated on the reading thread and freed on the
// main thread costs both threads' allocators on every frame; most frames of
// a game come in a few sizes, so the same buffers go round. Both sides move
// whole batches under one lock. Thread-safe.

#include <cstdint>
#include <mutex>
#include <vector>

namespace orv {

class BodyPool {
public:
    using Body = std::vector<std::uint8_t>;

    // Bounds on what is kept: larger bodies, and any beyond the count or the
    // total, are simply freed. A burst of small frames (tens of thousands in
    // one frame) goes round whole; a few large ones do too.
    static constexpr std::size_t MaxKept = 65536;
    static constexpr std::size_t MaxKeptCapacity = 64 * 1024;
    static constexpr std::size_t MaxKeptBytes = 4 * 1024 * 1024;

    // Moves every kept body into `stash` (which should be empty).
    void TakeAll(std::vector<Body>& stash) {
        std::lock_guard lock(_mutex);
        stash.swap(_kept);
        _keptBytes = 0;
    }

    // Keeps the bodies of `bodies` that fit the bounds, emptied.
    template <class Range, class Project>
    void GiveBack(Range& items, Project body) {
        std::lock_guard lock(_mutex);
        for (auto& item : items) {
            Body& b = body(item);
            const std::size_t capacity = b.capacity();
            if (_kept.size() < MaxKept && capacity > 0 && capacity <= MaxKeptCapacity &&
                _keptBytes + capacity <= MaxKeptBytes) {
                b.clear();
                _kept.push_back(std::move(b));
                _keptBytes += capacity;
            }
        }
    }

private:
    std::mutex _mutex;
    std::vector<Body> _kept;
    std::size_t _keptBytes = 0;
};

}  // namespace orv
