/*
 * Routes the replaced operator new forms through one function that allocates and, while a flag is
 * up, bumps a counter. A scope object resets the counter and raises the flag, then lowers it on
 * destruction. Flag and counter are shared by the whole program, so keep only one scope alive at a
 * time.
 */
#pragma once

// Counts heap allocations made while a CountAllocations scope is alive, by
// replacing the global operator new. Include from exactly one source file of
// a test executable (the replacement is program-wide).

#include <atomic>
#include <cstdlib>
#include <new>

namespace lr8::wa::test {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocationCount{0};

inline void* countedAllocation(std::size_t size, std::size_t alignment) {
    if (countingAllocations.load(std::memory_order_relaxed)) allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the check below would take for a failure and turn into
    // bad_alloc.
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 100 bytes at
        // alignment 64 become 163 / 64 * 64 = 128.
        p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// Allocations counted from construction to destruction (any thread).
class CountAllocations {
public:
    CountAllocations() {
        // The counter is zeroed before the flag goes up, so an allocation on another thread can't
        // be counted and then wiped.
        allocationCount.store(0);
        countingAllocations.store(true);
    }
    ~CountAllocations() { countingAllocations.store(false); }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    long count() const { return allocationCount.load(); }
};

}  // namespace lr8::wa::test

void* operator new(std::size_t size) { return lr8::wa::test::countedAllocation(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return lr8::wa::test::countedAllocation(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return lr8::wa::test::countedAllocation(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return lr8::wa::test::countedAllocation(size, static_cast<std::size_t>(alignment));
}
// free releases memory from both malloc and aligned_alloc, so the delete forms can ignore size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
