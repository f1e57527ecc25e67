#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "json/lr8_assert.h"

namespace lr8::mix {

// The message path of a drum processor: a ring that control-side writers
// fill under a mutex, and a fixed list of pending messages sorted by due
// time that the renderer moves them into without locking. Both drop messages
// when full, and count them: the ring holds RingSize - 1, the list
// PendingSize.
//
// A lane gets at most a hit and a choke (from the other hi-hat) a step, so
// one pass of sixteen steps sends it at most this many; both hold more.
inline constexpr int kMostLaneMessagesPerPass = 2 * 16;

template <class Hit, int RingSize, int PendingSize>
class DrumHitQueue {
    static_assert(RingSize - 1 >= kMostLaneMessagesPerPass && PendingSize >= kMostLaneMessagesPerPass);

public:
    struct Entry {
        double due;  // seconds on the graph clock
        Hit hit;
    };

    // Control side.
    void push(const Hit& hit) {
        std::lock_guard<std::mutex> lock(writerMutex_);
        const std::int32_t write = writeIndex_.load(std::memory_order_relaxed);
        const std::int32_t next = (write + 1) % RingSize;
        if (next == readIndex_.load(std::memory_order_acquire)) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        ring_[write] = hit;
        writeIndex_.store(next, std::memory_order_release);
    }

    // Audio side: empties the ring into the pending list. dueOf(hit) gives a
    // message's due time, or nothing to discard it. Equal due times keep
    // their arrival order.
    template <class DueOf>
    void drain(DueOf dueOf) {
        std::int32_t read = readIndex_.load(std::memory_order_relaxed);
        const std::int32_t write = writeIndex_.load(std::memory_order_acquire);
        while (read != write) {
            const Hit& hit = ring_[read];
            if (const std::optional<double> due = dueOf(hit)) insert(hit, *due);
            read = (read + 1) % RingSize;
        }
        readIndex_.store(read, std::memory_order_release);
    }

    // Any thread: the messages dropped since the last call.
    std::uint32_t takeDropped() { return dropped_.exchange(0, std::memory_order_relaxed); }

    // Audio side.
    int pendingCount() const { return pendingCount_; }
    const Entry& pending(int index) const {
        LR8_ASSERT(index >= 0 && index < pendingCount_);
        return pending_[index];
    }
    // Removes the first count entries; the rest move up.
    void removeFront(int count) {
        LR8_ASSERT(count >= 0 && count <= pendingCount_);
        std::move(pending_.begin() + count, pending_.begin() + pendingCount_, pending_.begin());
        pendingCount_ -= count;
    }

private:
    void insert(const Hit& hit, double due) {
        if (pendingCount_ >= PendingSize) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        LR8_ASSERT(pendingCount_ >= 0);
        int at = pendingCount_;
        while (at > 0 && pending_[at - 1].due > due) --at;
        std::move_backward(pending_.begin() + at, pending_.begin() + pendingCount_,
                           pending_.begin() + pendingCount_ + 1);
        pending_[at] = Entry{due, hit};
        ++pendingCount_;
    }

    std::array<Entry, PendingSize> pending_{};
    int pendingCount_ = 0;
    std::array<Hit, RingSize> ring_{};
    std::atomic<std::int32_t> writeIndex_{0};
    std::atomic<std::int32_t> readIndex_{0};
    std::mutex writerMutex_;
    std::atomic<std::uint32_t> dropped_{0};
};

}  // namespace lr8::mix
