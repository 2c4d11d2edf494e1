#include "toolkit/EventList.h"

#include <algorithm>

namespace orv::toolkit {

EventHandle EventList::Add(Callback callback, bool oneShot) {
    if (!callback) {
        return 0;
    }
    _entries.push_back({++_last, std::move(callback), oneShot});
    return _last;
}

bool EventList::Remove(EventHandle handle) {
    return std::erase_if(_entries, [handle](const Entry& e) { return e.handle == handle; }) > 0;
}

void EventList::Execute() {
    if (_entries.empty()) {
        return;
    }
    const auto snapshot = _entries;
    // One-shots leave before they run, so a callback that raises the list
    // again does not run them twice.
    std::erase_if(_entries, [](const Entry& e) { return e.oneShot; });
    for (const Entry& entry : snapshot) {
        entry.callback();
    }
}

}  // namespace orv::toolkit
