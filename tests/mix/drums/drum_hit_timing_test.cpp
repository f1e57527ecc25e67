#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "mix/audio_engine.h"
#include "mix/drums/drum_defaults.h"
#include "mix/engine_bridge.h"
#include "support/engine_render.h"
#include "synths/slot/slot_event.h"
#include "wa/effects/compressor_kernel.h"

namespace lr8::mix {
namespace {

// A drum hit and a slot note booked for one moment, each rendered alone
// through the whole engine as the program drives it (engine bridge, slot
// host, drum machine, drum limiter, sum limiter): where each is first heard
// in the master output.

enum class DrumPath { Classic, Fm, Chip };

const char* nameOf(DrumPath path) {
    switch (path) {
        case DrumPath::Classic: return "classic";
        case DrumPath::Fm: return "FM";
        case DrumPath::Chip: return "chip";
    }
    return "?";
}

constexpr int kKick = 0;
constexpr int kSnare = 1;               // the lane with the most echo send
constexpr double kSecondsBefore = 0.1;  // the engine has run a while when the moment is booked
constexpr double kSecondsRendered = 0.4;

int firstHeard(const std::vector<float>& samples) {
    const auto heard = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
    return heard == samples.end() ? -1 : static_cast<int>(heard - samples.begin());
}

struct Run {
    std::shared_ptr<AudioEngine> engine;
    app::EngineBridge bridge;
    test::StereoRender out;

    explicit Run(double sampleRate) : engine(std::make_shared<AudioEngine>(sampleRate, 120.0)), bridge(engine) {
        test::renderEngine(*engine, test::quantaFor(kSecondsBefore, sampleRate), nullptr, out, [](std::size_t) {});
    }
    double now() { return bridge.currentTime(); }
    // Renders on and gives the first frame heard, counted from the engine's start.
    int renderAndFindOnset() {
        test::renderEngine(*engine, test::quantaFor(kSecondsRendered, engine->sampleRate()), nullptr, out,
                           [](std::size_t) {});
        return firstHeard(out.left);
    }
};

int noteOnset(double sampleRate, double secondsAhead) {
    Run run(sampleRate);
    run.bridge.sendEvent(0, {synths::SlotEventType::NoteOn, 69, 0.8, run.now() + secondsAhead});
    return run.renderAndFindOnset();
}

int hitOnset(double sampleRate, double secondsAhead, DrumPath path, int lane = kKick) {
    Run run(sampleRate);
    if (path == DrumPath::Chip) run.bridge.setDrumChip({true, 0.5, 0.33, 0.3});
    DrumVoice voice = defaultDrumFm(lane);
    voice.engine = path == DrumPath::Fm ? DrumEngine::Fm : DrumEngine::Classic;
    run.bridge.setDrumVoice(lane, voice);
    const double time = secondsAhead == 0.0 ? run.now() : run.now() + secondsAhead;
    run.bridge.triggerDrum(lane, time, 1.0);
    return run.renderAndFindOnset();
}

// What the drum limiter delays everything after the lanes by.
int lookAheadFrames(double sampleRate) { return wa::CompressorKernel::lookAheadFrames(static_cast<float>(sampleRate)); }

TEST(DrumHitTiming, AHitAndASlotNoteOfOneMomentAreHeardWithinAMillisecond) {
    constexpr double kAhead = 0.05;  // as the clock books them: ahead by more than the look-ahead
    for (double sampleRate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        const int note = noteOnset(sampleRate, kAhead);
        ASSERT_GT(note, 0) << sampleRate;
        const int oneMillisecond = static_cast<int>(sampleRate / 1000.0);
        for (DrumPath path : {DrumPath::Classic, DrumPath::Fm, DrumPath::Chip}) {
            for (int lane : {kKick, kSnare}) {
                SCOPED_TRACE(testing::Message() << sampleRate << " Hz, " << nameOf(path) << " lane " << lane);
                const int hit = hitOnset(sampleRate, kAhead, path, lane);
                ASSERT_GT(hit, 0);
                EXPECT_LE(std::abs(hit - note), oneMillisecond) << "note at " << note << ", hit at " << hit;
            }
        }
    }
}

// A hit due at once (a pad played live) cannot start earlier than now: it
// starts at once and is heard through both limiters' look-ahead, as early as
// it can be. A hit booked less than a look-ahead ahead is heard at that same
// first moment, whole, rather than booked into the past.
TEST(DrumHitTiming, AHitDueSoonerThanTheLookAheadStartsAtOnce) {
    constexpr double kSampleRate = 48000.0;
    constexpr int kOnsetFrames = 2;  // a voice's first sample may be a zero crossing
    const int lookAhead = lookAheadFrames(kSampleRate);
    const int bookedAt = test::quantaFor(kSecondsBefore, kSampleRate) * wa::kQuantumFrames;
    for (DrumPath path : {DrumPath::Classic, DrumPath::Fm, DrumPath::Chip}) {
        SCOPED_TRACE(nameOf(path));
        const int atOnce = hitOnset(kSampleRate, 0.0, path);
        EXPECT_NEAR(atOnce, bookedAt + 2 * lookAhead, kOnsetFrames);
        EXPECT_NEAR(hitOnset(kSampleRate, 0.5 * lookAhead / kSampleRate, path), atOnce, kOnsetFrames);
    }
}

TEST(DrumHitTiming, TheLookAheadFollowsTheSampleRate) {
    struct Case {
        float sampleRate;
        int frames;
    };
    // 6 ms, as far as the limiter's delay line holds.
    for (const Case c : {Case{22050.0f, 132}, Case{44100.0f, 264}, Case{48000.0f, 288}, Case{96000.0f, 576},
                         Case{180000.0f, 1023}, Case{192000.0f, 1023}}) {
        EXPECT_EQ(wa::CompressorKernel::lookAheadFrames(c.sampleRate), c.frames) << c.sampleRate;
    }
}

}  // namespace
}  // namespace lr8::mix
