#include "wa/sources/oscillator_bank_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "support/render_rate.h"
#include "support/vector_paths.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/gain_node.h"
#include "wa/graph_test_util.h"
#include "wa/sources/oscillator_node.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;
constexpr double kBankFrame = 1.0 / kSampleRate;
constexpr double kBankQuantum = kQuantumFrames * kBankFrame;

// One way of playing the partials: a bank, or one oscillator per partial,
// each created with its frequency, all into one gain (the input that sums
// them) and on to the destination.
struct PartialsGraph {
    PartialsGraph(bool asBank, OscillatorType type, const std::vector<float>& frequencies, int quantaBefore) {
        renderQuanta(graph, quantaBefore);
        sum = graph.createGain();
        if (asBank) {
            const auto tables = std::make_shared<const OscillatorBankTables>(kSampleRate, type, frequencies);
            sources.push_back(graph.createNode<OscillatorBankNode>(tables));
        } else {
            for (float f : frequencies) {
                OscillatorNode* o = graph.createNode<OscillatorNode>(type);
                o->frequency.setValue(f);
                sources.push_back(o);
            }
        }
        for (ScheduledSourceNode* s : sources) graph.connect(s, sum);
        graph.connect(sum, &graph.destination());
    }
    void forEachSource(const std::function<void(ScheduledSourceNode&)>& act) {
        for (ScheduledSourceNode* s : sources) act(*s);
    }

    AudioGraph graph{kSampleRate};
    GainNode* sum = nullptr;
    std::vector<ScheduledSourceNode*> sources;
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

float peakOf(const std::vector<float>& x) {
    float peak = 0.0f;
    for (float s : x) peak = std::fmax(peak, std::fabs(s));
    return peak;
}

// The largest difference between a and b (of one length).
float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float largest = 0.0f;
    for (std::size_t n = 0; n < a.size(); ++n) largest = std::fmax(largest, std::fabs(a[n] - b[n]));
    return largest;
}

const std::vector<float> kMetal = {266.89f, 395.72f, 679.51f, 702.65f, 1040.0f, 1157.52f, 1560.0f};

using OscillatorBankVectors = lr8::test::VectorPaths;
LR8_ON_BOTH_VECTOR_PATHS(OscillatorBankVectors);

