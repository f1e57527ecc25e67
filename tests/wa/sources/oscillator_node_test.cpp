#include "wa/sources/oscillator_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "support/signal_checks.h"
#include "support/vector_paths.h"
#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"
#include "wa/sources/periodic_wave_cache.h"
#include "wa/sources/periodic_wave_interpolation.h"
#include "wa/processor_node.h"
#include "wa/vector/wide_vectors.h"

namespace lr8::wa {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One oscillator straight into the destination, started at 0.
struct OscillatorGraph {
    explicit OscillatorGraph(OscillatorType type, float frequency, double sampleRate = 48000.0) : graph(sampleRate) {
        osc = graph.createNode<OscillatorNode>(type);
        osc->frequency.setValue(frequency);
        graph.connect(osc, &graph.destination());
    }
    std::vector<float> render(int frames) {
        std::vector<float> out = renderQuanta(graph, (frames + kQuantumFrames - 1) / kQuantumFrames).left;
        out.resize(frames);
        return out;
    }
    AudioGraph graph;
    OscillatorNode* osc;
};

// Level of the component at a whole number of hertz in a one-second signal.
double levelAt(const std::vector<float>& x, int hertz) {
    std::complex<double> sum = 0.0;
    const double w = kTwoPi * hertz / static_cast<double>(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) sum += static_cast<double>(x[n]) * std::polar(1.0, -w * n);
    return 2.0 * std::abs(sum) / static_cast<double>(x.size());
}

// The strongest non-harmonic component of a one-second signal whose
// fundamental is 1 kHz, in dB below the fundamental (aliases of a 1 kHz
// wave at 44.1 kHz land on multiples of 100 Hz).
double aliasLevelDb(const std::vector<float>& x) {
    double worst = 0.0;
    for (int hertz = 100; hertz < 22050; hertz += 100) {
        if (hertz % 1000 != 0) worst = std::max(worst, levelAt(x, hertz));
    }
    return 20.0 * std::log10(worst / levelAt(x, 1000));
}

TEST(OscillatorNode, FourHundredFortyHertzReadsLinearly) {
    OscillatorGraph g(OscillatorType::Sine, 440.0f);
    const PeriodicWave& wave = g.osc->wave();
    EXPECT_EQ(wave.size(), 4096);
    EXPECT_EQ(wave.numberOfRanges(), 36);
    EXPECT_EQ(wave.lowestFundamental(), 11.71875f);
    const float increment = 440.0f * wave.rateScale();
    EXPECT_NEAR(increment, 37.5467, 1e-3);
    EXPECT_EQ(interpolationFor(increment), WaveInterpolation::Linear);
    const PeriodicWave::WaveData data = wave.waveDataForFrequency(440.0f);
    const float pitchRange = 1.0f + 3.0f * std::log2(440.0f / 11.71875f);
    EXPECT_EQ(data.higher, wave.table(static_cast<int>(pitchRange)));
    EXPECT_NEAR(data.factor, pitchRange - std::floor(pitchRange), 1e-5);
}

TEST(OscillatorNode, EveryInterpolationPathPlaysACleanSine) {
    struct Case {
        float frequency;
        WaveInterpolation path;
    };
    // Phase steps of about 37.5, 0.17 and 0.085 table samples per frame.
    const Case kCases[] = {{440.0f, WaveInterpolation::Linear},
                           {2.0f, WaveInterpolation::ThreePoint},
                           {1.0f, WaveInterpolation::FivePoint}};
    EXPECT_EQ(interpolationFor(0.3f), WaveInterpolation::Linear);
    EXPECT_EQ(interpolationFor(0.29f), WaveInterpolation::ThreePoint);
    EXPECT_EQ(interpolationFor(0.16f), WaveInterpolation::ThreePoint);
    EXPECT_EQ(interpolationFor(0.159f), WaveInterpolation::FivePoint);
    for (const Case& c : kCases) {
        OscillatorGraph g(OscillatorType::Sine, c.frequency);
        EXPECT_EQ(interpolationFor(c.frequency * g.osc->wave().rateScale()), c.path) << c.frequency;
        g.osc->start(0.0);
        // From a quarter period on, where the phase steps cross table samples.
        const int from = static_cast<int>(48000.0f / c.frequency / 4.0f);
        std::vector<float> out;
        for (int q = 0; q < from / kQuantumFrames + 16; ++q) {
            const std::vector<float> quantum = renderQuanta(g.graph, 1).left;
            out.insert(out.end(), quantum.begin(), quantum.end());
        }
        for (std::size_t n = static_cast<std::size_t>(from); n < out.size(); ++n) {
            ASSERT_NEAR(out[n], std::sin(kTwoPi * c.frequency * n / 48000.0), 1e-5)
                << c.frequency << " Hz, frame " << n;
        }
    }
}

// The wave read at phase x through the Lagrange polynomial over `points`
// neighbouring table samples (2: i, i + 1; 3: i - 1 .. i + 1; 5: i - 2 ..
// i + 2), cross-faded between the two tables as the oscillator does.
double lagrangeSample(const PeriodicWave::WaveData& data, int size, double x, int points) {
    const int i = static_cast<int>(x);
    // The two-point read takes its fraction from x rounded to float.
    const double t = points == 2 ? static_cast<double>(static_cast<float>(x) - static_cast<float>(i)) : x - i;
    const int first = points == 2 ? 0 : -(points / 2);
    double higher = 0.0, lower = 0.0;
    for (int j = first; j < first + points; ++j) {
        double weight = 1.0;
        for (int m = first; m < first + points; ++m) {
            if (m != j) weight *= (t - m) / (j - m);
        }
        const int index = (i + j + size) % size;
        higher += weight * data.higher[index];
        lower += weight * data.lower[index];
    }
    return (1.0 - data.factor) * higher + data.factor * lower;
}

TEST(OscillatorNode, EachPhaseStepReadsWithItsInterpolation) {
    struct Case {
        float frequency;
        int points;
    };
    // Phase steps of about 37.5 (440 Hz), 0.43, 0.17 and 0.085 table samples
    // per frame; the low ones read the richest, sharpest table, where the
    // interpolations differ most.
    const Case kCases[] = {{440.0f, 2}, {5.0f, 2}, {2.0f, 3}, {1.0f, 5}};
    for (const Case& c : kCases) {
        OscillatorGraph g(OscillatorType::Sawtooth, c.frequency);
        g.osc->start(0.0);
        // Past the sawtooth's jump at half a period.
        const int frames = std::max(32 * kQuantumFrames, static_cast<int>(0.6f * 48000.0f / c.frequency));
        const std::vector<float> out = g.render(frames);
        const PeriodicWave& wave = g.osc->wave();
        const PeriodicWave::WaveData data = wave.waveDataForFrequency(c.frequency);
        const float increment = c.frequency * wave.rateScale();
        double worstOther = 0.0;
        double x = 0.0;
        for (int n = 0; n < frames; ++n) {
            ASSERT_NEAR(out[n], lagrangeSample(data, wave.size(), x, c.points), 1e-6)
                << c.frequency << " Hz, frame " << n;
            for (int other : {2, 3, 5}) {
                if (other == c.points) continue;
                worstOther = std::max(worstOther, std::fabs(out[n] - lagrangeSample(data, wave.size(), x, other)));
            }
            x = std::fmod(x + increment, wave.size());
        }
        // The check tells the interpolations apart.
        EXPECT_GT(worstOther, 1e-4) << c.frequency << " Hz";
    }
}

// A steady oscillator's phase is the running sum of one step, wrapped once
// per table length; its samples must equal reads at exactly those phases,
// bit for bit, however the phases are computed and with the wide reads as
// with the baseline ones.
using OscillatorNodeVectors = lr8::test::VectorPaths;
LR8_ON_BOTH_VECTOR_PATHS(OscillatorNodeVectors);

TEST_P(OscillatorNodeVectors, SteadyFrequencyReadsAtTheRunningSumOfItsStep) {
    // Linear reads at Nyquist (a step of half the table), across the table's
    // wrap, and at metal partials; three- and five-point reads at low notes.
    // A start three frames into the first quantum leaves a count of frames
    // that is no multiple of the wide reads' eight.
    const float kFrequencies[] = {24000.0f, 23999.0f, 1200.3f, 205.3f, 540.5f, 2.0f, 1.0f};
    for (float frequency : kFrequencies) {
        constexpr int kStartFrame = 3;
        OscillatorGraph g(OscillatorType::Square, frequency);
        g.osc->start(kStartFrame / 48000.0);
        const int frames = 300 * kQuantumFrames;
        const std::vector<float> out = g.render(frames);
        const PeriodicWave& wave = g.osc->wave();
        const PeriodicWave::WaveData data = wave.waveDataForFrequency(frequency);
        const double increment = frequency * wave.rateScale();
        const int mask = wave.size() - 1;
        for (int n = 0; n < kStartFrame; ++n) ASSERT_EQ(out[n], 0.0f);
        double x = 0.0;
        for (int n = kStartFrame; n < frames; ++n) {
            float expected = 0.0f;
            switch (interpolationFor(static_cast<float>(increment))) {
                case WaveInterpolation::Linear: expected = waveSample<WaveInterpolation::Linear>(data, mask, x); break;
                case WaveInterpolation::ThreePoint:
                    expected = waveSample<WaveInterpolation::ThreePoint>(data, mask, x);
                    break;
                case WaveInterpolation::FivePoint:
                    expected = waveSample<WaveInterpolation::FivePoint>(data, mask, x);
                    break;
            }
            ASSERT_EQ(out[n], expected) << frequency << " Hz, frame " << n;
            x += increment;
            if (x >= wave.size()) x -= wave.size();
        }
    }
}

// A frequency that moves every frame (here an input on the frequency: an
// exponential glide from 3 Hz to beyond Nyquist) reads each frame from the
// tables of its own step at the running sum of the steps: within a millionth
// of frame-by-frame reads (the glide takes its logarithms several frames at
// a time), and the same samples with the wide reads as with the baseline ones.
TEST(OscillatorNode, GlideReadsEachFrameFromTheTablesOfItsStep) {
    constexpr int kQuanta = 160;
    const auto frequencyAt = [](int frame) { return static_cast<float>(3.0 * std::exp2(frame / 1500.0)); };
    const auto render = [&](bool baseline) {
        forceBaselineVectors(baseline);
        OscillatorGraph g(OscillatorType::Sawtooth, 0.0f);
        int frame = 0;
        auto* glide = g.graph.createNode<ProcessorNode>(1, [&frame, &frequencyAt](float* const* channels, int) {
            for (int j = 0; j < kQuantumFrames; ++j) channels[0][j] = frequencyAt(frame++);
        });
        g.graph.connectParam(glide, &g.osc->frequency);
        g.osc->start(0.0);
        std::vector<float> out = g.render(kQuanta * kQuantumFrames);
        forceBaselineVectors(false);
        return std::make_pair(out, g.osc->wave().size());
    };
    const auto [wide, size] = render(false);
    const auto [baseline, unused] = render(true);
    ASSERT_EQ(wide, baseline);

    const auto wave = sharedPeriodicWave(48000.0f, OscillatorType::Sawtooth);
    double x = 0.0;
    int linearFrames = 0;
    for (int n = 0; n < kQuanta * kQuantumFrames; ++n) {
        const float step = std::fmin(frequencyAt(n), 24000.0f) * wave->rateScale();
        const PeriodicWave::WaveData data = wave->waveDataForIncrement(step);
        float expected = 0.0f;
        switch (interpolationFor(step)) {
            case WaveInterpolation::Linear:
                expected = waveSample<WaveInterpolation::Linear>(data, size - 1, x);
                ++linearFrames;
                break;
            case WaveInterpolation::ThreePoint:
                expected = waveSample<WaveInterpolation::ThreePoint>(data, size - 1, x);
                break;
            case WaveInterpolation::FivePoint:
                expected = waveSample<WaveInterpolation::FivePoint>(data, size - 1, x);
                break;
        }
        ASSERT_NEAR(wide[n], expected, 1e-6f) << "frame " << n << ", " << frequencyAt(n) << " Hz";
        x += step;
        if (x >= size) x -= size;
    }
    EXPECT_GT(linearFrames, kQuanta * kQuantumFrames / 2);
}

TEST(OscillatorNode, FrequencyAndDetuneAreExact) {
    struct Case {
        float frequency;
        float detune;
        double expected;
    };
    const Case kCases[] = {{1234.5f, 0.0f, 1234.5}, {440.0f, 1200.0f, 880.0}, {440.0f, -700.0f, 293.6648}};
    for (const Case& c : kCases) {
        OscillatorGraph g(OscillatorType::Sine, c.frequency);
        g.osc->detune.setValue(c.detune);
        g.osc->start(0.0);
        const std::vector<float> out = g.render(48000);
        EXPECT_NEAR(lr8::test::signal::crossingFrequency(out, 48000.0), c.expected, 0.1)
            << c.frequency << " Hz " << c.detune;
    }
}

TEST(OscillatorNode, SawtoothIsBandLimited) {
    constexpr double kRate = 44100.0;
    OscillatorGraph g(OscillatorType::Sawtooth, 1000.0f, kRate);
    g.osc->start(0.0);
    const std::vector<float> bandLimited = g.render(44100);
    lr8::test::writeWavMono("oscillator_saw_1k.wav", bandLimited, static_cast<int>(kRate));

    std::vector<float> naive(44100);
    for (std::size_t n = 0; n < naive.size(); ++n) {
        const double phase = n * 1000.0 / kRate;
        naive[n] = static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0);
    }
    EXPECT_LT(aliasLevelDb(bandLimited), -50.0);
    EXPECT_GT(aliasLevelDb(naive), -50.0);
}

