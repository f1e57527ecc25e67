#include "synths/slot/slot_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/logging_engine.h"
#include "support/render_rate.h"
#include "wa/render_quantum.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;

// A host over engines of its own, rendered quantum by quantum into one long
// left channel.
struct SwitchingHost {
    explicit SwitchingHost(std::vector<std::unique_ptr<SynthEngine>> engines) : host(kSampleRate, std::move(engines)) {}
    SwitchingHost() : host(kSampleRate) {}

    void render(double seconds) {
        std::array<float, wa::kQuantumFrames> left{}, right{};
        float* outputs[] = {left.data(), right.data()};
        for (double end = now + seconds; now < end; now += wa::kQuantumFrames / kSampleRate) {
            host.render(outputs, 2, now);
            out.insert(out.end(), left.begin(), left.end());
        }
    }

    float peak(std::size_t from, std::size_t to) const {
        float largest = 0.0f;
        for (std::size_t n = from; n < std::min(to, out.size()); ++n) largest = std::max(largest, std::fabs(out[n]));
        return largest;
    }

    SlotSynth host;
    double now = 0.0;
    std::vector<float> out;
};

// The engine that stops being rendered fades to silence over a few
// milliseconds, as a release would, instead of stopping dead in one sample.
TEST(EngineSwitchFade, TheOldEngineFadesOutOverFiveMillisecondsAndIsThenNoLongerRendered) {
    std::vector<test::LoggingEngine*> engines;
    std::vector<std::unique_ptr<SynthEngine>> list;
    for (float level : {1.0f, 0.0f}) {
        auto engine = std::make_unique<test::LoggingEngine>("test", level);
        engines.push_back(engine.get());
        list.push_back(std::move(engine));
    }
    SwitchingHost h(std::move(list));
    h.render(0.01);
    const std::size_t switched = h.out.size();
    const long long renderedBefore = engines[0]->framesRendered;
    h.host.selectEngine(1);
    h.render(0.02);

    const int fadeFrames = static_cast<int>(std::lround(SlotSynth::kSwitchFadeSeconds * kSampleRate));
    ASSERT_GT(fadeFrames, 0);
    EXPECT_EQ(engines[0]->calls("allNotesOff").size(), 1u);
    for (int n = 0; n < fadeFrames; ++n) {
        const float expected = static_cast<float>(fadeFrames - n) / static_cast<float>(fadeFrames);
        ASSERT_NEAR(h.out[switched + static_cast<std::size_t>(n)], expected, 1e-6) << "frame " << n;
    }
    EXPECT_EQ(h.peak(switched + static_cast<std::size_t>(fadeFrames), h.out.size()), 0.0f);
    // The fade's last quantum is the old engine's last.
    const long long fadeQuanta = (fadeFrames + wa::kQuantumFrames - 1) / wa::kQuantumFrames;
    EXPECT_EQ(engines[0]->framesRendered, renderedBefore + fadeQuanta * wa::kQuantumFrames);
}

// The fault a user heard: a chord held while the sound changed to one of
// another engine dropped from its level to nothing in one sample.
TEST(EngineSwitchFade, AChordHeldWhileTheSoundMovesToAnotherEngineFadesInsteadOfClicking) {
    const int engineCount = static_cast<int>(engineIds().size());
    const std::size_t millisecond = static_cast<std::size_t>(kSampleRate / 1000);
    for (int from = 0; from < engineCount; ++from) {
        const int to = (from + 1) % engineCount;
        SCOPED_TRACE(engineIds()[static_cast<std::size_t>(from)] + " to " + engineIds()[static_cast<std::size_t>(to)]);
        SwitchingHost h;
        h.host.selectEngine(from);
        for (int key : {48, 52, 55}) ASSERT_TRUE(h.host.queueEvent({SlotEventType::NoteOn, key, 0.8, 0.0}));
        h.render(0.2);
        const std::size_t switched = h.out.size();
        h.host.selectEngine(to);
        h.render(0.05);

        const float before = h.peak(switched - millisecond, switched);
        ASSERT_GT(before, 0.01f) << "the chord sounds";
        EXPECT_GT(h.peak(switched, switched + millisecond), 0.3f * before) << "the sound stopped dead";
        EXPECT_LT(h.peak(switched + 10 * millisecond, h.out.size()), 1e-4f) << "the old engine rings on";
    }
}

// The engine switched away from ends its voices once its fade is done, so
// switching back sounds nothing that was released before it: left as it was,
// its release went on where the fade had frozen it (millie peaked at 0.052,
// near the note's own 0.055). Its settings stay.
TEST(EngineSwitchFade, SwitchingBackToAnEngineSoundsNothingReleasedBeforeTheSwitch) {
    const int engineCount = static_cast<int>(engineIds().size());
    for (int engine = 0; engine < engineCount; ++engine) {
        const std::string& id = engineIds()[static_cast<std::size_t>(engine)];
        SCOPED_TRACE(id);
        SwitchingHost h;
        SynthEngine& switched = *h.host.engines()[static_cast<std::size_t>(engine)];
        // A long release and an echo: left alone, the note rings for seconds.
        for (const char* release : {"env_r", "env1_d"})
            if (switched.findParam(release) >= 0) switched.queueParam(release, 0.8);
        if (switched.findParam("env_s") >= 0) switched.queueParam("env_s", 1.0);
        switched.queueParam("dly_on", 1.0);
        switched.queueParam("dly_fb", 0.6);
        h.host.selectEngine(engine);
        ASSERT_TRUE(h.host.queueEvent({SlotEventType::NoteOn, 57, 0.8, 0.0}));
        h.render(0.2);
        ASSERT_GT(h.peak(0, h.out.size()), 0.01f) << "the note sounds";
        // Released as the sound moves to another engine.
        ASSERT_TRUE(h.host.queueEvent({SlotEventType::NoteOff, 57, 0.0, 0.0}));
        h.host.selectEngine((engine + 1) % engineCount);
        h.render(0.1);

        h.host.selectEngine(engine);
        const std::size_t back = h.out.size();
        h.render(0.3);
        EXPECT_LT(h.peak(back, h.out.size()), 1e-6f) << "the note released before the switch sounds again";
        EXPECT_EQ(switched.paramValue("dly_fb"), 0.6) << "its settings stay";
        ASSERT_TRUE(h.host.queueEvent({SlotEventType::NoteOn, 57, 0.8, 0.0}));
        const std::size_t played = h.out.size();
        h.render(0.1);
        EXPECT_GT(h.peak(played, h.out.size()), 0.01f) << "a new note sounds";
    }
}

}  // namespace
}  // namespace lr8::synths
