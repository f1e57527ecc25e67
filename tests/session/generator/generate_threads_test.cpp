#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "support/generator_session.h"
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
    std::atomic<bool> stop{false};
    std::atomic<int> clockPasses{0};
    std::atomic<int> midiNotes{0};
    std::thread clock([&] {
        while (!stop) {
            {
                const std::lock_guard<ModelLock> held(app.lock);
                h.queue.advance(1);
            }
            ++clockPasses;
            std::this_thread::yield();
        }
    });
    std::thread midi([&] {
        for (int k = 0; !stop; ++k) {
            const unsigned char pitch = static_cast<unsigned char>(48 + k % 24);
            const unsigned char on[] = {0x90, pitch, 100};
            const unsigned char wheel[] = {0xB0, 1, static_cast<unsigned char>(k % 128)};
            const unsigned char off[] = {0x80, pitch, 0};
            for (const unsigned char* message : {on, wheel, off}) {
                const std::lock_guard<ModelLock> held(app.lock);
                app.handleMidiMessage(message, 3);
            }
            ++midiNotes;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kGenerates; ++i) app.generate();
    stop = true;
    clock.join();
    midi.join();

    const std::lock_guard<ModelLock> held(app.lock);
    EXPECT_GT(clockPasses.load(), 0);
    EXPECT_GT(midiNotes.load(), 0);
    ASSERT_TRUE(app.gen);
    EXPECT_FALSE(app.gen->error);
    EXPECT_EQ(app.gen->variations.size(), 8u);
    for (const GenEntry& entry : app.gen->variations) {
        for (const model::PatternSet& list : entry.variation->slotPatterns) EXPECT_EQ(list.size(), 16u);
    }
}

}  // namespace
}  // namespace lr8::app