// The bank plays its partials as separate oscillators summed by an input do,
// whatever the schedule and the phase steps (every interpolation, backwards,
// at and past Nyquist): at the same phases, so that only the rounding of the
// premixed tables tells them apart, far below -100 dB of the peak.
TEST_P(OscillatorBankVectors, SoundsAsSeparateOscillatorsSummed) {
    struct Case {
        const char* what;
        OscillatorType type;
        std::vector<float> frequencies;
        int quantaBefore;  // rendered before the sources are created
        double start;      // seconds after creation
        double stop;       // seconds after creation
        double choke;      // when > 0: seconds after creation, set one quantum before it
    };
    const std::vector<float> kSnareTone = {185.0f, 330.0f};
    const std::vector<float> kSlowAndBackwards = {1.0f, -2.5f, 3.0f, 900.0f, -5.0f};
    const std::vector<float> kAroundNyquist = {24000.0f, 30000.0f, -30000.0f, 23999.0f, 12000.0f};
    const Case kCases[] = {
        {"metal partials, start between frames of the creation quantum", OscillatorType::Square, kMetal, 3,
         37.4 * kBankFrame, 0.05, 0.0},
        {"metal partials, later start and stop between frames", OscillatorType::Square, kMetal, 1,
         3 * kBankQuantum + 10.6 * kBankFrame, 0.04 + 0.3 * kBankFrame, 0.0},
        {"start on a frame, stop within the start quantum", OscillatorType::Square, kMetal, 2, 2 * kBankQuantum,
         2 * kBankQuantum + 50.0 * kBankFrame, 0.0},
        {"start in the past", OscillatorType::Triangle, kSnareTone, 4, -1.0, 0.03, 0.0},
        {"a choke moves the stop before its first setting", OscillatorType::Square, kMetal, 1,
         kBankQuantum + 0.2 * kBankFrame, 0.5, 0.02 + 0.7 * kBankFrame},
        {"every interpolation, slow and backwards steps", OscillatorType::Sawtooth, kSlowAndBackwards, 0,
         0.25 * kBankFrame, 0.3, 0.0},
        {"at, past and below Nyquist", OscillatorType::Sine, kAroundNyquist, 2, 5 * kBankQuantum + 0.5 * kBankFrame,
         0.02, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PartialsGraph bank(true, c.type, c.frequencies, c.quantaBefore);
        PartialsGraph oscillators(false, c.type, c.frequencies, c.quantaBefore);
        const int quanta = static_cast<int>((c.stop + (c.start > 0.0 ? c.start : 0.0)) / kBankQuantum) + 3;
        std::vector<float> heard[2];
        for (PartialsGraph* g : {&bank, &oscillators}) {
            const double created = g->graph.currentTime();
            const int index = g == &bank ? 0 : 1;
            g->forEachSource([&](ScheduledSourceNode& s) {
                s.start(c.start >= 0.0 ? created + c.start : 0.0);
                s.stop(created + c.stop);
            });
            int rendered = 0;
            if (c.choke > 0.0) {
                rendered = static_cast<int>(c.choke / kBankQuantum) - 1;
                heard[index] = renderQuanta(g->graph, rendered).left;
                g->forEachSource([&](ScheduledSourceNode& s) { s.stop(created + c.choke); });
            }
            const std::vector<float> rest = renderQuanta(g->graph, quanta - rendered).left;
            heard[index].insert(heard[index].end(), rest.begin(), rest.end());
        }
        ASSERT_EQ(heard[0].size(), heard[1].size());
        const float peak = peakOf(heard[1]);
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(largestDifference(heard[0], heard[1]), 1e-6f * peak);
        EXPECT_EQ(heard[0].back(), 0.0f) << "stopped";
        EXPECT_TRUE(bank.sources.front()->isAsleep());
    }
}

// A frequency that is not a number plays Nyquist, so the phase never turns
// NaN; an unstarted bank is silent and sleeps.
TEST(OscillatorBank, NaNPlaysNyquistAndAnUnstartedBankSleeps) {
    PartialsGraph nan(true, OscillatorType::Square, {std::numeric_limits<float>::quiet_NaN(), 500.0f}, 0);
    PartialsGraph nyquist(true, OscillatorType::Square, {24000.0f, 500.0f}, 0);
    for (PartialsGraph* g : {&nan, &nyquist}) g->sources.front()->start(3.3 * kBankFrame);
    EXPECT_TRUE(sameBits(renderQuanta(nan.graph, 4).left, renderQuanta(nyquist.graph, 4).left));

    PartialsGraph idle(true, OscillatorType::Square, kMetal, 0);
    for (float s : renderQuanta(idle.graph, 2).left) ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(idle.sources.front()->isAsleep());
}

// A bank that plays the same partials again gets the same tables; the cache
// keeps the sixteen most recently used.
TEST(OscillatorBankTableCache, HandsOutTheSameTablesForTheSamePartials) {
    OscillatorBankTableCache cache;
    const auto metal = cache.tablesFor(48000.0f, OscillatorType::Square, kMetal);
    EXPECT_EQ(cache.tablesFor(48000.0f, OscillatorType::Square, kMetal), metal);
    EXPECT_NE(cache.tablesFor(48000.0f, OscillatorType::Triangle, kMetal), metal);
    EXPECT_NE(cache.tablesFor(44100.0f, OscillatorType::Square, kMetal), metal);
    EXPECT_NE(cache.tablesFor(48000.0f, OscillatorType::Square, {266.89f}), metal);
    // Fifteen other tables asked for since the metal ones were last used.
    for (int other = 0; other < 12; ++other) cache.tablesFor(48000.0f, OscillatorType::Sine, {100.0f + other});
    EXPECT_EQ(cache.tablesFor(48000.0f, OscillatorType::Square, kMetal), metal);
    for (int other = 0; other < 16; ++other) cache.tablesFor(48000.0f, OscillatorType::Sine, {200.0f + other});
    EXPECT_NE(cache.tablesFor(48000.0f, OscillatorType::Square, kMetal), metal);
}

}  // namespace
}  // namespace lr8::wa
