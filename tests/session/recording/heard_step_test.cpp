#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "model/player/play_direction.h"
#include "support/headless_lyrane.h"

// A musician plays against what is heard. Everything a clock tick plays
// sounds the event lead after the clock played it, and the output's latency
// later still, so a key belongs to the position heard when it went down, not
// to the one the clock has reached by then.
namespace lr8::app {
namespace {

constexpr double kStart = 10.0;  // engine seconds at PLAY
constexpr double kDivision = 6;  // ticks a step

// The recording rule at the moment heard, from its own words: x is that
// moment in clock ticks since the run's first (ticks at whole numbers, six a
// step, pattern 1's sixteen steps forward). The note goes on the step
// sounding then; with QUANT, on the nearest step: the next one once half of
// the step sounding was heard.
double ruleStep(double x, bool quantize) {
    const double at = quantize ? std::floor(x / kDivision + 0.5) : std::floor(x / kDivision);
    return std::fmod(at, 16) + 1;
}

// Recording live from engine time 10 s at a tempo, the output reporting a
// latency.
struct Rehearsal : test::HeadlessLyrane {
    Rehearsal(double bpm, double latency, bool quantize, int activeSlot = 0) : tick(60 / bpm / 24), latency(latency) {
        queue.advance(kStart * 1000);
        io.latency = latency;
        app->ensureEngine();
        if (activeSlot != 0) app->setActiveSlot(activeSlot);
        app->bpm = bpm;
        app->recMode = "overdub";
        app->recQuantize = quantize;
    }
    void play() {
        app->startPlayback();
        app->setRecording(true);
    }
    // The queue moves on to engine time t.
    void at(double t) {
        if (t * 1000 > queue.now) queue.advance(t * 1000 - queue.now);
    }
    // A MIDI key goes down, and up again, when tick position x of the run
    // (fractions lie between ticks) is heard, the output latency taken as
    // `heardLatency`.
    void keyHeardAt(double x, int pitch, double heardLatency) {
        at(kStart + x * tick + Lyrane::kEventLeadSeconds + heardLatency);
        const unsigned char down[3] = {0x90, static_cast<unsigned char>(pitch), 100};
        const unsigned char up[3] = {0x80, static_cast<unsigned char>(pitch), 0};
        app->handleMidiMessage(down, 3);
        app->handleMidiMessage(up, 3);
    }
    void keyHeardAt(double x, int pitch) { keyHeardAt(x, pitch, latency); }
    model::Pattern& pattern(int n, int slot = 0) { return *app->slots[slot].original[static_cast<std::size_t>(n - 1)]; }
    // The 1-based step of the note of `pitch` in pattern n; NaN when none.
    double stepOf(int pitch, int n = 1, int slot = 0) {
        for (const auto& note : pattern(n, slot).part.notes) {
            if (note->p == pitch) return note->s + 1;
        }
        return std::numeric_limits<double>::quiet_NaN();
    }

