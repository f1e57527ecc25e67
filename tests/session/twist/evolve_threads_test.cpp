#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "support/clock_and_midi_threads.h"
#include "support/headless_lyrane.h"

// EVOLVE renders its FORM with the model lock released. Meanwhile the clock
// plays the CAPTURED patterns EVOLVE replaces and a MIDI thread plays and
// records into the ORIGINAL patterns the render was taken from, each under the
// lock as the program does it. Under ThreadSanitizer (make test-tsan) any
// pattern the two sides share shows as a race; in any build EVOLVE still
// writes its whole range.
namespace lr8::app {
namespace {

constexpr int kEvolves = 4;

TEST(EvolveBesideTheClock, TheRangeIsWrittenWhileTheClockPlaysAndMidiRecords) {
    test::HeadlessLyrane h;
    Lyrane& app = *h.app;
    {
        const std::lock_guard<ModelLock> held(app.lock);
        h.queue.advance(10000);
        app.ensureEngine();
        // A dense line, so that each render takes a while.
        for (int k = 0; k < 256; ++k) app.addNote(0, 1, {(k % 64) * 0.25, 0.25, 48.0 + k / 64 * 3, 0.8});
        app.setLoopRange(1, 8);
        app.addLane("knobModWheel");
        app.setParamArmed("knobModWheel", true);
        app.startPlayback();
        app.setRecording(true);
    }
    test::ClockAndMidiThreads others(app, h.queue);
    for (int i = 0; i < kEvolves; ++i) {
        {
            const std::lock_guard<ModelLock> held(app.lock);
            app.reseedEvolve();
        }
        app.evolve();  // as the page calls it: without holding the lock
        app.evolve();  // confirms where the first press only asked
    }
    others.finish();

    const std::lock_guard<ModelLock> held(app.lock);
    EXPECT_GT(others.clockPasses.load(), 0);
    EXPECT_GT(others.midiNotes.load(), 0);
    const std::array<int, Lyrane::kPositions> states = app.formStates();
    for (int i = 0; i < 8; ++i) EXPECT_NE(states[static_cast<std::size_t>(i)], -1) << "P" << i + 1;
}

}  // namespace
}  // namespace lr8::app
