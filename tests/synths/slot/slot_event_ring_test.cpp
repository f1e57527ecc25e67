#include "synths/slot/slot_event_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>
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

SlotEventRing& filled(SlotEventRing& ring) {
    constexpr int kNoteOnRoom = SlotEventRing::kCapacity - 1 - SlotEventRing::kReleaseRoom;
    for (int i = 0; i < kNoteOnRoom; ++i) EXPECT_TRUE(ring.push({NoteOn, i % 128, 0.5, 1.0}));
    for (int i = kNoteOnRoom; i < SlotEventRing::kCapacity - 1; ++i)
        EXPECT_TRUE(ring.push({NoteOff, i % 128, 0.0, 1.0}));
    return ring;
}

// Everything after what the ring held, as `count` events.
std::vector<SlotEvent> afterTheRing(SlotEventRing& ring, int count) {
    std::vector<SlotEvent> all;
    SlotEvent event;
    while (ring.pop(event)) all.push_back(event);
    EXPECT_GE(static_cast<int>(all.size()), count);
    return {all.end() - std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(all.size())), all.end()};
}

// A full ring owes every event but a note on, and every one after it until
// all is handed over: a key's releases at once and its latest booked one, the
// wheels and the pedal at their latest, handed over after what the ring held;
// note ons are refused until they are.
TEST(SlotEventRingTest, OwesWhatFindsNoRoomAndHandsItOverAfterWhatItHeld) {
    SlotEventRing ring;
    filled(ring);
    EXPECT_TRUE(ring.push({NoteOff, 5, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({NoteOff, 6, 0.0, 2.0}));
    EXPECT_TRUE(ring.push({NoteOff, 6, 0.0, 1.5}));
    EXPECT_TRUE(ring.push({Sustain, 0, 1.0, 0.0}));
    EXPECT_TRUE(ring.push({Sustain, 0, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({AllNotesOff, 0, 0.0, 0.0}));
    EXPECT_TRUE(ring.push({PitchBend, 0, 0.5, 0.0}));
    EXPECT_FALSE(ring.push({NoteOff, 300, 0.0, 0.0})) << "no key: nothing to end";
    SlotEvent event;
    ASSERT_TRUE(ring.pop(event));
    EXPECT_FALSE(ring.push({NoteOn, 5, 0.5, 0.0})) << "a note on waits for what is owed, room or not";
    EXPECT_TRUE(ring.push({PitchBend, 0, 0.25, 0.0})) << "after the bend owed, not before it";
    EXPECT_TRUE(ring.push({NoteOff, 7, 0.0, 0.0})) << "behind what is owed, though the ring has room";

    const std::vector<SlotEvent> tail = afterTheRing(ring, 6);
    ASSERT_EQ(tail.size(), 6u);
    const std::array<SlotEventType, 6> types{NoteOff, NoteOff, NoteOff, AllNotesOff, Sustain, PitchBend};
    const std::array<int, 6> keys{5, 7, 6, 0, 0, 0};
    const std::array<double, 6> values{0.0, 0.0, 0.0, 0.0, 0.0, 0.25};
    const std::array<double, 6> times{0.0, 0.0, 2.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < tail.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tail[i].type, types[i]);
        EXPECT_EQ(tail[i].key, keys[i]);
        EXPECT_EQ(tail[i].value, values[i]);
        EXPECT_EQ(tail[i].time, times[i]);
    }
    EXPECT_TRUE(ring.push({NoteOn, 5, 0.5, 0.0})) << "nothing owed any more";
}

std::string described(const SlotEvent& event) {
    static constexpr std::array<const char*, 8> kNames{"NoteOn",         "NoteOff",   "AllNotesOff", "DropPending",
                                                       "AllNotesOffNow", "PitchBend", "ModWheel",    "Sustain"};
    const auto type = static_cast<std::size_t>(event.type);
    return (type < kNames.size() ? kNames[type] : "?") + std::string(" ") + std::to_string(event.key) + " " +
           std::to_string(event.value) + " @" + std::to_string(event.time);
}

// DropPending and AllNotesOffNow act on what was sent before them, whichever
// queue holds it: what the full ring owed before one is handed over before it,
// or dropped with it, and what was sent after it comes after it, room in the
// ring or not.
TEST(SlotEventRingTest, ABarrierActsOnWhatWasOwedBeforeIt) {
    const SlotEvent drop{DropPending, 0, 0.0, 0.0};
    const SlotEvent panic{AllNotesOffNow, 0, 0.0, 0.0};
    const SlotEvent offBooked{NoteOff, 60, 0.0, 2.0};
    const SlotEvent offAtOnce{NoteOff, 60, 0.0, 0.0};
    const SlotEvent allOffBooked{AllNotesOff, 0, 0.0, 3.0};
    struct Case {
        const char* what;
        std::vector<SlotEvent> whileFull;
        std::vector<SlotEvent> withRoom;  // after the reader took one event
        std::vector<SlotEvent> handedOver;
    };
    const Case cases[] = {
        {"stop: a note off booked ahead, the drop, the stop's note off",
         {offBooked, drop, offAtOnce},
         {},
         {offBooked, drop, offAtOnce}},
        {"the drop finds room, but a note off is owed before it",
         {offBooked},
         {drop, offAtOnce},
         {offBooked, drop, offAtOnce}},
        {"an all-notes-off booked ahead, then the drop",
         {allOffBooked, drop},
         {offBooked},
         {allOffBooked, drop, offBooked}},
        {"PANIC drops all owed before it",
         {offBooked, allOffBooked, {PitchBend, 0, 0.5, 0.0}, drop, {Sustain, 0, 0.0, 0.0}, panic},
         {{NoteOff, 61, 0.0, 4.0}},
         {panic, {NoteOff, 61, 0.0, 4.0}}},
        {"PANIC finds room, a drop after it",
         {offBooked},
         {panic, {NoteOff, 61, 0.0, 3.0}, drop, {NoteOff, 62, 0.0, 4.0}},
         {panic, {NoteOff, 61, 0.0, 3.0}, drop, {NoteOff, 62, 0.0, 4.0}}},
        {"a second drop takes in what came between the two",
         {offBooked, drop, {NoteOff, 61, 0.0, 3.0}, {NoteOff, 60, 0.0, 2.5}, drop},
         {{NoteOff, 62, 0.0, 4.0}},
         {{NoteOff, 60, 0.0, 2.5}, {NoteOff, 61, 0.0, 3.0}, drop, {NoteOff, 62, 0.0, 4.0}}},
        {"the wheel keeps its latest value on each side of a drop",
         {{PitchBend, 0, 0.25, 0.0}, {PitchBend, 0, 0.5, 0.0}, drop, {PitchBend, 0, 0.75, 0.0}},
         {{PitchBend, 0, 1.0, 0.0}},
         {{PitchBend, 0, 0.5, 0.0}, drop, {PitchBend, 0, 1.0, 0.0}}},
    };
    constexpr int kHeld = SlotEventRing::kCapacity - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotEventRing ring;
        filled(ring);
        for (const SlotEvent& event : c.whileFull) EXPECT_TRUE(ring.push(event)) << described(event);
        SlotEvent event;
        ASSERT_TRUE(ring.pop(event));
        for (const SlotEvent& event : c.withRoom) EXPECT_TRUE(ring.push(event)) << described(event);
        std::vector<std::string> handedOver;
        int fromTheRing = 1;
        while (ring.pop(event)) {
            if (++fromTheRing > kHeld) handedOver.push_back(described(event));
        }
        std::vector<std::string> expected;
        for (const SlotEvent& each : c.handedOver) expected.push_back(described(each));
        EXPECT_EQ(handedOver, expected);
    }
}

// (Note ons, the one kind the ring refuses when it has no room.)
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
                while (!ring.push({NoteOn, w, static_cast<double>(i), 0.0})) std::this_thread::yield();
            }
        });
    }
    go.store(true);
    std::vector<int> next(kWriters, 0);
    int received = 0;
    SlotEvent event;
    while (received < kWriters * kEach) {
        if (!ring.pop(event)) continue;
        const int writer = event.key;
        ASSERT_EQ(event.value, static_cast<double>(next[writer])) << "writer " << writer;
        ++next[writer];
        ++received;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(ring.pop(event));
}

