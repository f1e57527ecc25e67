#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "wa/sources/periodic_wave.h"

namespace lr8::wa {

// What a bank of oscillators at fixed frequencies reads: per partial its
// phase step and its two band-limited tables, and those two tables mixed by
// the partial's factor into one ahead of time, so that every frame reads one
// table instead of two (the same sound to within rounding, far below a
// float's last place of the full scale). Built on the control thread,
// immutable afterwards, and shared by every bank that plays the same partials.
class OscillatorBankTables {
public:
    struct Partial {
        float increment;  // table samples per frame
        double step;      // the same, as a start offset scales it
        // What an oscillator reads in the quantum its frequency was set in:
        // the choice by phase step, whose factor may differ in its last bits.
        PeriodicWave::WaveData tablesByIncrement;
        // The two tables the partial's frequency chooses, mixed into one:
        // both pointers at its part of mixedSamples_, factor 0.
        PeriodicWave::WaveData mixed;
    };

    // Frequencies in Hz, limited to +-Nyquist (NaN plays Nyquist).
    OscillatorBankTables(float sampleRate, OscillatorType type, const std::vector<float>& frequencies);
    OscillatorBankTables(const OscillatorBankTables&) = delete;
    OscillatorBankTables& operator=(const OscillatorBankTables&) = delete;

    // Whether these are the tables of (sampleRate, type, frequencies).
    bool plays(float sampleRate, OscillatorType type, const std::vector<float>& frequencies) const;

    const PeriodicWave& wave() const { return *wave_; }
    const std::vector<Partial>& partials() const { return partials_; }

private:
    std::shared_ptr<const PeriodicWave> wave_;
    std::vector<float> frequencies_;  // as asked for, before the limit
    std::vector<Partial> partials_;
    // Per partial the wave's table size plus the copy of the first sample.
    std::vector<float> mixedSamples_;
};

// The tables of the last few banks, handed out again to a bank that plays
// the same partials (a drum lane hit after hit). Control thread.
class OscillatorBankTableCache {
public:
    std::shared_ptr<const OscillatorBankTables> tablesFor(float sampleRate, OscillatorType type,
                                                          const std::vector<float>& frequencies);

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::shared_ptr<const OscillatorBankTables>> kept_;  // the most recently used last
};

}  // namespace lr8::wa
