/*
 * Checks wavetables for the oscillator shapes, fetched through sharedPeriodicWave: how table size
 * and number of ranges follow the sample rate, which partials a range's table holds, and how a
 * frequency or a table step picks two neighbouring tables and a blend factor. Ranges lie three to
 * the octave, and higher ranges hold fewer partials. The spectrum test reads tables back through
 * RealFft. The cache tests compare pointers, so they check sharing rather than equal contents.
 */
#include "wa/sources/periodic_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "wa/sources/periodic_wave_cache.h"
#include "wa/vector/real_fft.h"

namespace lr8::wa {
namespace {

// The expected range counts are three times log2 of the table size: 3 * 11 = 33 for 2048, 3 * 12 =
// 36 for 4096 and 3 * 14 = 42 for 16384.
TEST(PeriodicWave, TableGeometryFollowsTheSampleRate) {
    struct Case {
        float sampleRate;
        int size;
        int ranges;
    };
    constexpr Case kCases[] = {{22050.0f, 2048, 33}, {24000.0f, 2048, 33}, {44100.0f, 4096, 36},
                               {48000.0f, 4096, 36}, {88200.0f, 4096, 36}, {96000.0f, 16384, 42}};
    for (const Case& c : kCases) {
        const auto wave = sharedPeriodicWave(c.sampleRate, OscillatorType::Sine);
        EXPECT_EQ(wave->size(), c.size) << c.sampleRate;
        EXPECT_EQ(wave->numberOfRanges(), c.ranges) << c.sampleRate;
        EXPECT_FLOAT_EQ(wave->lowestFundamental(), c.sampleRate / static_cast<float>(c.size));
    }
    const auto wave = sharedPeriodicWave(48000.0f, OscillatorType::Sawtooth);
    // 48000 / 4096 has an exact float value, so this can be compared without a tolerance.
    EXPECT_EQ(wave->lowestFundamental(), 11.71875f);
    // Multiplying by this scale turns hertz into table samples per output frame: 440 Hz becomes
    // about 37.55.
    EXPECT_EQ(wave->rateScale(), 4096.0f / 48000.0f);
}

TEST(PeriodicWave, RichestTablePeaksAtOneAndTheSineIsASine) {
    for (OscillatorType type :
         {OscillatorType::Sine, OscillatorType::Square, OscillatorType::Sawtooth, OscillatorType::Triangle}) {
        const auto wave = sharedPeriodicWave(48000.0f, type);
        const float* table = wave->table(0);
        float peak = 0.0f;
        // The peak is taken from table 0 alone; the thinner tables share its scale and need not
        // reach 1 themselves.
        for (int i = 0; i < wave->size(); ++i) peak = std::max(peak, std::fabs(table[i]));
        EXPECT_FLOAT_EQ(peak, 1.0f) << "type " << static_cast<int>(type);
    }
    const auto sine = sharedPeriodicWave(48000.0f, OscillatorType::Sine);
    // A sine has only its fundamental, so dropping upper partials must leave the curve unchanged.
    // Range 33 is down to a single partial: 2048 / 2^(33/3) = 1.
    for (int range : {0, 20, 33}) {
        for (int i = 0; i < sine->size(); i += 97) {
            const double expected = std::sin(2.0 * std::numbers::pi * i / sine->size());
            ASSERT_NEAR(sine->table(range)[i], expected, 2e-6) << "range " << range << " sample " << i;
        }
    }
}

TEST(PeriodicWave, EachTableHoldsOnlyItsPartials) {
    const auto wave = sharedPeriodicWave(48000.0f, OscillatorType::Sawtooth);
    RealFft fft(static_cast<unsigned>(wave->size()));
    double richestUnit = 0.0;
    for (int range : {0, 5, 16, 30}) {
        const int partials = wave->partialsInRange(range);
        fft.forward(wave->table(range));
        // Partial n of the sawtooth has magnitude proportional to 1/n.
        const double unit = std::hypot(fft.realData()[1], fft.imagData()[1]);
        // Every table is scaled alike, so thinner tables are not louder.
        if (range == 0) richestUnit = unit;
        EXPECT_NEAR(unit / richestUnit, 1.0, 1e-5) << "range " << range;
        // Starts at 1 because bin 0 is packed: its real slot holds DC and its imaginary slot the
        // Nyquist term, so it has no magnitude of its own.
        for (int n = 1; n < wave->halfSize(); ++n) {
            const double magnitude = std::hypot(fft.realData()[n], fft.imagData()[n]);
            if (n <= partials) {
                ASSERT_NEAR(magnitude / unit, 1.0 / n, 1e-3) << "range " << range << " partial " << n;
            } else {
                // Bins above the range's limit must be empty apart from rounding noise, since a
                // leftover partial there would alias at the pitches this table serves.
                ASSERT_LT(magnitude / unit, 1e-5) << "range " << range << " partial " << n;
            }
        }
    }
    EXPECT_EQ(wave->partialsInRange(0), 2047);
    // Three ranges make an octave and halve the count, from about 2048 to 1024. Range 16 gives
    // 2048 / 2^(16/3), about 50.8, cut to 50.
    EXPECT_EQ(wave->partialsInRange(3), 1024);
    EXPECT_EQ(wave->partialsInRange(16), 50);
}

TEST(PeriodicWave, TableChoiceByFrequency) {
    const auto wave = sharedPeriodicWave(48000.0f, OscillatorType::Square);
    // Position on the scale of ranges: 440 / 11.71875 is about 37.55, its log2 about 5.23, and 1 +
    // 3 * 5.23 about 16.69. The whole part selects table 16 and the rest, 0.69, is the blend
    // towards table 17.
    const float range440 = 1.0f + 3.0f * std::log2(440.0f / 11.71875f);
    struct Case {
        float frequency;
        int higher;
        int lower;
        float factor;
    };
    // Positions are clamped to 0..35, the 36 tables of this rate. 24000 Hz has ratio 2048, so it
    // lands exactly on 1 + 3 * 11 = 34. At the top clamp both pointers name the last table and the
    // factor is 0.
    const Case kCases[] = {
        {440.0f, 16, 17, range440 - 16.0f},
        {-440.0f, 16, 17, range440 - 16.0f},  // chosen by |f|
        {11.71875f, 1, 2, 0.0f},
        {0.0f, 0, 1, 0.0f},  // ratio 0.5: below the first range
        {24000.0f, 34, 35, 0.0f},
        {1e9f, 35, 35, 0.0f},  // beyond the last range
    };
    for (const Case& c : kCases) {
        const PeriodicWave::WaveData data = wave->waveDataForFrequency(c.frequency);
        // Comparing addresses proves which table was picked, even where two tables hold nearly
        // equal samples.
        EXPECT_EQ(data.higher, wave->table(c.higher)) << c.frequency;
        EXPECT_EQ(data.lower, wave->table(c.lower)) << c.frequency;
        EXPECT_NEAR(data.factor, c.factor, 1e-5) << c.frequency;
    }
}

// A glide chooses tables for many steps at once with a logarithm of its own:
// the same pair of tables as one step at a time, or a neighbouring pair where
// the step lies on a range's edge (a factor of 1 there equals 0 on the next
// pair), and factors within two units in the last place of the range scale.
TEST(PeriodicWave, TablesForStepsAgreeWithTheChoiceStepByStep) {
    const auto wave = sharedPeriodicWave(48000.0f, OscillatorType::Sawtooth);
    std::vector<float> steps;
    // Each step is 3 * log2(1.0007), about 0.003 of a range, above the last, so the sweep crosses
    // the range edges closely. It begins below 1, where the choice is clamped to range 0.
    for (float step = 0.3f; step <= 0.5f * static_cast<float>(wave->size()); step *= 1.0007f) steps.push_back(step);
    // Half the table size per frame is the Nyquist pitch. It is added by hand because repeated
    // multiplication need not land on it.
    steps.push_back(0.5f * static_cast<float>(wave->size()));
    const int count = static_cast<int>(steps.size());
    std::vector<int> higher(count), lower(count);
    std::vector<float> factors(count);
    wave->tablesForSteps(steps.data(), count, higher.data(), lower.data(), factors.data());
    // Turns a table pointer into its offset in floats from the start of the table data, the unit
    // in which tablesForSteps returns higher and lower.
    const auto rangeAt = [&](const float* table) { return static_cast<float>(table - wave->tableData()); };
    for (int j = 0; j < count; ++j) {
        const PeriodicWave::WaveData data = wave->waveDataForIncrement(steps[j]);
        // Where each choice sits on the scale of ranges: higher range + factor.
        const float stride = rangeAt(wave->table(1));
        const float expected = rangeAt(data.higher) / stride + data.factor;
        const float chosen = static_cast<float>(higher[j]) / stride + factors[j];
        ASSERT_NEAR(chosen, expected, 4e-6f) << "step " << steps[j];
        // The lower table is the next range up, held at the last one, so it must match the batch's
        // own higher choice even when that differs from the single-step choice.
        ASSERT_EQ(lower[j], std::min(higher[j] / static_cast<int>(stride) + 1, wave->numberOfRanges() - 1) *
                                static_cast<int>(stride));
    }
}

TEST(PeriodicWaveCache, SharesOneWavePerRateAndType) {
    const auto a = sharedPeriodicWave(48000.0f, OscillatorType::Triangle);
    EXPECT_EQ(a, sharedPeriodicWave(48000.0f, OscillatorType::Triangle));
    EXPECT_NE(a, sharedPeriodicWave(48000.0f, OscillatorType::Square));
    EXPECT_NE(a, sharedPeriodicWave(44100.0f, OscillatorType::Triangle));
    EXPECT_EQ(a->type(), OscillatorType::Triangle);
    EXPECT_EQ(a->sampleRate(), 48000.0f);
}

TEST(PeriodicWaveCache, TwoThreadsAskingAtOnceGetTheSameWave) {
    // A rate no other test uses, so both threads race to build it.
    constexpr float kRate = 32000.0f;
    // Holds both threads until the second arrives, so that their lookups start as close together
    // as possible.
    std::barrier ready(2);
    std::shared_ptr<const PeriodicWave> first, second;
    std::thread t1([&] {
        ready.arrive_and_wait();
        first = sharedPeriodicWave(kRate, OscillatorType::Sawtooth);
    });
    std::thread t2([&] {
        ready.arrive_and_wait();
        second = sharedPeriodicWave(kRate, OscillatorType::Sawtooth);
    });
    t1.join();
    t2.join();
    // Two null pointers would compare equal, so this must hold before the comparison below means
    // anything.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace lr8::wa
