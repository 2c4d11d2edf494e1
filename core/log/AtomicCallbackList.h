#pragma once
// A multicast callback whose add and remove take no lock: every change builds
// a new immutable list and installs it with a compare-and-swap, retrying when
// another thread changed the list first. Raising reads one snapshot, so a
// handler may add or remove handlers (itself included) while it runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

template <class Signature>
class AtomicCallbackList;

template <class... Args>
class AtomicCallbackList<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    AtomicCallbackList() : _list(std::make_shared<const List>()) {}

    // Thread-safe. Returns the handle for Remove.
    Handle Add(Handler handler) {
        const Handle handle = _lastHandle.fetch_add(1) + 1;
        auto entry = std::make_shared<const Entry>(Entry{handle, std::move(handler)});
        Update([&](List& list) {
            list.push_back(entry);
            return true;
        });
        return handle;
    }

    // Thread-safe. False when no handler has this handle.
    bool Remove(Handle handle) {
        return Update([handle](List& list) {
            return std::erase_if(list, [handle](const auto& e) { return e->handle == handle; }) > 0;
        });
    }

    void Raise(Args... args) const {
        auto snapshot = _list.load();
        for (const auto& entry : *snapshot) {
            entry->handler(args...);
        }
    }

    bool Empty() const { return _list.load()->empty(); }
    std::size_t Count() const { return _list.load()->size(); }

private:
    struct Entry {
        Handle handle;
        Handler handler;
    };
    // Entries are shared between successive lists, so a change copies
    // pointers, not handlers.
    using List = std::vector<std::shared_ptr<const Entry>>;

    template <class Change>
    bool Update(Change change) {
        auto current = _list.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            if (!change(*next)) {
                return false;
            }
            std::shared_ptr<const List> replacement = std::move(next);
            if (_list.compare_exchange_weak(current, replacement)) {
                return true;
            }
        }
    }

    std::atomic<std::shared_ptr<const List>> _list;
    std::atomic<Handle> _lastHandle{0};
};

}  // namespace orv
