#pragma once
// A multicast callback: handlers are added and removed by handle and raised in
// the order they were added. Raising works on a copy of the list, so a handler
// may add or remove handlers (itself included) while it runs.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace orv {

using EventHandle = std::uint64_t;

template <class Signature>
class Event;

template <class... Args>
class Event<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Add(Handler handler) {
        EventHandle handle = ++_lastHandle;
        _handlers.push_back({handle, std::move(handler)});
        return handle;
    }

    bool Remove(EventHandle handle) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->handle == handle) {
                _handlers.erase(it);
                return true;
            }
        }
        return false;
    }

    void Raise(Args... args) const {
        if (_handlers.empty()) {
            return;
        }
        auto snapshot = _handlers;
        for (auto& entry : snapshot) {
            entry.handler(args...);
        }
    }

    void Clear() { _handlers.clear(); }
    bool Empty() const { return _handlers.empty(); }
    std::size_t Count() const { return _handlers.size(); }

private:
    struct Entry {
        EventHandle handle;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    EventHandle _lastHandle = 0;
};

}  // namespace orv
