#include "mix/drums/drum_synth.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/filters/biquad_filter_node.h"
#include "wa/destination.h"
#include "wa/gain_node.h"
#include "wa/sources/periodic_wave_cache.h"

namespace lr8::mix {
namespace {

// A graph with a drum bus into the destination, an echo input that goes
// nowhere, and a drum machine between them.
struct DrumRig {
    static constexpr double kSampleRate = 48000.0;

    wa::AudioGraph graph{kSampleRate};
    wa::GainNode* bus = nullptr;
    wa::GainNode* echo = nullptr;
    std::unique_ptr<DrumSynth> drums;  // destroyed before the graph

    explicit DrumRig(bool busToDestination = true) {
        std::lock_guard<std::mutex> lock(graph.mutex());
        bus = graph.createGain();
        echo = graph.createGain();
        if (busToDestination) graph.connect(bus, &graph.destination());
        drums = std::make_unique<DrumSynth>(graph, *bus, *echo);
    }

    void trigger(int lane, double time, double velocity = 1.0) {
        std::lock_guard<std::mutex> lock(graph.mutex());
        drums->trigger(lane, time, velocity);
    }

    void cleanup() {
        std::lock_guard<std::mutex> lock(graph.mutex());
        drums->cleanup();
    }

    // Renders quanta; returns the left channel.
    std::vector<float> render(int quanta) {
        std::vector<float> out;
        float left[wa::kQuantumFrames];
        float right[wa::kQuantumFrames];
        for (int q = 0; q < quanta; ++q) {
            graph.preRender();
            graph.pullDestination(left, right);
            out.insert(out.end(), left, left + wa::kQuantumFrames);
        }
        return out;
    }

