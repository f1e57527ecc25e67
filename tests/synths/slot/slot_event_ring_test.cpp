#include "synths/slot/slot_event_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lr8::synths {
namespace {

using enum SlotEventType;

// Note ons stop short of the room kept for releases; releases fill it.
TEST(SlotEventRingTest, KeepsOrderAndRefusesTheEventThatWouldFillIt) {
    SlotEventRing ring;
    constexpr int kNoteOnRoom = SlotEventRing::kCapacity - 1 - SlotEventRing::kReleaseRoom;
    for (int i = 0; i < kNoteOnRoom; ++i) ASSERT_TRUE(ring.push({NoteOn, i, 0.5, i * 1.0}));
    EXPECT_FALSE(ring.push({NoteOn, -1, 0.5, 0.0})) << "a note on past its room";
    for (int i = kNoteOnRoom; i < SlotEventRing::kCapacity - 1; ++i) ASSERT_TRUE(ring.push({NoteOff, i, 0.0, i * 1.0}));
    EXPECT_FALSE(ring.push({NoteOff, -1, 0.0, 0.0}));
    SlotEvent event;
    ASSERT_TRUE(ring.pop(event));
    EXPECT_EQ(event.key, 0);
    EXPECT_TRUE(ring.push({NoteOff, 9999, 0.0, 1.0})) << "one slot free again";
    int expected = 1;
    while (ring.pop(event) && event.key != 9999) EXPECT_EQ(event.key, expected++);
    EXPECT_EQ(expected, SlotEventRing::kCapacity - 1);
    EXPECT_EQ(event.type, NoteOff);
    EXPECT_FALSE(ring.pop(event));
}

TEST(SlotEventRingTest, ConcurrentWritersLoseNothingTheReaderHasRoomFor) {
    constexpr int kWriters = 4;
    constexpr int kEach = 20000;
    SlotEventRing ring;
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            while (!go.load()) {
            }
            for (int i = 0; i < kEach; ++i) {
                while (!ring.push({static_cast<SlotEventType>(w), i, static_cast<double>(i), 0.0}))
                    std::this_thread::yield();
            }
        });
    }
    go.store(true);
    std::vector<int> next(kWriters, 0);
    int received = 0;
    SlotEvent event;
    while (received < kWriters * kEach) {
        if (!ring.pop(event)) continue;
        const int writer = static_cast<int>(event.type);
        ASSERT_EQ(event.key, next[writer]) << "writer " << writer;
        ASSERT_EQ(event.value, static_cast<double>(event.key));
        ++next[writer];
        ++received;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(ring.pop(event));
}

}  // namespace
}  // namespace lr8::synths
