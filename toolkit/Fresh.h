#pragma once
// Run-time state that a copy (Instantiate) must not take over: copying a
// Fresh<T> yields a default T.

namespace orv::toolkit {

template <class T>
struct Fresh {
    T value{};
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace orv::toolkit
