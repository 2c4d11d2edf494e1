#pragma once
// While the engine dispatches (a frame, an engine callback, a call into a
// script, a destruction), C++ frames further down the stack may still be
// working on an object that a callback has just destroyed. So a destroyed
// object's memory is not released while any dispatch runs: the object is
// parked, and the parked objects are released in the order they were
// destroyed when the outermost dispatch ends. Outside every dispatch a
// destroyed object is released as soon as its owner lets go.
// Per thread; engine objects are main-thread only.

#include <cstddef>
#include <memory>

namespace orv::engine {

class Object;

class DispatchScope {
public:
    DispatchScope() noexcept { ++_depth; }
    ~DispatchScope() {
        if (--_depth == 0 && _anyParked) {
            ReleaseParked();
        }
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    static bool Running() { return _depth > 0; }
    // Keeps a destroyed object's memory until the outermost dispatch ends;
    // nothing outside a dispatch, or for an object no shared_ptr owns.
    static void Park(const Object& object);
    // Objects waiting for the outermost dispatch to end.
    static std::size_t ParkedCount();

private:
    static void ReleaseParked();

    static inline thread_local int _depth = 0;
    static inline thread_local bool _anyParked = false;
};

}  // namespace orv::engine
