#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "model/pattern.h"
#include "support/hosted_slot_session.h"

// The audio device stalls (a hiccup, a device reopened, a machine that
// swaps) while the clock thread goes on booking every pass of a busy pattern
// into slot 1's instrument host, which nobody renders meanwhile. A key and
// the pedal let go during the stall must still reach the engine, whatever
// the tempo or the step length did meanwhile.

namespace lr8::app {
namespace {

constexpr int kStallLiveKey = 127;  // above every pitch the pattern plays
constexpr double kStallTicksPerStep = 6;

// The pitches the engine sounds after its calls so far.
std::set<int> soundingAfter(const test::LoggingEngine& engine) {
    std::set<int> sounding;
    for (const std::string& call : engine.log) {
        int pitch = 0;
        if (std::sscanf(call.c_str(), "noteOn %d", &pitch) == 1) {
            sounding.insert(pitch);
        } else if (std::sscanf(call.c_str(), "noteOff %d", &pitch) == 1) {
            sounding.erase(pitch);
        } else if (call.rfind("allNotesOff", 0) == 0) {
            sounding.clear();
        }
    }
    return sounding;
}

TEST(ReleaseAcrossAStall, TheKeyAndThePedalLetGoDuringAStallReachTheEngine) {
    enum class During { Nothing, TempoRaised, StepsShortened, OneTickSteps };
    struct Case {
        const char* what;
        int notes;
        double repeats;
        bool pedal;
        int stallMs;
        During during = During::Nothing;
    };
    const Case cases[] = {
        {"1024 notes, REPEAT 4, no stall", 1024, 4, false, 0},
        {"1024 notes, REPEAT 4, pedal, 300 ms", 1024, 4, true, 300},
        {"1024 notes, REPEAT 4, 600 ms", 1024, 4, false, 600},
        {"300 notes, REPEAT 4, pedal, 1 s", 300, 4, true, 1000},
        {"300 notes, REPEAT 4, 2 s", 300, 4, false, 2000},
        {"64 notes, REPEAT 4, 3 s", 64, 4, false, 3000},
        {"1024 notes, no REPEAT, 2 s", 1024, 0, false, 2000},
        {"1024 notes, REPEAT 4, pedal, 1 s, tempo raised from 40 to 220", 1024, 4, true, 1000, During::TempoRaised},
        {"1024 notes, REPEAT 4, pedal, 1 s, steps cut from 24 ticks to 3", 1024, 4, true, 1000, During::StepsShortened},
        // Past what the program takes (a step is 3 ticks at the least): the
        // queues rely on no step length.
        {"300 notes, REPEAT 4, pedal, 1 s, steps one tick long", 300, 4, true, 1000, During::OneTickSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::HostedSession s;
        if (c.during == During::TempoRaised) s.app->setTempo(40);
        if (c.during == During::StepsShortened) s.app->setClockDiv(24);
        model::Pattern& pattern = s.first();
        pattern.length = 1;  // a one-step loop window: a pass every step
        pattern.part.usesNotes = true;
        for (int k = 0; k < c.notes; ++k) {
            pattern.part.notes.push_back(
                std::make_shared<model::Note>(model::Note{0, 1, 30.0 + k % 64, 0.8, c.repeats}));
        }
        s.app->startPlayback();
        s.play(2 * kStallTicksPerStep);
        s.app->noteOn(kStallLiveKey, 100);
        if (c.pedal) s.app->setSustainPedal(true, true);
        s.play(2);

        // The device stalls; the key and the pedal are let go 90 % into it.
        if (c.during == During::TempoRaised) s.app->setTempo(220);
        if (c.during == During::StepsShortened) s.app->setClockDiv(3);
        if (c.during == During::OneTickSteps) s.app->clockDiv = 1;
        const int letGo = c.stallMs * 9 / 10;
        s.stall(letGo);
        s.app->noteOff(kStallLiveKey);
        if (c.pedal) s.app->setSustainPedal(false, true);
        s.stall(c.stallMs - letGo);
        s.hosted.renderToNow();  // the device is back

        s.play(2 * kStallTicksPerStep);
        // The pattern falls silent: every note booked comes due and ends.
        pattern.part.usesNotes = false;
        s.play(20 * kStallTicksPerStep);

        EXPECT_EQ(s.hosted.refusedReleases, 0) << "note offs and pedal ups refused";
        const test::LoggingEngine& engine = s.hosted.engine();
        EXPECT_EQ(engine.calls("noteOn " + std::to_string(kStallLiveKey)).size(), 1u);
        EXPECT_EQ(engine.calls("noteOff " + std::to_string(kStallLiveKey)).size(), 1u) << "the live key's note off";
        const std::set<int> sounding = soundingAfter(engine);
        EXPECT_TRUE(sounding.empty()) << sounding.size() << " pitches left ringing, the first " << *sounding.begin();
    }
}

}  // namespace
}  // namespace lr8::app