TEST(OscillatorNode, StartInsideAQuantumBeginsAtTheFractionalPhase) {
    OscillatorGraph g(OscillatorType::Sine, 440.0f);
    g.osc->start(421.25 / 48000.0);
    const std::vector<float> out = g.render(1024);
    for (int n = 0; n < 422; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    // The exact start lies 0.75 frames before frame 422.
    for (int n = 422; n < 1024; ++n) {
        ASSERT_NEAR(out[n], std::sin(kTwoPi * 440.0 * (n - 421.25) / 48000.0), 1e-5) << n;
    }
}

TEST(OscillatorNode, StopSilencesTheRestForGood) {
    OscillatorGraph g(OscillatorType::Square, 440.0f);
    EXPECT_TRUE(g.osc->propagatesSilence());
    g.osc->start(0.0);
    EXPECT_FALSE(g.osc->propagatesSilence());
    g.osc->stop(1000.0 / 48000.0);
    const std::vector<float> out = g.render(2048);
    EXPECT_NE(out[999], 0.0f);
    for (int n = 1000; n < 2048; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    EXPECT_EQ(g.osc->playbackState(), kFinished);
    EXPECT_TRUE(g.osc->propagatesSilence());
    EXPECT_TRUE(g.osc->output(0).bus().isSilent());
}

TEST(OscillatorNode, NegativeFrequencyPlaysBackwards) {
    for (OscillatorType type : {OscillatorType::Sine, OscillatorType::Sawtooth, OscillatorType::Triangle}) {
        OscillatorGraph forwards(type, 330.0f);
        OscillatorGraph backwards(type, -330.0f);
        forwards.osc->start(0.0);
        backwards.osc->start(0.0);
        const std::vector<float> a = forwards.render(4096);
        const std::vector<float> b = backwards.render(4096);
        // These waves are odd: played backwards from phase 0 they are negated.
        for (int n = 0; n < 4096; ++n)
            ASSERT_NEAR(b[n], -a[n], 1e-5) << "type " << static_cast<int>(type) << " frame " << n;
    }
}

// The parameters refuse NaN, but a frequency of 0 times the infinite factor
// of a huge detune still makes a NaN phase step, and a huge detune alone an
// infinite one.
TEST(OscillatorNode, NaNFrequencyPlaysAtNyquist) {
    constexpr float kHugeDetune = 153600.0f;
    for (OscillatorType type : {OscillatorType::Sine, OscillatorType::Square}) {
        OscillatorGraph nyquist(type, 24000.0f);
        OscillatorGraph nanFrequency(type, 0.0f);
        nanFrequency.osc->detune.setValue(kHugeDetune);
        OscillatorGraph nanDetune(type, 440.0f);
        nanDetune.osc->detune.setValue(kHugeDetune);
        // The per-frame path, taken when a parameter has a connected input:
        // a NaN step with a modulated detune, and a detune whose factor
        // overflows the float range on a modulated frequency.
        OscillatorGraph nanFrequencyARate(type, 0.0f);
        nanFrequencyARate.osc->detune.setValue(kHugeDetune);
        OscillatorGraph hugeDetuneARate(type, 440.0f);
        hugeDetuneARate.osc->detune.setValue(kHugeDetune);
        for (OscillatorGraph* g : {&nanFrequencyARate, &hugeDetuneARate}) {
            auto* zero = g->graph.createNode<ProcessorNode>(1, [](float* const*, int) {});
            g->graph.connectParam(zero, g == &nanFrequencyARate ? &g->osc->detune : &g->osc->frequency);
        }
        for (OscillatorGraph* g : {&nyquist, &nanFrequency, &nanDetune, &nanFrequencyARate, &hugeDetuneARate}) {
            g->osc->start(0.0);
        }
        const std::vector<float> expected = nyquist.render(4 * kQuantumFrames);
        const std::vector<float> byFrequency = nanFrequency.render(4 * kQuantumFrames);
        const std::vector<float> byDetune = nanDetune.render(4 * kQuantumFrames);
        const std::vector<float> byFrequencyARate = nanFrequencyARate.render(4 * kQuantumFrames);
        const std::vector<float> byDetuneARate = hugeDetuneARate.render(4 * kQuantumFrames);
        for (int n = 0; n < 4 * kQuantumFrames; ++n) {
            ASSERT_TRUE(std::isfinite(expected[n])) << "type " << static_cast<int>(type) << " frame " << n;
            ASSERT_EQ(byFrequency[n], expected[n]) << "type " << static_cast<int>(type) << " frame " << n;
            ASSERT_EQ(byDetune[n], expected[n]) << "type " << static_cast<int>(type) << " frame " << n;
            ASSERT_EQ(byFrequencyARate[n], expected[n]) << "type " << static_cast<int>(type) << " frame " << n;
            ASSERT_EQ(byDetuneARate[n], expected[n]) << "type " << static_cast<int>(type) << " frame " << n;
        }
    }
}

TEST(OscillatorNode, ARateFollowsAFrequencyStepWithinAQuantum) {
    OscillatorGraph g(OscillatorType::Sine, 440.0f);
    g.osc->frequency.setValueAtTime(880.0f, 64.0 / 48000.0);
    g.osc->start(0.0);
    const std::vector<float> out = g.render(4 * kQuantumFrames);
    double phase = 0.0;
    for (int n = 0; n < 4 * kQuantumFrames; ++n) {
        ASSERT_NEAR(out[n], std::sin(kTwoPi * phase), 1e-5) << n;
        phase += (n < 64 ? 440.0 : 880.0) / 48000.0;
    }
}

TEST(OscillatorNode, ModulatedByZeroMatchesThePlainOscillator) {
    // A connected input makes detune sample-accurate: the a-rate path.
    OscillatorGraph plain(OscillatorType::Sawtooth, 523.25f);
    OscillatorGraph modulated(OscillatorType::Sawtooth, 523.25f);
    auto* zero = modulated.graph.createNode<ProcessorNode>(1, [](float* const*, int) {});
    modulated.graph.connectParam(zero, &modulated.osc->detune);
    plain.osc->start(0.0);
    modulated.osc->start(0.0);
    const std::vector<float> a = plain.render(8 * kQuantumFrames);
    const std::vector<float> b = modulated.render(8 * kQuantumFrames);
    for (int n = 0; n < 8 * kQuantumFrames; ++n) ASSERT_NEAR(b[n], a[n], 1e-5) << n;
}

}  // namespace
}  // namespace lr8::wa
