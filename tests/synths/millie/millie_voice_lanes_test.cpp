/*
 * Holds rendering several voices in one call to the standard of rendering them one by one, bit for
 * bit. The first test builds each voice twice, passes one set to MillieVoiceLanes and renders the
 * other singly, then compares samples and filter state after each block. The second does the same
 * through the engine's poly mode, against voices that copy its controls. Exact equality holds only
 * if both sides get the same controls, events and block lengths in the same order.
 */
#include "synths/millie/millie_voice_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "synths/millie/millie.h"
#include "synths/millie/millie_controls.h"
#include "synths/millie/millie_voice.h"
#include "wa/render_quantum.h"

namespace lr8::synths {
namespace {

using namespace millie_slot;
namespace signal = lr8::test::signal;

using test::kSampleRate;

// A voice set apart from its neighbours by a few settings.
struct VoiceSetup {
    int key;
    int velocity;
    // Pairs of control slot and value, applied in this order.
    std::vector<std::pair<int, double>> controls;
};

// Reach the per-voice values a lane keeps: band-pass against the mode mix,
// high-pass, resonance with moving cutoffs, velocity to level, pulse widths
// and sync, noise, a quiet master.
const std::vector<VoiceSetup>& setups() {
    // Built once and returned by reference, so both sets of voices start from the same data.
    static const std::vector<VoiceSetup> s = {
        {48, 100, {}},
        {55, 30, {{Bandpass, 1.0}, {Resonance, 0.8}, {FilterModSrc, 1.0}, {FilterModDepth, 0.9}}},
        {60, 127, {{FilterMode, 1.0}, {Vco2Mix, 1.0}, {Vco2Sync, 1.0}, {Vco1Mod, 0.2}, {VelAmp, 0.9}}},
        {67, 64, {{Resonance, 1.0}, {Cutoff, 0.3}, {Env2Attack, 0.3}, {FilterModDepth, 0.2}, {Master, 0.2}}},
        {72, 90, {{Bandpass, 1.0}, {Vco3Mix, 0.7}, {Vco1Mix, 0.8}, {Portamento, 0.2}}},
    };
    return s;
}

// The controls go in before the note, so its attack and glide already start with them.
std::unique_ptr<MillieVoice> voiceFor(const VoiceSetup& setup) {
    auto voice = std::make_unique<MillieVoice>(kSampleRate);
    for (const auto& [slot, value] : setup.controls) voice->setControl(slot, value);
    voice->noteOn(setup.key, setup.velocity);
    return voice;
}

// Blocks of uneven lengths, partial decimator chunks among them, with a
// release and a new note between blocks.
constexpr std::array<int, 6> kBlocks = {128, 100, 37, 128, 64, 300};

TEST(MillieVoiceLanes, VoicesSideBySideSoundAsEachRenderedAloneToTheBit) {
    // Two, three and five voices: whole pairs and a pair with a lane alone.
    for (const std::size_t count : {std::size_t{2}, std::size_t{3}, setups().size()}) {
        SCOPED_TRACE(count);
        // These two own the voices; the list handed to the lanes only borrows pointers to the
        // first set.
        std::vector<std::unique_ptr<MillieVoice>> together, alone;
        std::vector<MillieVoice*> voices;
        for (std::size_t j = 0; j < count; ++j) {
            together.push_back(voiceFor(setups()[j]));
            alone.push_back(voiceFor(setups()[j]));
            voices.push_back(together.back().get());
        }
        std::vector<float> peaks(count, 0.0f);
        // One object serves all blocks, so anything it kept from one call to the next would show
        // up in the comparison.
        MillieVoiceLanes lanes;
        for (std::size_t b = 0; b < kBlocks.size(); ++b) {
            const int frames = kBlocks[b];
            // After three blocks voice 0 is released, and voice 1 gets 55 + 7 = 62 while 55 is
            // still held. Both sets get the same events at the same frame.
            if (b == 3) {
                for (auto* set : {&together, &alone}) {
                    (*set)[0]->noteOff(setups()[0].key);
                    (*set)[1]->noteOn(setups()[1].key + 7, 110);
                }
            }
            std::vector<std::vector<float>> sideBySide(count, std::vector<float>(static_cast<std::size_t>(frames)));
            std::vector<float*> outputs;
            for (auto& out : sideBySide) outputs.push_back(out.data());
            lanes.render(voices, outputs, frames);

            std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
            for (std::size_t j = 0; j < count; ++j) {
                alone[j]->render(left.data(), right.data(), frames);
                ASSERT_EQ(sideBySide[j], left) << "voice " << j << ", block " << b;
                // The output is rounded to floats; the filters' state shows a
                // difference of one double rounding too.
                ASSERT_EQ(std::memcmp(&together[j]->filterState(), &alone[j]->filterState(), sizeof(MillieVoiceTail)),
                          0)
                    << "voice " << j << ", block " << b;
                // Collected over all blocks, because two silent voices would also compare equal.
                peaks[j] = std::max(peaks[j], signal::peak(left));
            }
        }
        for (std::size_t j = 0; j < count; ++j) EXPECT_GT(peaks[j], 1e-3f) << "voice " << j << " sounds";
    }
}

TEST(MillieVoiceLanes, PolyEngineSumsItsVoicesAsEachRenderedAlone) {
    Millie engine;
    engine.prepare(kSampleRate, wa::kQuantumFrames);
    engine.queueParam("poly_mode", 1.0);
    engine.queueParam("poly_voices", 1.0);
    engine.queueParam("vcf_res", 0.7);
    std::vector<float> left(wa::kQuantumFrames), right(wa::kQuantumFrames);
    // Lets the queued parameters reach the voices before their controls are copied below.
    engine.process(left.data(), right.data(), wa::kQuantumFrames);

    constexpr std::array<int, 5> kKeys = {48, 52, 55, 59, 62};
    std::vector<std::unique_ptr<MillieVoice>> alone;
    for (std::size_t j = 0; j < kKeys.size(); ++j) {
        auto voice = std::make_unique<MillieVoice>(kSampleRate);
        for (int slot = 0; slot < kMillieVoiceSlotCount; ++slot) {
            // Copying every slot from the engine's own voice spares the test from repeating how
            // parameters become controls.
            voice->setControl(slot, engine.voice(static_cast<int>(j))->control(slot));
        }
        // Velocities 40, 60, 80, 100 and 120, so swapped voices would show in the sum.
        const int velocity = 40 + 20 * static_cast<int>(j);
        // Five keys fit the pool of eight, so no note is stolen.
        engine.noteOn(kKeys[j], velocity);
        voice->noteOn(kKeys[j], velocity);
        alone.push_back(std::move(voice));
    }

    std::vector<float> voiceLeft(wa::kQuantumFrames), voiceRight(wa::kQuantumFrames);
    for (int block = 0; block < 20; ++block) {
        engine.process(left.data(), right.data(), wa::kQuantumFrames);
        std::vector<float> sum(wa::kQuantumFrames, 0.0f);
        for (auto& voice : alone) {
            voice->render(voiceLeft.data(), voiceRight.data(), wa::kQuantumFrames);
            // Float addition depends on its order, so an exact match needs the voices added from 0
            // in the order their notes began.
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += voiceLeft[i];
        }
        ASSERT_EQ(left, sum) << "block " << block;
        // Both channels are held to the same sum: poly voices are neither panned nor scaled.
        ASSERT_EQ(right, sum) << "block " << block;
    }
}

}  // namespace
}  // namespace lr8::synths