    const double tick;
    const double latency;
};

TEST(LiveRecordingHeard, KeysAroundTheBeatHeardLandWhereTheRulePutsThatMoment) {
    // Offsets in steps from the beat heard; key i is played around the beat
    // of count 2i + 1, so the last ones wrap into the second pass.
    const double offsets[] = {-0.8, -0.6, -0.4, -0.25, -0.1, -0.02, 0, 0.02, 0.1, 0.25, 0.33, 0.45};
    std::ostringstream table;
    int keys = 0;
    int elsewhere = 0;
    for (double bpm : {90.0, 145.0, 200.0}) {
        for (double latency : {0.01, 0.0}) {  // 480 frames at 48 kHz, and none
            for (bool quantize : {true, false}) {
                Rehearsal take(bpm, latency, quantize);
                take.play();
                for (std::size_t i = 0; i < std::size(offsets); ++i) {
                    take.keyHeardAt(kDivision * (2.0 * i + 1 + offsets[i]), 40 + static_cast<int>(i));
                }
                std::ostringstream row;
                for (std::size_t i = 0; i < std::size(offsets); ++i) {
                    const double x = kDivision * (2.0 * i + 1 + offsets[i]);
                    const double got = take.stepOf(40 + static_cast<int>(i));
                    ++keys;
                    if (got == ruleStep(x, quantize)) continue;
                    ++elsewhere;
                    row << "  " << offsets[i] << ": step " << got << " for " << ruleStep(x, quantize);
                }
                if (!row.str().empty()) {
                    table << bpm << " BPM, latency " << latency * 1000 << " ms, QUANT " << (quantize ? "on" : "off")
                          << ":" << row.str() << "\n";
                }
            }
        }
    }
    EXPECT_EQ(elsewhere, 0) << elsewhere << " of " << keys << " keys land elsewhere than the rule gives:\n"
                            << table.str();
}

// A key heard before the run's first tick goes on the first step: of the
// master's window, or of the active slot's own.
TEST(LiveRecordingHeard, AKeyBeforeTheFirstTickHeardGoesOnTheFirstStep) {
    for (int slot : {0, 1}) {
        for (bool quantize : {true, false}) {
            // At 200 BPM with 50 ms of latency, a key 50 ms after PLAY is
            // heard 30 ms before the first tick, when the clock has played five.
            Rehearsal take(200, 0.05, quantize, slot);
            take.pattern(1, 1).start = 5;
            take.pattern(1, 1).length = 4;
            take.play();
            take.keyHeardAt(-2.4, 60);
            EXPECT_EQ(take.stepOf(60, 1, slot), slot == 0 ? 1 : 5) << slot << " " << quantize;
        }
    }
}

// NEXT chains pattern 1 into pattern 2, four steps each. A key heard in
// pattern 1 goes into pattern 1 even when the clock has moved on to 2; late
// in pattern 1's last step, QUANT's next step is the first of pattern 2,
// which plays next.
TEST(LiveRecordingHeard, AKeyHeardInThePatternBeforeGoesIntoIt) {
    struct Case {
        double x;  // tick position heard
        int pattern;
        double step;
    };
    const Case cases[] = {{19.5, 1, 4}, {21.5, 2, 1}, {24.5, 2, 1}};
    for (const Case& c : cases) {
        // 200 BPM and 50 ms: the clock is 6.4 ticks ahead of what is heard.
        Rehearsal take(200, 0.05, true);
        for (int n : {1, 2}) take.pattern(n).length = 4;
        take.app->nextChain = true;
        take.app->loopLo = 1;
        take.app->loopHi = 2;
        take.play();
        take.keyHeardAt(c.x, 60);
        EXPECT_EQ(take.stepOf(60, c.pattern), c.step) << c.x;
        EXPECT_TRUE(std::isnan(take.stepOf(60, 3 - c.pattern))) << c.x;
    }
}

// The active slot walks its own pattern, here backwards, at the master's
// pace; the key goes on the slot's step heard.
TEST(LiveRecordingHeard, AnotherSlotRecordsAtItsOwnStepHeard) {
    struct Case {
        double x;
        bool quantize;
        double step;
    };
    // Count 3 is the slot's step 14 (1, 16, 15, 14, 13 ...).
    const Case cases[] = {{19.5, true, 14}, {21.5, true, 13}, {23.5, false, 14}};
    for (const Case& c : cases) {
        Rehearsal take(145, 0.01, c.quantize, 1);
        take.pattern(1, 1).direction = model::kReverse;
        take.play();
        take.keyHeardAt(c.x, 60);
        EXPECT_EQ(take.stepOf(60, 1, 1), c.step) << c.x;
    }
}

// What the device reports is believed up to half a second; a latency that
// is no number or below zero counts as none.
TEST(LiveRecordingHeard, TheOutputLatencyReportedIsBelievedWithinBounds) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double bpm;
        double reported;
        double heard;  // the latency the key is played against
    };
    const Case cases[] = {
        {90, 0, 0}, {90, 0.5, 0.5}, {90, 5, 0.5}, {220, 5, 0.5}, {90, kNaN, 0}, {90, -1, 0},
    };
    for (const Case& c : cases) {
        Rehearsal take(c.bpm, c.reported, false);
        take.play();
        // Around the beat of count 30, whose step is 15.
        for (auto [pitch, x] : {std::pair{60, 179.5}, {62, 181.0}}) {
            take.keyHeardAt(x, pitch, c.heard);
            EXPECT_EQ(take.stepOf(pitch), ruleStep(x, false)) << c.bpm << " " << c.reported << " " << x;
        }
    }
}

}  // namespace
}  // namespace lr8::app
