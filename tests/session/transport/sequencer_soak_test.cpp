/*
 * Runs the sequencer against simulated time, so ten minutes of playing take only as long as the
 * computing does. The timer queue drives the app's clock, the played events come back through
 * playedSink, and the first test compares their counts and times with what the tempo predicts. The
 * second writes out-of-range tempos straight into a running app and measures the tick rate that
 * results.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>

#include "session/clock_io.h"
#include "session/lyrane.h"
#include "support/busy_patterns.h"

namespace lr8::app {
namespace {

using Event = Lyrane::PlayedEvent;
using test::fillEverything;

TEST(SequencerSoak, TenMinutesAt220BpmLoseNoTickAndPairEveryNote) {
    TimerQueue queue;
    model::KeyValueStorage storage("");
    ClockIo io(&queue);
    Lyrane app(&io, &queue, &storage);
    fillEverything(app);
    app.setTempo(220);

    std::array<long, Lyrane::kSlots> ons{}, offs{};
    long hits = 0;
    std::vector<double> stepTimes;
    std::array<double, Lyrane::kSlots> lastOn{};
    // Set when a running transport reports a note-off stamped earlier than its slot's newest
    // note-on.
    bool offBeforeOn = false;
    app.playedSink = [&](const Event& e) {
        switch (e.type) {
            case Event::NoteOn:
                ++ons[e.slot];
                lastOn[e.slot] = e.time;
                break;
            case Event::NoteOff:
                ++offs[e.slot];
                // STOP releases at once, before the last booked note-on
                // (which the engine then drops as pending).
                offBeforeOn = offBeforeOn || (app.transportRunning() && e.time < lastOn[e.slot] - 1e-9);
                break;
            case Event::DrumHit: ++hits; break;
            case Event::Step: stepTimes.push_back(e.time); break;
            default: break;
        }
    };

    const auto wallStart = std::chrono::steady_clock::now();
    constexpr double kSeconds = 600;
    app.startPlayback();
    for (int second = 0; second < kSeconds; ++second) queue.advance(1000);
    app.stopPlayback();
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const double ticksPerSecond = 220.0 / 60 * 24;  // 88
    EXPECT_NEAR(app.tickCount, kSeconds * ticksPerSecond, 1.0);
    const double stepSeconds = 6 / ticksPerSecond;
    ASSERT_FALSE(stepTimes.empty());
    // A step begins on the first of its 6 ticks, so one just begun counts too: 52800 ticks give
    // 8800 steps, 52801 give 8801.
    EXPECT_EQ(static_cast<double>(stepTimes.size()), std::ceil(app.tickCount / 6));
    for (std::size_t k = 1; k < stepTimes.size(); ++k) {
        ASSERT_NEAR(stepTimes[k] - stepTimes[k - 1], stepSeconds, 1e-6) << "step " << k;
    }
    for (int slot = 0; slot < Lyrane::kSlots; ++slot) {
        EXPECT_EQ(ons[slot], static_cast<long>(stepTimes.size())) << "slot " << slot;
        EXPECT_EQ(offs[slot], ons[slot]) << "slot " << slot;
    }
    EXPECT_FALSE(offBeforeOn);
    EXPECT_EQ(hits, static_cast<long>(stepTimes.size()) * Lyrane::kDrumLanes);
    EXPECT_LT(wallSeconds, 30);
}

TEST(SequencerSoak, TheClockOnlySeesATempoTheKnobAllows) {
    struct Case {
        double bpm;
        double ticksPerSecond;
    };
    // At 24 ticks a beat, 88 per second is 220 BPM and 16 is 40 BPM, the limits; NaN and minus
    // infinity give 48, which is 120 BPM.
    const Case cases[] = {{NAN, 48}, {1000, 88}, {5, 16}, {-INFINITY, 48}};
    for (const Case& c : cases) {
        TimerQueue queue;
        model::KeyValueStorage storage("");
        ClockIo io(&queue);
        Lyrane app(&io, &queue, &storage);
        app.startPlayback();
        app.bpm = c.bpm;  // as a bad document could leave it
        queue.advance(10000);
        // The slack is 5 ticks over the ten seconds, room for those startPlayback had booked
        // before bpm changed.
        EXPECT_NEAR(app.tickCount / 10, c.ticksPerSecond, 0.5) << c.bpm;
    }
}

}  // namespace
}  // namespace lr8::app
