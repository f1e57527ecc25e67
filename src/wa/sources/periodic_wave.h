#pragma once

#include <vector>

namespace lr8::wa {

// The basic waveforms an oscillator can play.
enum class OscillatorType : int { Sine = 0, Square = 1, Sawtooth = 2, Triangle = 3 };

// Band-limited wave tables of one waveform at one sample rate: one table per
// third of an octave, each holding only the partials that stay below Nyquist
// for the frequencies it serves. Immutable once built, so oscillators on any
// thread share it.
class PeriodicWave {
public:
    // Builds every table (numberOfRanges inverse FFTs of size N): not for the
    // audio thread. Unknown types build silent tables.
    PeriodicWave(float sampleRate, OscillatorType type);

    // The two tables to read for a frequency and how much of the lower one
    // (fewer partials) to mix in.
    struct WaveData {
        const float* lower;
        const float* higher;
        float factor;
    };
    // Chosen by |frequency|; 0 Hz reads the richest tables.
    WaveData waveDataForFrequency(float frequency) const;
    // The same for a phase step in table samples per frame, without the
    // divisions that turn it back into a frequency (for per-frame choices;
    // the factor may differ from waveDataForFrequency's in its last bits).
    WaveData waveDataForIncrement(float increment) const;

    // The tables for phase steps that change from frame to frame: for each
    // step (positive), the offsets in tableData() of the two tables
    // waveDataForIncrement would choose and how much of the lower one to
    // mix in. The logarithm is a series of our own in double precision, four
    // steps at a time, so a factor may differ from waveDataForIncrement's in
    // its last bits; it is the same on every processor.
    void tablesForSteps(const float* steps, int count, int* higherOffsets, int* lowerOffsets, float* factors) const;
    // Every table, one after another, each stride() samples apart.
    const float* tableData() const { return tables_.data(); }

    float sampleRate() const { return sampleRate_; }
    OscillatorType type() const { return type_; }
    // Table length N: 2048 up to 24 kHz, 4096 up to 88.2 kHz, else 16384.
    int size() const { return size_; }
    // Partials of the richest table (N / 2).
    int halfSize() const { return size_ / 2; }
    // The frequency whose period is one table: (sampleRate / 2) / halfSize.
    float lowestFundamental() const { return lowestFundamental_; }
    // Table samples per second per hertz: N / sampleRate.
    float rateScale() const { return rateScale_; }
    int numberOfRanges() const { return numberOfRanges_; }
    // size() samples, followed by a copy of the first, so that a reader may
    // take a sample and its successor together without wrapping.
    const float* table(int range) const { return tables_.data() + static_cast<std::size_t>(range) * stride(); }
    // The highest partial number table `range` holds.
    int partialsInRange(int range) const;

    static constexpr float kCentsPerRange = 400.0f;

private:
    void buildTables();
    std::size_t stride() const { return static_cast<std::size_t>(size_) + 1; }
    // ratio: |frequency| / lowestFundamental(), 0.5 for 0 Hz.
    WaveData waveDataForRatio(float ratio) const;

    float sampleRate_;
    OscillatorType type_;
    int size_;
    float lowestFundamental_;
    float rateScale_;
    // 1 / (rateScale * lowestFundamental), which is 1 up to rounding.
    float ratioPerIncrement_;
    int numberOfRanges_;
    std::vector<float> tables_;
};

// The sine coefficient b(n) of partial n >= 1 of a waveform (the waves have no
// cosine terms and no constant term).
float sineCoefficient(OscillatorType type, int partial);

}  // namespace lr8::wa
