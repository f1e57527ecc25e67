// The FM and the classic drum lanes must stay within -100 dB of their stored
// renders: speed work on the voices may change rounding, never the sound.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "mix/drums/drum_synth.h"
#include "support/drum_voices.h"
#include "support/render_rate.h"
#include "support/stored_render.h"
#include "support/vector_paths.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/gain_node.h"

namespace lr8::mix {
namespace {

using test::kSampleRate;
constexpr int kQuanta = 600;  // 1.6 s
constexpr double kFirstHit = 0.01;
constexpr double kHitSpacing = 0.12;

// The drum bus's left channel after `play` has set up and triggered the drums.
template <class Play>
std::vector<float> renderDrums(Play play) {
    wa::AudioGraph graph(kSampleRate);
    std::unique_ptr<DrumSynth> drums;
    {
        std::lock_guard<std::mutex> lock(graph.mutex());
        wa::GainNode* bus = graph.createGain();
        wa::GainNode* echo = graph.createGain();
        graph.connect(bus, &graph.destination());
        drums = std::make_unique<DrumSynth>(graph, *bus, *echo);
        play(*drums);
    }
    std::vector<float> out;
    float left[wa::kQuantumFrames];
    float right[wa::kQuantumFrames];
    for (int q = 0; q < kQuanta; ++q) {
        graph.preRender();
        graph.pullDestination(left, right);
        out.insert(out.end(), left, left + wa::kQuantumFrames);
    }
    drums.reset();
    return out;
}

// Every lane hit once, one after another, with the voices `voiceFor` gives.
template <class VoiceFor>
std::vector<float> renderEveryLane(VoiceFor voiceFor) {
    return renderDrums([&voiceFor](DrumSynth& drums) {
        for (int lane = 0; lane < kDrumLanes; ++lane) {
            drums.voice[lane] = voiceFor(lane);
            drums.trigger(lane, kFirstHit + lane * kHitSpacing, 0.9);
        }
    });
}

DrumVoice classicVoice(int lane) {
    DrumVoice v = test::fmDefaultVoice(lane);
    v.engine = DrumEngine::Classic;
    return v;
}

TEST(FmDrumReference, EveryLaneStaysWithinMinus100DbOfItsStoredRender) {
    // Left: the lanes' own voices (algorithms 0 to 2, sweeps, bursts, the
    // hi-hat choke). Right: every lane on the next algorithm, so Crush plays
    // too, with more fold and drive.
    const std::vector<float> own = renderEveryLane([](int lane) { return test::fmDefaultVoice(lane); });
    const std::vector<float> shifted = renderEveryLane([](int lane) {
        DrumVoice v = test::fmDefaultVoice(lane);
        v.algo = (v.algo + 1) % 4;
        v.warp += 0.3;
        v.drive += 0.4;
        return v;
    });
    test::expectNearStoredRender("engine_reference/fm_drums", own, shifted, static_cast<int>(kSampleRate));
}

class ClassicDrumReference : public test::VectorPaths {};

TEST_P(ClassicDrumReference, EveryLaneStaysWithinMinus100DbOfItsStoredRender) {
    // Left: every lane hit once on its own (sweeps, filtered noise, the metal
    // banks). Right: all lanes together in sixteenths with other tune, decay
    // and tone, so voices overlap and the hats choke each other.
    const std::vector<float> alone = renderEveryLane(classicVoice);
    const std::vector<float> together = renderDrums([](DrumSynth& drums) {
        for (int lane = 0; lane < kDrumLanes; ++lane) {
            drums.voice[lane] = classicVoice(lane);
            DrumLaneMix mix = drums.laneMix[lane];
            mix.tune = 3.0;
            mix.decay = 0.7;
            mix.tone = 0.3;
            drums.setLaneMix(lane, mix);
            for (int step = 0; step < 8; ++step) drums.trigger(lane, kFirstHit + step * 0.125, 0.5 + 0.05 * step);
        }
    });
    test::expectNearStoredRender("engine_reference/classic_drums", alone, together, static_cast<int>(kSampleRate));
}
LR8_ON_BOTH_VECTOR_PATHS(ClassicDrumReference);

}  // namespace
}  // namespace lr8::mix
