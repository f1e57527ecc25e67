#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "files/silent_io.h"
#include "session/clock_io.h"
#include "session/runtime/timer_queue.h"

// The two headless engines: a frozen one and one on a timer queue's clock.
namespace lr8::app {
namespace {

TEST(HeadlessIo, BothMakeNoSoundAndNeverWakeASlot) {
    TimerQueue queue;
    SilentIo silent;
    ClockIo clocked(&queue);
    for (EngineIo* io : std::vector<EngineIo*>{&silent, &clocked}) {
        int woken = 0;
        io->onSlotWake = [&](int) { ++woken; };
        io->sendEvent(0, SlotEvent{});
        io->setSlotActive(1, true);
        io->update(5);
        EXPECT_FALSE(io->isLive());
        EXPECT_EQ(io->sampleRate(), 48000.0);
        for (int slot : {-1, 0, 3, 4}) {
            EXPECT_EQ(io->slotSynth(slot), nullptr);
            EXPECT_EQ(io->lastEventTime(slot), -1e9);
        }
        EXPECT_EQ(woken, 0);
    }
    queue.advance(250);
    EXPECT_EQ(silent.currentTime(), 0.0);
    EXPECT_EQ(clocked.currentTime(), 0.25);
}

TEST(HeadlessIo, ClockShowsTheDueTimeOfTheTimerBeingRun) {
    TimerQueue queue;
    ClockIo io(&queue);
    EXPECT_EQ(io.currentTime(), 0.0);
    std::vector<double> seen;
    queue.add(
        [&] {
            seen.push_back(io.currentTime());
            queue.add([&] { seen.push_back(io.currentTime()); }, 30, false);  // due at 40 ms, within the advance
        },
        10, false);
    int ticks = 0;
    queue.add([&] { ++ticks; }, 0, true);
    queue.advance(100);
    EXPECT_EQ(seen, (std::vector<double>{0.01, 0.04}));
    EXPECT_EQ(ticks, 101);  // a zero interval repeats once per millisecond, at 0 and at 100 too
    EXPECT_EQ(io.currentTime(), 0.1);
}

}  // namespace
}  // namespace lr8::app
