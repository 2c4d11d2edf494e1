#pragma once
// Where engine objects live: slabs of equal-sized blocks, one set per size
// class, so that objects of one class made one after another sit next to
// each other even when other objects are made between them. The per-frame
// lists then walk behaviours packed like a plain array of them, instead of
// one per scene object's scattered allocations (a page apart, a TLB miss
// each). Memory of freed blocks is kept for the next object of that size.
// Thread-safe. Under AddressSanitizer blocks come from the heap, so that use
// after free is still caught.

#include <cstddef>
#include <memory>
#include <utility>

namespace orv::engine {

class ObjectArena {
public:
    static void* Allocate(std::size_t bytes);
    static void Deallocate(void* block, std::size_t bytes) noexcept;
};

template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectArena::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ObjectArena::Deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ArenaAllocator<U>&) const noexcept {
        return true;
    }
};

// make_shared for engine objects: the object and its control block in one
// arena block.
template <class T, class... Args>
std::shared_ptr<T> MakeObject(Args&&... args) {
    return std::allocate_shared<T>(ArenaAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace orv::engine