    // Renders until the graph clock reaches at least seconds.
    std::vector<float> renderUntil(double seconds) {
        const int quanta = static_cast<int>((seconds - graph.currentTime()) * kSampleRate / wa::kQuantumFrames) + 1;
        return render(quanta > 0 ? quanta : 0);
    }
};

constexpr int kCH = 7;
constexpr int kOH = 8;
using test::kSampleRate;

using test::signal::allFinite;
using test::signal::peak;

// Connections into a lane's out gain: the FM and chip nodes plus one per
// classic gain still in the graph.
size_t outInputs(DrumRig& rig, int lane) { return rig.drums->out(lane)->input(0).connections().size(); }

wa::GainNode* lastGain(const ClassicVoice& v) {
    wa::GainNode* found = nullptr;
    for (wa::Node* n : v.nodes) {
        if (auto* g = dynamic_cast<wa::GainNode*>(n)) found = g;
    }
    return found;
}

struct Mode {
    const char* name;
    DrumEngine engine;
    double blend;
    bool chip;
};

class EveryLaneEveryMode : public ::testing::TestWithParam<Mode> {};

TEST_P(EveryLaneEveryMode, RendersFiniteAudibleAndBounded) {
    const Mode mode = GetParam();
    std::vector<float> all;
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        DrumRig rig;
        rig.drums->voice[lane].engine = mode.engine;
        rig.drums->voice[lane].blend = mode.blend;
        if (mode.chip) rig.drums->setChip(DrumChip{true, 0.5, 0.0, 0.0});
        rig.trigger(lane, 0.01, 1.0);
        const std::vector<float> out = rig.renderUntil(1.5);
        const std::string where = std::string(mode.name) + " lane " + model::kDrumLaneIds[lane];
        EXPECT_TRUE(allFinite(out)) << where;
        EXPECT_GT(peak(out), 0.02f) << where;
        // Chip: |sample| <= 1.5 at the loudest lane level 0.9. Others: the
        // envelopes' sums, the drive's makeup and the high-pass overshoot.
        EXPECT_LT(peak(out), mode.chip ? 1.5f * 0.9f + 1e-4f : 2.0f) << where;
        EXPECT_EQ(rig.drums->classicVoices().size(),
                  mode.chip || mode.engine == DrumEngine::Fm || mode.blend == 1.0 ? 0u : 1u)
            << where;
        all.insert(all.end(), out.begin(), out.end());
    }
    // Every lane in turn, 1.5 s each, to listen to in the build tree.
    const std::string path =
        lr8::test::writeWavMono(std::string("mix_drums_") + mode.name, all, static_cast<int>(kSampleRate));
    ASSERT_FALSE(path.empty()) << mode.name;
    EXPECT_EQ(std::filesystem::file_size(path), 44 + all.size() * sizeof(float)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    DrumSynth, EveryLaneEveryMode,
    ::testing::Values(Mode{"classic", DrumEngine::Classic, 0.5, false}, Mode{"fm", DrumEngine::Fm, 0.5, false},
                      Mode{"blend0", DrumEngine::Blend, 0.0, false}, Mode{"blend050", DrumEngine::Blend, 0.5, false},
                      Mode{"blend1", DrumEngine::Blend, 1.0, false}, Mode{"chip", DrumEngine::Classic, 0.5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrumSynth, BuildsNamedLaneOutputsWithDefaultSends) {
    DrumRig rig;
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        const std::string id = model::kDrumLaneIds[lane];
        EXPECT_EQ(rig.drums->out(lane)->name(), "drum.out." + id);
        EXPECT_EQ(rig.drums->sends[lane]->name(), "drum.send." + id);
        EXPECT_FLOAT_EQ(rig.drums->sends[lane]->gain.intrinsicValue(), static_cast<float>(defaultDrumSend(lane)));
        EXPECT_DOUBLE_EQ(rig.drums->laneMix[lane].send, defaultDrumSend(lane));
        EXPECT_EQ(rig.drums->voice[lane].pEnv, defaultDrumFm(lane).pEnv);
        EXPECT_EQ(outInputs(rig, lane), 2u);
    }
    EXPECT_FALSE(rig.drums->chipSettings().on);
    EXPECT_DOUBLE_EQ(rig.drums->chipProcessor(0).bits(), 16.0 - 12.0 * 0.33);
}

TEST(DrumSynth, CleanupWaitsForEndPlusOneSecond) {
    DrumRig rig;
    // Live graph nodes of the hit, counted by what they hold: every
    // oscillator shares its wave, every noise source the noise buffer, and
    // every gain of the hit feeds the lane's out gain.
    const std::shared_ptr<const wa::PeriodicWave> sine =
        wa::sharedPeriodicWave(static_cast<float>(kSampleRate), wa::OscillatorType::Sine);
    const auto liveNodes = [&, idleSines = sine.use_count(), idleNoise = rig.drums->noiseBuffer().use_count()] {
        return std::array<long, 3>{sine.use_count() - idleSines, rig.drums->noiseBuffer().use_count() - idleNoise,
                                   static_cast<long>(outInputs(rig, 0)) - 2};
    };
    using Counts = std::array<long, 3>;
    rig.trigger(0, 0.0);  // BD, decay 0.5: ends at 0.4 s
    ASSERT_EQ(rig.drums->classicVoices().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.drums->classicVoices()[0].end, 0.4);
    EXPECT_EQ(liveNodes(), (Counts{1, 1, 2}));  // body oscillator, click noise, body and click gains

    rig.renderUntil(1.38);
    rig.cleanup();
    rig.render(1);  // removed nodes are deleted at the next quantum
    EXPECT_EQ(rig.drums->classicVoices().size(), 1u);
    EXPECT_EQ(liveNodes(), (Counts{1, 1, 2}));

    rig.renderUntil(1.41);
    rig.cleanup();
    rig.render(1);
    EXPECT_TRUE(rig.drums->classicVoices().empty());
    EXPECT_EQ(liveNodes(), (Counts{0, 0, 0}));
    EXPECT_TRUE(allFinite(rig.render(4)));
}

TEST(DrumSynth, CleanupDestroysTheVoicesNodes) {
    DrumRig rig;
    // Each noise source holds the shared noise buffer until it is destroyed.
    const long idle = rig.drums->noiseBuffer().use_count();
    rig.trigger(6, 0.0);  // HC: four noise sources, last stop at 0.29 s
    rig.trigger(1, 0.5);  // SD: one noise source, ends at 0.7 s
    EXPECT_EQ(rig.drums->noiseBuffer().use_count(), idle + 5);

    rig.renderUntil(1.35);
    rig.cleanup();
    rig.render(1);  // the graph deletes removed nodes at its next quantum
    EXPECT_EQ(rig.drums->noiseBuffer().use_count(), idle + 1);
    EXPECT_EQ(outInputs(rig, 6), 2u);
    EXPECT_EQ(outInputs(rig, 1), 4u);

    rig.renderUntil(1.75);
    rig.cleanup();
    rig.render(1);
    EXPECT_EQ(rig.drums->noiseBuffer().use_count(), idle);
    EXPECT_EQ(outInputs(rig, 1), 2u);
}

TEST(DrumSynth, CleanupKeepsVoicesWhoseSourcesHaveNotFinished) {
    DrumRig rig(false);  // nothing pulls the drum bus, so no source advances
    rig.trigger(1, 0.0);
    rig.trigger(0, 0.5);
    rig.renderUntil(3.0);
    rig.cleanup();
    EXPECT_EQ(rig.drums->classicVoices().size(), 2u);

    rig.graph.connect(rig.bus, &rig.graph.destination());
    rig.render(1);
    rig.cleanup();
    EXPECT_TRUE(rig.drums->classicVoices().empty());
    EXPECT_EQ(outInputs(rig, 0) + outInputs(rig, 1), 4u);
}

TEST(DrumSynth, ClassicHatChokesTheRememberedHat) {
    DrumRig single;
    single.trigger(kCH, 0.0);
    single.renderUntil(0.016);
    wa::GainNode* lone = lastGain(single.drums->classicVoices()[0]);
    EXPECT_GT(lone->gain.intrinsicValue(), 0.01f);

    DrumRig rig;
    rig.trigger(kCH, 0.0);
    rig.trigger(kCH, 0.010);
    wa::GainNode* first = lastGain(rig.drums->classicVoices()[0]);
    rig.renderUntil(0.0125);
    EXPECT_GT(first->gain.intrinsicValue(), 0.0f);  // mid-ramp
    rig.renderUntil(0.016);
    EXPECT_EQ(first->gain.intrinsicValue(), 0.0f);
}

TEST(DrumSynth, FmHatChokesThePartnerAndTheClassicHat) {
    struct Case {
        DrumEngine ohEngine;
        DrumEngine chEngine;
        bool ohFmReleased;
    };
    constexpr DrumEngine kClassic = DrumEngine::Classic, kFm = DrumEngine::Fm, kBlend = DrumEngine::Blend;
    const Case cases[] = {{kFm, kClassic, true}, {kFm, kFm, true}, {kBlend, kBlend, true}, {kFm, kBlend, true}};
    for (const Case& c : cases) {
        DrumRig rig;
        rig.drums->voice[kOH].engine = c.ohEngine;
        rig.drums->voice[kCH].engine = c.chEngine;
        rig.drums->voice[kCH].blend = 1.0;
        rig.trigger(kOH, 0.0);
        rig.trigger(kCH, 0.05);
        rig.renderUntil(0.075);
        EXPECT_EQ(!rig.drums->fmProcessor(kOH).voice(0).active(), c.ohFmReleased)
            << static_cast<int>(c.ohEngine) << static_cast<int>(c.chEngine);
    }
    // Without a choke the open hat's FM voice still sounds at that time.
    DrumRig lone;
    lone.drums->voice[kOH].engine = DrumEngine::Fm;
    lone.trigger(kOH, 0.0);
    lone.renderUntil(0.075);
    EXPECT_TRUE(lone.drums->fmProcessor(kOH).voice(0).active());

    // A closed hat without a classic part (FM, or blend 1) fades a classic
    // open hat and forgets it.
    for (const DrumEngine engine : {DrumEngine::Fm, DrumEngine::Blend}) {
        DrumRig mixed;
        mixed.drums->voice[kCH].engine = engine;
        mixed.drums->voice[kCH].blend = 1.0;
        mixed.trigger(kOH, 0.0);
        wa::GainNode* classic = lastGain(mixed.drums->classicVoices()[0]);
        mixed.trigger(kCH, 0.02);
        mixed.renderUntil(0.03);
        EXPECT_EQ(classic->gain.intrinsicValue(), 0.0f) << static_cast<int>(engine);
        EXPECT_EQ(mixed.drums->classicVoices().size(), 1u) << static_cast<int>(engine);
    }
}

TEST(DrumSynth, ClassicOpenHatDoesNotChokeAClassicPartnersFm) {
    DrumRig rig;  // the closed hat's engine is 0: no FM choke is sent to it
    rig.drums->voice[kCH].engine = DrumEngine::Fm;
    rig.trigger(kCH, 0.0);
    rig.drums->voice[kCH].engine = DrumEngine::Classic;
    rig.trigger(kOH, 0.001);
    rig.renderUntil(0.03);
    EXPECT_TRUE(rig.drums->fmProcessor(kCH).voice(0).active());
}

TEST(DrumSynth, ChipModeChokesThePartnersChipVoice) {
    DrumRig rig;
    rig.drums->setChip(DrumChip{true, 0.5, 0.0, 0.0});
    rig.trigger(kOH, 0.0);
    rig.renderUntil(0.02);
    ASSERT_TRUE(rig.drums->chipProcessor(kOH).voice().active());
    rig.trigger(kCH, 0.02);
    rig.renderUntil(0.03);
    EXPECT_FALSE(rig.drums->chipProcessor(kOH).voice().active());
    EXPECT_TRUE(rig.drums->chipProcessor(kCH).voice().active());
    EXPECT_TRUE(rig.drums->classicVoices().empty());
}

TEST(DrumSynth, BlendEndsPlayOnlyOneSide) {
    struct Case {
        double blend;
        size_t classicVoices;
        bool fmActive;
    };
    for (const Case c : {Case{0.0, 1, false}, Case{0.5, 1, true}, Case{1.0, 0, true}}) {
        DrumRig rig;
        rig.drums->voice[0].engine = DrumEngine::Blend;
        rig.drums->voice[0].blend = c.blend;
        rig.trigger(0, 0.0);
        rig.render(2);
        EXPECT_EQ(rig.drums->classicVoices().size(), c.classicVoices) << c.blend;
        EXPECT_EQ(rig.drums->fmProcessor(0).voice(0).active(), c.fmActive) << c.blend;
    }
}

TEST(DrumSynth, ToneAndDecayScaleFiltersAndLengths) {
    struct Case {
        int lane;
        double tone;
        double decay;
        float filterHz;  // the voice's first filter
        double length;   // end - hit time
    };
    const Case cases[] = {
        {6, 0.5, 0.5, 1200.0f, 0.03 + 0.26},        // HC: T3 = 1, D = 1
        {6, 1.0, 0.0, 3600.0f, 0.03 + 0.26 / 3.0},  // T3 = 3, D = 1/3
        {6, 0.0, 1.0, 400.0f, 0.03 + 0.26 * 3.0},   // T3 = 1/3, D = 3
        {kCH, 0.5, 0.5, 6000.0f, 0.06 + 0.02},      // T2 = 1
        {kCH, 1.0, 1.0, 12000.0f, 0.18 + 0.02},     // T2 = 2, D = 3
        {kOH, 0.0, 0.0, 3000.0f, 0.35 / 3.0 + 0.02},
    };
    for (const Case& c : cases) {
        DrumRig rig;
        rig.drums->laneMix[c.lane].tone = c.tone;
        rig.drums->laneMix[c.lane].decay = c.decay;
        rig.trigger(c.lane, 0.25);
        const ClassicVoice& v = rig.drums->classicVoices().at(0);
        auto* filter = dynamic_cast<wa::BiquadFilterNode*>(v.nodes.at(0));
        ASSERT_NE(filter, nullptr);
        EXPECT_FLOAT_EQ(filter->frequency.intrinsicValue(), c.filterHz) << c.lane << " " << c.tone;
        EXPECT_NEAR(v.end - 0.25, c.length, 1e-12) << c.lane << " " << c.decay;
    }
}

TEST(DrumSynth, SetChipClampsAndConverts) {
    struct Case {
        double bits, rate;
        double expectBits, expectRate;
    };
    const Case cases[] = {
        {0.0, 0.0, 16.0, kSampleRate},
        {1.0, 1.0, 4.0, 4000.0},
        {2.0, -1.0, 4.0, kSampleRate},
        {0.5, 0.5, 10.0, std::sqrt(kSampleRate * 4000.0)},
        {std::nan(""), std::nan(""), 16.0, kSampleRate},
    };
    for (const Case& c : cases) {
        DrumRig rig;
        rig.drums->setChip(DrumChip{true, 0.1, c.bits, c.rate});
        EXPECT_DOUBLE_EQ(rig.drums->chipSettings().era, 0.1);
        for (int lane = 0; lane < kDrumLanes; ++lane) {
            EXPECT_DOUBLE_EQ(rig.drums->chipProcessor(lane).bits(), c.expectBits) << c.bits;
            EXPECT_NEAR(rig.drums->chipProcessor(lane).rate(), c.expectRate, 1e-9) << c.rate;
        }
    }
}

TEST(DrumSynth, ChipModeSwitchesOnlyLaterHits) {
    DrumRig rig;
    rig.trigger(0, 0.0);
    rig.drums->setChip(DrumChip{true, 0.5, 0.33, 0.3});
    rig.trigger(0, 0.01);
    rig.renderUntil(0.05);
    EXPECT_EQ(rig.drums->classicVoices().size(), 1u);
    EXPECT_TRUE(rig.drums->chipProcessor(0).voice().active());
}

}  // namespace
}  // namespace lr8::mix

namespace lr8::mix {
namespace {

// A choked classic hat ends with its fade: its sources stop there and the
// clean-up takes it one second later, not a second after its natural end.
TEST(DrumSynth, AChokedClassicHatEndsWithItsFade) {
    DrumRig rig;
    rig.trigger(kOH, 0.0);
    const ClassicVoice& open = rig.drums->classicVoices()[0];
    const double naturalEnd = open.end;
    ASSERT_GT(naturalEnd, 0.1);
    rig.trigger(kCH, 0.05);
    const double closedEnd = rig.drums->classicVoices()[1].end;
    const ClassicVoice& choked = rig.drums->classicVoices()[0];
    EXPECT_DOUBLE_EQ(choked.end, 0.055);
    for (const wa::ScheduledSourceNode* source : choked.sources) EXPECT_DOUBLE_EQ(source->endTime(), 0.055);
    rig.renderUntil(0.06);
    for (const wa::ScheduledSourceNode* source : rig.drums->classicVoices()[0].sources) {
        EXPECT_EQ(source->playbackState(), wa::kFinished);
    }
    rig.renderUntil(1.06);
    rig.cleanup();
    ASSERT_EQ(rig.drums->classicVoices().size(), 1u) << "only the closed hat is left, in its grace";
    EXPECT_EQ(rig.drums->classicVoices()[0].end, closedEnd);
    EXPECT_LT(1.06, naturalEnd + 1.0) << "without the choke the open hat would still be kept";
}

// Chip sound hardware takes the DC off its output: every chip hit sits around
// 0 (the noise lanes once averaged -0.1 and stepped from there to silence at
// their end); after the hit the output settles back to exact silence.
TEST(DrumSynth, ChipHitsAreFreeOfDcAndSettleToSilence) {
    for (int lane = 0; lane < kDrumLanes; ++lane) {
        SCOPED_TRACE(model::kDrumLaneIds[lane]);
        DrumRig rig;
        rig.drums->setChip(DrumChip{true, 0.5, 0.0, 0.0});
        rig.trigger(lane, 0.0);
        std::vector<float> hit;
        while (rig.drums->chipProcessor(lane).voice().active() || hit.empty()) {
            const std::vector<float> quantum = rig.render(1);
            hit.insert(hit.end(), quantum.begin(), quantum.end());
        }
        double sum = 0.0;
        for (float s : hit) sum += s;
        EXPECT_LT(std::fabs(sum / static_cast<double>(hit.size())), 0.01);
        const std::vector<float> tail = rig.renderUntil(rig.graph.currentTime() + 0.3);
        EXPECT_LT(peak(tail, tail.size() / 2), 1e-3f) << "the offset left at the end decays";
        const std::vector<float> later = rig.renderUntil(rig.graph.currentTime() + 1.0);
        EXPECT_EQ(peak(later, later.size() - wa::kQuantumFrames), 0.0f) << "and ends in exact silence";
    }
}

}  // namespace
}  // namespace lr8::mix
