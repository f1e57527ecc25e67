// Renders beats of the built-in library through the real engine into WAVs in
// the build tree, so a person can listen to them: beats 0 and 1, and the first
// beat of every style, two bars each at the beat's own tempo.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mix/engine_bridge.h"
#include "resources/builtin_library.h"
#include "session/drum_library_entries.h"
#include "session/drum_settings.h"
#include "support/engine_render.h"
#include "support/signal_checks.h"
#include "support/wav_writer.h"

namespace lr8::app {
namespace {

constexpr double kRate = 48000.0;
constexpr double kStart = 0.05;  // seconds before the first step
constexpr double kTail = 1.0;    // seconds of ring-out after the second bar

// A file name from the beat's number, style and name: letters and digits kept.
std::string wavName(std::size_t index, const json::Value& beat) {
    std::string name = "drum_beat_" + std::to_string(index);
    for (const char* member : {"style", "name"}) {
        name += '_';
        for (char c : beat.find(member)->text) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
    }
    return name;
}

// The factory drum sound as the restored session holds it, on the bus at the
// default 70 %.
void sendFactorySound(EngineBridge& io) {
    const DrumVoices voices = drumVoicesFromJson(json::Value());
    io.automate(AutomationTarget::DrumBus, 0, AutomationKind::SetNow, 0.7, 0, 0);
    for (int l = 0; l < mix::kDrumLanes; ++l) {
        const DrumLaneSound sound = kitLaneSound(nullptr, l);
        io.setDrumLane(l, sound.mix);
        io.setDrumVoice(l, voices[l]);
        io.automate(AutomationTarget::DrumSend, l, AutomationKind::SetNow, sound.mix.send, 0, 0);
    }
}

// Two bars of the beat: every hit of every lane at its step's time.
test::StereoRender renderTwoBars(const json::Value& beat) {
    auto engine = std::make_shared<mix::AudioEngine>(kRate, beat.find("bpm")->number);
    EngineBridge io(engine);
    sendFactorySound(io);
    const double step = 60.0 / beat.find("bpm")->number / 4.0;
    for (int l = 0; l < mix::kDrumLanes; ++l) {
        const model::DrumLaneSteps steps = beatLaneSteps(*beat.find("lanes"), l);
        for (int s = 0; s < 32; ++s) {
            if (steps.on[s % 16]) io.triggerDrum(l, kStart + s * step, steps.velocity[s % 16]);
        }
    }
    return test::renderEngine(*engine, test::quantaFor(kStart + 32 * step + kTail, kRate));
}

TEST(DrumLibraryRender, BeatsOfEveryStyleSound) {
    const json::Value& beats = builtinDrumBeats();
    std::vector<std::size_t> chosen = {0, 1};
    for (std::size_t i = 1; i < beats.items.size(); ++i) {
        if (beats.items[i].find("style")->text != beats.items[i - 1].find("style")->text) chosen.push_back(i);
    }
    ASSERT_EQ(chosen.size(), 23u);  // beats 0 and 1, and 21 more styles
    for (std::size_t index : chosen) {
        const json::Value& beat = beats.items[index];
        const test::StereoRender out = renderTwoBars(beat);
        const std::string path = test::writeWav(wavName(index, beat), out.left, out.right, static_cast<int>(kRate));
        SCOPED_TRACE(path);
        EXPECT_FALSE(path.empty());
        for (std::size_t i = 0; i < out.left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << "frame " << i;
        }
        // Both bars sound, and alike: the second repeats the first.
        const double bar = 16 * 60.0 / beat.find("bpm")->number / 4.0;
        const auto frame = [](double seconds) { return static_cast<std::size_t>(seconds * kRate); };
        const float first = test::signal::peak(out.left, frame(kStart), frame(kStart + bar));
        const float second = test::signal::peak(out.left, frame(kStart + bar), frame(kStart + 2 * bar));
        EXPECT_GT(first, 0.05f);
        EXPECT_NEAR(second, first, 0.5f * first);
        EXPECT_LE(test::signal::peak(out.left), 1.0f);
    }
}

}  // namespace
}  // namespace lr8::app
