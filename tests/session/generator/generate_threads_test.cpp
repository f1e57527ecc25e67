#include <gtest/gtest.h>

#include <mutex>

#include "support/generator_session.h"
#include "support/clock_and_midi_threads.h"
#include "support/headless_lyrane.h"

// GENERATE builds its variations with the model lock released. Meanwhile the
// clock plays and a MIDI thread records notes and mod wheel moves into the
// very patterns the idea was taken from, each under the lock as the program
// does it. Under ThreadSanitizer (make test-tsan) any pattern the two sides
// share shows as a race; in any build the variations still come out whole.
namespace lr8::app {
namespace {

constexpr int kGenerates = 6;

TEST(GenerateBesideTheClock, VariationsAreBuiltWhileTheClockPlaysAndMidiRecords) {
    test::HeadlessLyrane h;
    Lyrane& app = *h.app;
    {
        const std::lock_guard<ModelLock> held(app.lock);
        h.queue.advance(10000);
        app.ensureEngine();
        test::drawTwoBarIdea(app);
        test::openGenerator(app);
        test::switchAllParts(app);
        app.setLoopRange(1, 2);
        app.addLane("knobModWheel");
        app.setParamArmed("knobModWheel", true);
        app.startPlayback();
        app.setRecording(true);
    }
    test::ClockAndMidiThreads others(app, h.queue);
    for (int i = 0; i < kGenerates; ++i) app.generate();
    others.finish();

    const std::lock_guard<ModelLock> held(app.lock);
    EXPECT_GT(others.clockPasses.load(), 0);
    EXPECT_GT(others.midiNotes.load(), 0);
    ASSERT_TRUE(app.gen);
    EXPECT_FALSE(app.gen->error);
    EXPECT_EQ(app.gen->variations.size(), 8u);
    for (const GenEntry& entry : app.gen->variations) {
        for (const model::PatternSet& list : entry.variation->slotPatterns) EXPECT_EQ(list.size(), 16u);
    }
}

}  // namespace
}  // namespace lr8::app