// Writers press and let go of their own keys, one also the pedal and now and
// then a stop (a drop, marked by the wheel sent just before it), while the
// reader stalls until the ring refuses note ons, then empties it, again and
// again: whatever was refused, no key is left sounding, the pedal is up, and
// no release booked before a stop is handed over after it, none after it
// before it.
TEST(SlotEventRingTest, NoReleaseIsLostWhileTheReaderStalls) {
    constexpr int kWriters = 3;
    constexpr int kKeysEach = 40;
    constexpr int kEach = 60000;
    constexpr int kStopEvery = 97;
    constexpr double kMarkerScale = 1e-6;  // the wheel's value per pass of the stopping writer
    SlotEventRing ring;
    std::atomic<int> writing{kWriters};
    std::atomic<int> refusedNoteOns{0};
    std::atomic<int> refusedReleases{0};
    // The reader's stalls ended so far: halfway, the writers wait for the
    // first, so that the reader stalls at least twice however late a loaded
    // machine runs it (it could see only the writers' end).
    std::atomic<int> stallsEnded{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                if (i == kEach / 2)
                    while (stallsEnded.load() == 0) std::this_thread::yield();
                const int key = w * kKeysEach + i % kKeysEach;
                if (!ring.push({NoteOn, key, 0.5, 0.0})) refusedNoteOns.fetch_add(1);
                const double time = i % 2 == 0 ? 0.0 : 1.0 + i;
                if (!ring.push({NoteOff, key, 0.0, time})) refusedReleases.fetch_add(1);
                if (w == 0 && !ring.push({Sustain, 0, i % 2 == 0 ? 1.0 : 0.0, 0.0})) refusedReleases.fetch_add(1);
                if (w == 0 && i % kStopEvery == 0) {
                    if (!ring.push({ModWheel, 0, i * kMarkerScale, 0.0})) refusedReleases.fetch_add(1);
                    if (!ring.push({DropPending, 0, 0.0, 0.0})) refusedReleases.fetch_add(1);
                }
            }
            if (w == 0 && !ring.push({Sustain, 0, 0.0, 0.0})) refusedReleases.fetch_add(1);
            writing.fetch_sub(1);
        });
    }
    std::array<bool, 128> sounding{};
    double pedal = 0.0;
    int stalls = 0;
    int stops = 0;
    int marker = -1;        // the pass of the stopping writer's last wheel
    int stoppedAt = -1;     // and of its last stop
    int latestBooked = -1;  // the pass of its latest booked release seen
    int releasesAfterTheirStop = 0;
    int releasesBeforeTheirStop = 0;
    SlotEvent event;
    for (;;) {
        // A stall lasts until the ring refuses a note on, or the writers end.
        const int refusedBefore = refusedNoteOns.load();
        while (refusedNoteOns.load() == refusedBefore && writing.load() > 0) std::this_thread::yield();
        ++stalls;
        const bool last = writing.load() == 0;
        while (ring.pop(event)) {
            if (event.type == NoteOn) sounding[static_cast<std::size_t>(event.key)] = true;
            if (event.type == NoteOff) sounding[static_cast<std::size_t>(event.key)] = false;
            if (event.type == Sustain) pedal = event.value;
            if (event.type == ModWheel) marker = static_cast<int>(std::lround(event.value / kMarkerScale));
            if (event.type == NoteOff && event.key < kKeysEach && event.time > 0.0) {
                const int pass = static_cast<int>(std::lround(event.time - 1.0));
                if (pass <= stoppedAt) ++releasesAfterTheirStop;
                latestBooked = std::max(latestBooked, pass);
            }
            if (event.type == DropPending) {
                ++stops;
                if (latestBooked > marker) ++releasesBeforeTheirStop;
                stoppedAt = marker;
            }
        }
        stallsEnded.fetch_add(1);
        if (last) break;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(refusedReleases.load(), 0);
    EXPECT_GT(refusedNoteOns.load(), 0) << "the reader never stalled long enough to fill the ring";
    for (std::size_t key = 0; key < sounding.size(); ++key) EXPECT_FALSE(sounding[key]) << "key " << key;
    EXPECT_EQ(pedal, 0.0);
    EXPECT_GT(stalls, 1);
    EXPECT_GT(stops, 0);
    EXPECT_EQ(releasesAfterTheirStop, 0) << "booked before a stop, handed over after it";
    EXPECT_EQ(releasesBeforeTheirStop, 0) << "booked after a stop, handed over before it";
}

}  // namespace
}  // namespace lr8::synths
