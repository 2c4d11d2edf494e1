/*
 * Hands out blocks of up to 2048 bytes from per-size free lists and sends other requests to the
 * global heap. Allocate pops the head of its list, calling Refill to cut a new slab when the list
 * is empty; Deallocate pushes the block back on the same list. The byte count picks heap or list,
 * so Deallocate must get the count that Allocate got.
 */
#include "engine/ObjectArena.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace orv::engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseHeap = true;
#else
constexpr bool kUseHeap = false;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 2048;  // larger objects are few: the heap's
constexpr std::size_t kSlabBytes = 64 * 1024;

// Written into the free block itself; even the smallest block, 16 bytes, has room for the pointer.
struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    std::mutex mutex;
    std::array<FreeBlock*, kLargest / kGranule + 1> free{};
    std::vector<std::unique_ptr<std::byte[]>> slabs;

    // Call with the mutex held and this list empty, since its head is overwritten.
    void Refill(std::size_t sizeClass) {
        const std::size_t block = sizeClass * kGranule;
        auto slab = std::make_unique<std::byte[]>(kSlabBytes);
        // Threaded front to back, so the first blocks handed out are the
        // slab's first: consecutive objects get consecutive addresses.
        FreeBlock* head = nullptr;
        // For 48-byte blocks 65536 / 48 gives 1365, so offset starts at 65520 and the last 16
        // bytes stay unused.
        for (std::size_t offset = (kSlabBytes / block) * block; offset >= block;) {
            offset -= block;
            auto* entry = reinterpret_cast<FreeBlock*>(slab.get() + offset);
            entry->next = head;
            head = entry;
        }
        free[sizeClass] = head;
        slabs.push_back(std::move(slab));
    }
};

// Never destroyed: objects may be released during static destruction.
Arena& TheArena() {
    static Arena* arena = new Arena;
    return *arena;
}

// Rounds up: 40 bytes give (40 + 15) / 16 = 3, a 48-byte block.
std::size_t SizeClass(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule;
}

}  // namespace

void* ObjectArena::Allocate(std::size_t bytes) {
    if (kUseHeap || bytes > kLargest || bytes == 0) {
        return ::operator new(bytes);
    }
    const std::size_t sizeClass = SizeClass(bytes);
    Arena& arena = TheArena();
    std::lock_guard lock(arena.mutex);
    if (!arena.free[sizeClass]) {
        arena.Refill(sizeClass);
    }
    FreeBlock* block = arena.free[sizeClass];
    arena.free[sizeClass] = block->next;
    return block;
}

void ObjectArena::Deallocate(void* block, std::size_t bytes) noexcept {
    if (kUseHeap || bytes > kLargest || bytes == 0) {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = SizeClass(bytes);
    Arena& arena = TheArena();
    std::lock_guard lock(arena.mutex);
    auto* entry = static_cast<FreeBlock*>(block);
    entry->next = arena.free[sizeClass];
    arena.free[sizeClass] = entry;
}

}  // namespace orv::engine
