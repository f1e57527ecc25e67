// Voices run side by side in vector lanes must each sound exactly as they
// would alone: every lane is compared bit for bit with the one-lane code.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/vector_paths.h"
#include "synths/brown/filters/brown_filter.h"
#include "synths/brown/filters/brown_lanes.h"
#include "synths/brown/brown_power.h"
#include "synths/brown/filters/brown_voice_filters.h"

namespace lr8::synths {
namespace {

std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

template <int kLanes>
void expectPowerLanesEqualOneLane() {
    // The series, the table, their border, the scale's end and what lies beyond.
    std::vector<double> xs = {0.0,
                              1e-300,
                              1e-3,
                              std::nextafter(1e-3, 0.0),
                              0.37,
                              1.0,
                              3.9,
                              1e10,
                              1e300,
                              std::ldexp(1.0, 999),
                              std::ldexp(1.0, 1000),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double x = 1e-9; x < 1e30; x *= 1.37) xs.push_back(x);
    // Every mix of kinds across the lanes: lane i takes xs[(n + i * 7) % size].
    for (std::size_t n = 0; n < xs.size(); ++n) {
        std::array<double, kLanes> in{};
        for (int i = 0; i < kLanes; ++i) in[static_cast<std::size_t>(i)] = xs[(n + 7 * i) % xs.size()];
        const BrownLanes<kLanes> out = brownInverseRootOfOnePlus(brown_lanes::load<BrownLanes<kLanes>>(in.data()));
        for (int i = 0; i < kLanes; ++i) {
            const double x = in[static_cast<std::size_t>(i)];
            SCOPED_TRACE(x);
            EXPECT_EQ(bitsOf(out[i]), bitsOf(brownInverseRootOfOnePlus(x)));
        }
    }
}

// Each lane's own input, coefficient and saturation level.
struct Lane {
    double amplitude;
    double g;
    double stageLevel;
};

template <int kLanes>
void expectFilterLanesEqualOneVoice() {
    const BrownPrefilterCoefficients coefficients = BrownPrefilterCoefficients::make(1.9e-4, 0.52);
    // Silence, a quiet and a loud voice, a ladder driven far into saturation.
    const std::array<Lane, 4> lanes = {{{0.0, 0.3, 2.8}, {0.01, 0.05, 2.8}, {0.8, 0.9, 1.1}, {40.0, 0.4, 0.2}}};
    constexpr double kFeedback = 3.7;  // near self-oscillation

    BrownPrefilter<kLanes> prefilter;
    BrownLadder<kLanes> ladder;
    std::array<BrownPrefilter<1>, kLanes> alonePrefilter{};
    std::array<BrownLadder<1>, kLanes> aloneLadder{};
    for (int n = 0; n < 2000; ++n) {
        std::array<double, kLanes> x{}, g{}, stage{}, feedback{};
        for (std::size_t i = 0; i < kLanes; ++i) {
            const Lane& l = lanes[i % lanes.size()];
            x[i] = l.amplitude * std::sin(0.01 * (i + 1) * n) + (n == 0 ? 1e-7 : 0.0);
            g[i] = l.g;
            stage[i] = 1.0 / l.stageLevel;
            feedback[i] = 1.0 / (0.1 * l.stageLevel);
        }
        const auto both = [&](const std::array<double, kLanes>& a) {
            return brown_lanes::load<BrownLanes<kLanes>>(a.data());
        };
        const auto out =
            ladder.process(prefilter.process(both(x), coefficients), both(g), kFeedback, both(stage), both(feedback));
        for (std::size_t i = 0; i < kLanes; ++i) {
            const double u = alonePrefilter[i].process(x[i], coefficients);
            const auto alone = aloneLadder[i].process(u, g[i], kFeedback, stage[i], feedback[i]);
            ASSERT_EQ(bitsOf(out.twoPole[static_cast<int>(i)]), bitsOf(alone.twoPole)) << "lane " << i << " at " << n;
            ASSERT_EQ(bitsOf(out.fourPole[static_cast<int>(i)]), bitsOf(alone.fourPole)) << "lane " << i << " at " << n;
        }
    }
}

// Voices run in fours and in pairs.
TEST(BrownLanes, PowerInEveryLaneEqualsTheOneLaneFunction) {
    expectPowerLanesEqualOneLane<2>();
    expectPowerLanesEqualOneLane<4>();
}

TEST(BrownLanes, FiltersInEveryLaneEqualTheirOneVoiceRun) {
    expectFilterLanesEqualOneVoice<2>();
    expectFilterLanesEqualOneVoice<4>();
}

// Every number of voices the core can hold (one alone, a pair, a padded group
// of four, a group with one or two left over), run block by block with the
// states handed back in between, against each voice's filters run alone: with
// groups of four in the wide (AVX2) kernel where the processor has it, and on
// the baseline lanes.
using BrownVoiceFilterLanes = test::VectorPaths;
LR8_ON_BOTH_VECTOR_PATHS(BrownVoiceFilterLanes);

TEST_P(BrownVoiceFilterLanes, MatchEachVoiceAloneForEveryVoiceCount) {
    BrownControls controls = brownResetControls();
    controls[brown_slot::VcfResonance] = 0.9;
    const BrownVoiceBlock block = BrownVoiceBlock::make(controls, 48000.0);
    constexpr int kBlocks = 6;
    constexpr int kBlock = 32;
    for (int count = 1; count <= BrownVoiceFilters::kMaxVoices; ++count) {
        SCOPED_TRACE(count);
        std::vector<BrownVoice> voices(static_cast<std::size_t>(count));
        std::vector<BrownVoice*> running;
        for (BrownVoice& v : voices) running.push_back(&v);
        std::vector<BrownPrefilter<1>> alonePrefilter(voices.size());
        std::vector<BrownLadder<1>> aloneLadder(voices.size());
        BrownVoiceFilters filters;
        for (int blockIndex = 0, n = 0; blockIndex < kBlocks; ++blockIndex) {
            filters.load(running);
            for (int i = 0; i < kBlock; ++i, ++n) {
                for (int v = 0; v < count; ++v) {
                    BrownFilterFeed& feed = filters.feed(v);
                    feed.mix = {0.3 * (v + 1) * std::sin(0.05 * (v + 1) * n), 0.3 * std::cos(0.07 * n)};
                    feed.click = {n == 0 ? 1e-7 : 0.0, 0.0};
                    feed.g = 0.05 + 0.1 * v;
                    feed.levels = BrownSaturationLevels::make(2.8 - 0.3 * v, 0.24);
                }
                filters.run(block);
                for (std::size_t v = 0; v < voices.size(); ++v) {
                    const BrownFilterFeed& feed = filters.feed(static_cast<int>(v));
                    BrownFilterOutput alone{};
                    for (std::size_t step = 0; step < 2; ++step) {
                        const double u =
                            (alonePrefilter[v].process(feed.mix[step], block.prefilter) * block.resonance.inputGain +
                             feed.click[step]) *
                            0.25;
                        alone = aloneLadder[v].process(u, feed.g, block.resonance.k, feed.levels.inverseStage,
                                                       feed.levels.inverseFeedback);
                    }
                    const BrownFilterOutput& out = filters.output(static_cast<int>(v));
                    ASSERT_EQ(bitsOf(out.twoPole), bitsOf(alone.twoPole)) << "voice " << v << " at " << n;
                    ASSERT_EQ(bitsOf(out.fourPole), bitsOf(alone.fourPole)) << "voice " << v << " at " << n;
                }
            }
            filters.store(running);
        }
    }
}

}  // namespace
}  // namespace lr8::synths
