// Renders beats of the built-in library through the application object, its
// sequencer and the real engine into WAVs in the build tree, so a person can
// listen to them:
// beats 0 and 1, and the first beat of every style, two bars each at the
// beat's own tempo with the factory drums; beat 0 also with each kit.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mix/engine_bridge.h"
#include "model/storage/key_value_storage.h"
#include "session/drums/builtin_library.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"
#include "support/engine_render.h"
#include "support/signal_checks.h"
#include "support/wav_writer.h"

namespace lr8::app {
namespace {

constexpr double kRate = 48000.0;
constexpr double kStart = Lyrane::kEventLeadSeconds;  // the first step's time
constexpr double kTail = 1.0;                         // seconds of ring-out after the second bar

// A file name from the beat's number, style and name: letters and digits kept.
std::string wavName(std::size_t index, const json::Value& beat, const std::string& kit) {
    std::string name = "drum_beat_" + std::to_string(index);
    for (const std::string& part : {beat.find("style")->text, beat.find("name")->text, kit}) {
        if (part.empty()) continue;
        name += '_';
        for (char c : part) {
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
    }
    return name;
}

// Two bars of beat `index`, applied to pattern 1 and played by the sequencer
// at the beat's tempo through the real engine, the timers following the
// rendered time as the timer thread would; kit -1 keeps the factory drums.
test::StereoRender renderTwoBars(int index, int kit) {
    const json::Value& beat = builtinDrumBeats().items[static_cast<std::size_t>(index)];
    auto engine = std::make_shared<mix::AudioEngine>(kRate, 120.0);
    EngineBridge io(engine);
    TimerQueue queue;
    model::KeyValueStorage storage("");
    Lyrane a(&io, &queue, &storage);
    io.tempoSource = &a.bpm;
    a.setTempo(beat.find("bpm")->number);
    if (kit >= 0) a.applyDrumKit(kit);
    a.applyDrumBeat(index);  // into the selection, pattern 1
    a.startPlayback();
    test::StereoRender out;
    const auto followTimers = [&](std::size_t) { queue.runUntil(engine->graph.currentTime() * 1000); };
    const double bar = 4 * 60.0 / a.bpm;
    // Stop just before the third bar's first tick is booked.
    test::renderEngine(*engine, test::quantaFor(2 * bar - 0.1, kRate), nullptr, out, followTimers);
    a.stopPlayback();
    test::renderEngine(*engine, test::quantaFor(0.1 + kTail, kRate), nullptr, out, followTimers);
    return out;
}

void checkAndWrite(int index, int kit) {
    const json::Value& beat = builtinDrumBeats().items[static_cast<std::size_t>(index)];
    const std::string kitName = kit >= 0 ? builtinDrumKits().items[kit].find("name")->text : "";
    const test::StereoRender out = renderTwoBars(index, kit);
    const std::string path =
        test::writeWav(wavName(index, beat, kitName), out.left, out.right, static_cast<int>(kRate));
    SCOPED_TRACE(path);
    EXPECT_FALSE(path.empty());
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << "frame " << i;
    }
    // Both bars sound, and alike: the second repeats the first.
    const double bar = 4 * 60.0 / beat.find("bpm")->number;
    const auto frame = [](double seconds) { return static_cast<std::size_t>(seconds * kRate); };
    const float first = test::signal::peak(out.left, frame(kStart), frame(kStart + bar));
    const float second = test::signal::peak(out.left, frame(kStart + bar), frame(kStart + 2 * bar));
    EXPECT_GT(first, 0.05f);
    EXPECT_NEAR(second, first, 0.5f * first);
    EXPECT_LE(test::signal::peak(out.left), 1.0f);
}

TEST(DrumLibraryRender, BeatsOfEveryStyleSound) {
    const json::Value& beats = builtinDrumBeats();
    std::vector<int> chosen = {0, 1};
    for (std::size_t i = 1; i < beats.items.size(); ++i) {
        if (beats.items[i].find("style")->text != beats.items[i - 1].find("style")->text) {
            chosen.push_back(static_cast<int>(i));
        }
    }
    ASSERT_EQ(chosen.size(), 23u);  // beats 0 and 1, and 21 more styles
    for (int index : chosen) checkAndWrite(index, -1);
}

TEST(DrumLibraryRender, FirstBeatWithEachKit) {
    for (int kit : {0, 1}) checkAndWrite(0, kit);
}

}  // namespace
}  // namespace lr8::app
