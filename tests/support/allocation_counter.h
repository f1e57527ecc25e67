#pragma once

// Counts heap allocations made, on any thread, while a CountAllocations scope
// is alive, by replacing the global operator new. The replacement is
// program-wide: include this from exactly one source file of a test program.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace lr8::test {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocationCount{0};

// Null when the heap is exhausted.
inline void* countedAllocation(std::size_t size, std::size_t alignment) noexcept {
    if (countingAllocations.load(std::memory_order_relaxed)) allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

inline void* countedOrThrow(std::size_t size, std::size_t alignment) {
    void* p = countedAllocation(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

class CountAllocations {
public:
    CountAllocations() {
        allocationCount.store(0);
        countingAllocations.store(true);
    }
    ~CountAllocations() { countingAllocations.store(false); }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    long count() const { return allocationCount.load(); }
};

}  // namespace lr8::test

constexpr std::size_t kDefaultAlignment = alignof(std::max_align_t);

void* operator new(std::size_t size) { return lr8::test::countedOrThrow(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return lr8::test::countedOrThrow(size, kDefaultAlignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return lr8::test::countedAllocation(size, kDefaultAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return lr8::test::countedAllocation(size, kDefaultAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return lr8::test::countedOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return lr8::test::countedOrThrow(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
