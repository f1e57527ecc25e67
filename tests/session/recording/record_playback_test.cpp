#include <gtest/gtest.h>

#include <vector>

#include "support/clock_ticks.h"
#include "support/headless_lyrane.h"
#include "support/played_events.h"

namespace lr8::app {
namespace {

using Event = Lyrane::PlayedEvent;
constexpr double kStepSeconds = 6.0 / 48;  // division 6 at 120 BPM

// One key of the phrase: when it goes down (as the run's tick of that number
// is heard), how long it is held, and where QUANT must put it.
struct Take {
    double pressTick;
    int pitch;
    int velocity;
    double held;
    double step;  // 1-based
    double length;
};

// A key heard within the first three of a step's six ticks (its first half)
// stays on the step; from the fourth tick on it moves to the next one.
constexpr Take kPhrase[] = {
    {1, 60, 100, 11, 1, 2},   // first tick of step 1; 11 ticks round to 2 steps
    {16, 62, 80, 6, 4, 1},    // fourth tick of step 3: on to step 4
    {26, 64, 127, 14, 5, 2},  // second tick of step 5
    {45, 67, 64, 20, 8, 3},   // third tick of step 8
};

TEST(RecordThenPlay, APhraseRecordedLiveWithQuantPlaysBackAsRecorded) {
    test::HeadlessLyrane h;
    test::PlayedEvents played;
    h.queue.advance(10000);
    h.app->playedSink = played.sink();
    auto midi = [&](unsigned char status, int note, int velocity) {
        const unsigned char bytes[3] = {status, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
        h.app->handleMidiMessage(bytes, 3);
    };
    auto runToTick = [&](double tick) { test::runTicks(*h.app, h.queue, tick - h.app->tickCount); };
    // Keys are played against what is heard.
    const double recordStart = h.io.currentTime();
    auto hearTick = [&](double tick) { test::runToHeardTick(h.queue, recordStart, kStepSeconds / 6, tick); };

    ASSERT_TRUE(h.app->recQuantize);
    h.app->startPlayback();
    h.app->setRecording(true);
    for (const Take& take : kPhrase) {
        hearTick(take.pressTick);
        midi(0x90, take.pitch, take.velocity);
        hearTick(take.pressTick + take.held);
        midi(0x80, take.pitch, 0);
    }
    h.app->stopPlayback();
    EXPECT_FALSE(h.app->recording);

    const model::SharedNotes& notes = h.app->slots[0].original[0]->part.notes;
    ASSERT_EQ(notes.size(), std::size(kPhrase));
    for (std::size_t k = 0; k < notes.size(); ++k) {
        EXPECT_EQ(notes[k]->s, kPhrase[k].step - 1) << k;
        EXPECT_EQ(notes[k]->l, kPhrase[k].length) << k;
        EXPECT_EQ(notes[k]->p, kPhrase[k].pitch) << k;
        EXPECT_EQ(notes[k]->v, kPhrase[k].velocity / 127.0) << k;
        EXPECT_FALSE(notes[k]->rec) << k;
    }

    played.events.clear();
    const double start = h.io.currentTime();
    h.app->startPlayback();
    runToTick(h.app->tickCount + 16 * 6);
    std::vector<Event> ons;
    std::vector<Event> offs;
    for (const Event& e : played.events) {
        if (e.type == Event::NoteOn) ons.push_back(e);
        if (e.type == Event::NoteOff) offs.push_back(e);
    }
    ASSERT_EQ(ons.size(), std::size(kPhrase));
    ASSERT_EQ(offs.size(), std::size(kPhrase));
    for (std::size_t k = 0; k < ons.size(); ++k) {
        const Take& take = kPhrase[k];
        EXPECT_EQ(ons[k].slot, 0);
        EXPECT_EQ(ons[k].note, take.pitch) << k;
        EXPECT_EQ(ons[k].velocity, take.velocity) << k;
        EXPECT_NEAR(ons[k].time, start + (take.step - 1) * kStepSeconds + 0.03, 1e-9) << k;
        EXPECT_EQ(offs[k].note, take.pitch) << k;
        EXPECT_NEAR(offs[k].time, start + (take.step - 1 + take.length) * kStepSeconds + 0.03, 1e-9) << k;
    }
}

}  // namespace
}  // namespace lr8::app
