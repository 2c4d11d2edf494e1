#pragma once
// A list of callbacks that a widget raises (a button's clicks, a slider's
// changes). A one-shot callback is removed after it has run once. Raising
// works on a copy, so a callback may add or remove callbacks meanwhile.
// Main thread only.

#include <functional>

#include "engine/Event.h"

namespace orv::toolkit {

class EventList {
public:
    using Callback = std::function<void()>;

    // Returns a handle for Remove.
    EventHandle Add(Callback callback, bool oneShot = false);
    bool Remove(EventHandle handle);
    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    int Count() const { return static_cast<int>(_entries.size()); }
    // Runs every callback in the order added.
    void Execute();

private:
    struct Entry {
        EventHandle handle;
        Callback callback;
        bool oneShot;
    };
    std::vector<Entry> _entries;
    EventHandle _last = 0;
};

}  // namespace orv::toolkit
