/*
 * Sends a range of calls through the EngineIo interface to an engine that does nothing with them,
 * then checks that its queries still give their resting values and that no slot was reported
 * awake.
 */
#include "mix/null_io.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(NullIo, IsASilentEngineWhoseClockStandsAtZero) {
    NullIo io;
    int wakes = 0;
    io.onSlotWake = [&](int) { ++wakes; };
    EngineIo& engine = io;

    engine.sendEvent(0, {synths::SlotEventType::NoteOn, 60, 1.0, 0.5});
    engine.automate(AutomationTarget::InstrumentMaster, 0, AutomationKind::SetNow, 0.5, 0.0, 0.0);
    engine.setEcho(EchoSetting::Div, 1.0);
    engine.triggerDrum(0, 0.0, 1.0);
    engine.setDrumLane(0, {});
    engine.setDrumVoice(0, {});
    engine.setDrumChip({});
    engine.setSlotActive(1, false);
    engine.update(3.0);

    EXPECT_FALSE(engine.isLive());
    EXPECT_EQ(engine.currentTime(), 0.0);
    EXPECT_EQ(engine.sampleRate(), 48000.0);
    EXPECT_EQ(engine.outputLatency(), 0.0);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(engine.slotSynth(slot), nullptr);
        // With no event recorded, the time lies far before zero, although slot 0 was just sent
        // one.
        EXPECT_EQ(engine.lastEventTime(slot), -1e9);
    }
    EXPECT_EQ(wakes, 0);
}

}  // namespace
}  // namespace lr8::app
