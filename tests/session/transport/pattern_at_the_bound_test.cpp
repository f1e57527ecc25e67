#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/pattern.h"
#include "support/hosted_slot_session.h"

// A pattern holding the most notes a pattern takes, all in one step, played
// by the sequencer through slot 1's instrument host as the audio thread
// renders it, one quantum after another in step with the clock.

namespace lr8::app {
namespace {

constexpr int kNoteBound = static_cast<int>(model::kPatternNoteLimit);

using BoundSession = test::HostedSession;

// Every note the engine starts it also ends, however many events one step of
// a pattern at the bound sends at once: 1024 notes each starting at its own
// point inside step 1 (an on and an off each), or 1024 whole notes repeated
// four times (REPEAT 4: seven events each, and a release).
TEST(PatternAtTheBound, EveryNoteOnOfAFullStepReachesTheEngineWithItsNoteOff) {
    struct Case {
        const char* what;
        bool ownStarts;
        double repeats;
        std::size_t noteOns;
    };
    const Case cases[] = {
        {"own starts inside the step", true, 0, kNoteBound},
        {"REPEAT 4", false, 4, 4 * kNoteBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundSession s;
        model::Pattern& pattern = s.first();
        pattern.part.usesNotes = true;
        for (int k = 0; k < kNoteBound; ++k) {
            const double start = c.ownStarts ? (k + 1.0) / (kNoteBound + 1.0) : 0;
            pattern.part.notes.push_back(
                std::make_shared<model::Note>(model::Note{start, 1, 30.0 + k % 64, 0.8, c.repeats}));
        }
        s.app->startPlayback();
        s.play(3 * 6);  // past the end of step 2, where the last note off falls

        std::map<std::string, int> balance;  // note ons less note offs, by pitch
        std::size_t ons = 0;
        for (const std::string& call : s.hosted.engine().calls("note")) {
            const std::string pitch = call.substr(call.find(' ') + 1, 2);
            if (call.rfind("noteOn", 0) == 0) {
                ++balance[pitch];
                ++ons;
            } else {
                --balance[pitch];
            }
        }
        EXPECT_EQ(s.hosted.refused, 0);
        EXPECT_EQ(ons, c.noteOns);
        for (const auto& [pitch, left] : balance) EXPECT_EQ(left, 0) << "pitch " << pitch << " left sounding";
    }
}

// Notes longer than the loop window book their note offs (or REPEAT its later
// hits) past the pass that plays them, so they wait beside every later pass.
// Whatever the pattern, its window and its REPEAT, and with a key and the
// pedal pressed and let go while the most waits, every note off and pedal up
// reaches the engine.
TEST(PatternAtTheBound, EveryNoteOffAndPedalUpOfNotesLongerThanTheWindowReachesTheEngine) {
    struct Case {
        const char* what;
        int notes;
        double length;
        bool ownStarts;  // each note starting at its own point inside step 1
        double repeats;
        double window;  // steps
    };
    const Case cases[] = {
        {"100 notes of 15, own starts, window 1 (control)", 100, 15, true, 0, 1},
        {"600 notes of 15, own starts, window 1", 600, 15, true, 0, 1},
        {"200 whole notes of 16, REPEAT 4, window 1", 200, 16, false, 4, 1},
        {"1024 notes of 16, own starts, window 1", kNoteBound, 16, true, 0, 1},
        {"1024 whole notes of 16, REPEAT 4, window 1", kNoteBound, 16, false, 4, 1},
        {"1024 whole notes of 16, REPEAT 4, window 2", kNoteBound, 16, false, 4, 2},
        {"1024 notes of 1000 (a file's), own starts, window 1", kNoteBound, 1000.5, true, 0, 1},
        {"1024 whole notes of 16, r 1e9 (a file's), window 1", kNoteBound, 16, false, 1e9, 1},
    };
    constexpr int kLiveKey = 127;
    constexpr double kTicksPerStep = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundSession s;
        model::Pattern& pattern = s.first();
        pattern.length = c.window;
        pattern.part.usesNotes = true;
        for (int k = 0; k < c.notes; ++k) {
            const double start = c.ownStarts ? (k + 1.0) / (c.notes + 1.0) : 0;
            pattern.part.notes.push_back(
                std::make_shared<model::Note>(model::Note{start, c.length, 30.0 + k % 64, 0.8, c.repeats}));
        }
        s.app->startPlayback();
        s.play(17 * kTicksPerStep);  // the waiting events at their most
        s.app->noteOn(kLiveKey, 100);
        s.app->setSustainPedal(true, true);
        s.play(2);
        s.app->noteOff(kLiveKey);
        s.app->setSustainPedal(false, true);
        s.play(3 * kTicksPerStep);

        EXPECT_EQ(s.hosted.refusedReleases, 0);
        EXPECT_EQ(s.hosted.host.takeDroppedEvents(), 0u);
        const double rendered = s.hosted.hostTime;  // every event due before it was applied
        const auto due = std::count_if(s.hosted.offTimes.begin(), s.hosted.offTimes.end(),
                                       [rendered](double t) { return t < rendered; });
        EXPECT_EQ(s.hosted.engine().calls("noteOff").size(), static_cast<std::size_t>(due))
            << "every note off due reached the engine";
        EXPECT_EQ(s.hosted.engine().calls("noteOn " + std::to_string(kLiveKey)).size(), 1u);
        EXPECT_EQ(s.hosted.engine().calls("noteOff " + std::to_string(kLiveKey)).size(), 1u);
    }
}

}  // namespace
}  // namespace lr8::app
