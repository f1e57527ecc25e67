#pragma once

// Counts heap allocations made, on any thread, and the bytes they asked for,
// while a CountAllocations scope is alive, and keeps the bytes the heap holds
// through operator new and their peak (HeapPeak), by replacing the global
// operator new and delete. The replacement is program-wide: include this
// from exactly one source file of a test program.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace lr8::test {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocationCount{0};
inline std::atomic<long long> allocatedBytes{0};
inline std::atomic<long long> heapBytes{0};
inline std::atomic<long long> heapPeakBytes{0};

inline void heapGrew(void* p) noexcept {
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = heapBytes.fetch_add(size) + size;
    long long peak = heapPeakBytes.load(std::memory_order_relaxed);
    while (now > peak && !heapPeakBytes.compare_exchange_weak(peak, now)) {
    }
}

inline void releaseCounted(void* p) noexcept {
    if (p != nullptr) heapBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

// Null when the heap is exhausted.
inline void* countedAllocation(std::size_t size, std::size_t alignment) noexcept {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
        allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    }
    if (size == 0) size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p != nullptr) heapGrew(p);
    return p;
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
        allocatedBytes.store(0);
        countingAllocations.store(true);
    }
    ~CountAllocations() { countingAllocations.store(false); }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    long count() const { return allocationCount.load(); }
    // What the allocations asked for in all, freed or not: the bytes a call
    // wrote into memory it made, copies included.
    long long bytes() const { return allocatedBytes.load(); }
};

// The most the heap held through operator new, on any thread, above what it
// held when the scope began: a measure of a call's memory that a loaded
// machine does not change.
class HeapPeak {
public:
    HeapPeak() : start_(heapBytes.load()) { heapPeakBytes.store(start_); }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    long long bytesAbove() const { return heapPeakBytes.load() - start_; }

private:
    long long start_;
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
void operator delete(void* p) noexcept { lr8::test::releaseCounted(p); }
void operator delete[](void* p) noexcept { lr8::test::releaseCounted(p); }
void operator delete(void* p, std::size_t) noexcept { lr8::test::releaseCounted(p); }
void operator delete[](void* p, std::size_t) noexcept { lr8::test::releaseCounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { lr8::test::releaseCounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { lr8::test::releaseCounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { lr8::test::releaseCounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { lr8::test::releaseCounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { lr8::test::releaseCounted(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { lr8::test::releaseCounted(p); }
