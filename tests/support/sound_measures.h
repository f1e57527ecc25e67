#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

#include "support/sound_audition.h"
#include "wa/vector/real_fft.h"

// What a listener compares two auditions by (test::auditionSound at
// kAuditionRate): their colour, their level over time, and the faults heard at
// once (an offset, a tail that stops dead).
namespace lr8::test {

inline constexpr std::size_t kPrintBands = 40;

struct SoundPrint {
    // Power of the held note in kPrintBands bands of equal width in octaves
    // from 40 Hz to 16 kHz, dB against the loudest band (at most 60 dB down).
    std::array<double, kPrintBands> spectrumDb{};
    // Level in kPrintBands equal windows over the whole audition, dBFS (at
    // most 60 dB below the loudest window).
    std::array<double, kPrintBands> envelopeDb{};
    double centroidHz = 0.0;  // of the held note's power spectrum
    double dc = 0.0;          // mean of the whole audition, both channels
    // The level of the last 10 ms before the sound stops at exact silence,
    // dBFS; -200 when it never does before the audition ends.
    double stopDb = -200.0;
    std::uint64_t samplesHash = 0;  // equal for auditions equal sample for sample
};

namespace measures_detail {

inline constexpr double kLowestBandHz = 40.0;
inline constexpr double kHighestBandHz = 16000.0;
inline constexpr double kFloorDb = 60.0;
inline constexpr unsigned kFftSize = 4096;

inline double powerDb(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

// Averaged power spectrum (Hann windows, half overlapping) of the mono sum of
// out[from .. to), bins 0 .. N/2.
inline std::vector<double> powerSpectrum(const Stereo& out, std::size_t from, std::size_t to) {
    wa::RealFft fft(kFftSize);
    std::vector<double> power(kFftSize / 2 + 1, 0.0);
    std::vector<float> frame(kFftSize);
    for (std::size_t start = from; start + kFftSize <= to; start += kFftSize / 2) {
        for (unsigned i = 0; i < kFftSize; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFftSize);
            frame[i] = static_cast<float>(hann * 0.5 * (out.left[start + i] + out.right[start + i]));
        }
        fft.forward(frame.data());
        power[0] += double(fft.realData()[0]) * fft.realData()[0];
        power[kFftSize / 2] += double(fft.imagData()[0]) * fft.imagData()[0];
        for (unsigned k = 1; k < kFftSize / 2; ++k) {
            power[k] += double(fft.realData()[k]) * fft.realData()[k] + double(fft.imagData()[k]) * fft.imagData()[k];
        }
    }
    return power;
}

template <std::size_t N>
void floorBelowLoudest(std::array<double, N>& db) {
    const double loudest = *std::max_element(db.begin(), db.end());
    for (double& v : db) v = std::max(v, loudest - kFloorDb);
}

}  // namespace measures_detail

inline SoundPrint soundPrint(const Stereo& out, double heldSeconds) {
    using namespace measures_detail;
    SoundPrint print;
    const std::size_t frames = out.left.size();
    const auto held = static_cast<std::size_t>(heldSeconds * kAuditionRate);

    const std::vector<double> power = powerSpectrum(out, static_cast<std::size_t>(0.05 * kAuditionRate), held);
    const double binHz = kAuditionRate / kFftSize;
    std::array<double, kPrintBands> bands{};
    double weighted = 0.0, total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = k * binHz;
        weighted += hz * power[k];
        total += power[k];
        const double octaves = std::log2(hz / kLowestBandHz) / std::log2(kHighestBandHz / kLowestBandHz);
        if (octaves >= 0.0 && octaves < 1.0) bands[static_cast<std::size_t>(octaves * kPrintBands)] += power[k];
    }
    print.centroidHz = total > 0.0 ? weighted / total : 0.0;
    for (std::size_t b = 0; b < kPrintBands; ++b) print.spectrumDb[b] = powerDb(bands[b]);
    floorBelowLoudest(print.spectrumDb);

    const std::size_t window = frames / kPrintBands;
    for (std::size_t w = 0; w < kPrintBands; ++w) print.envelopeDb[w] = stereoRmsDb(out, w * window, (w + 1) * window);
    floorBelowLoudest(print.envelopeDb);

    double sum = 0.0;
    for (std::size_t i = 0; i < frames; ++i) sum += out.left[i] + out.right[i];
    print.dc = frames > 0 ? sum / (2.0 * frames) : 0.0;

    std::size_t end = frames;
    while (end > 0 && out.left[end - 1] == 0.0f && out.right[end - 1] == 0.0f) --end;
    const auto tenMs = static_cast<std::size_t>(0.01 * kAuditionRate);
    if (end > 0 && end + tenMs <= frames) print.stopDb = stereoRmsDb(out, end > tenMs ? end - tenMs : 0, end);

    std::uint64_t h = 1469598103934665603ull;
    for (const std::vector<float>* channel : {&out.left, &out.right}) {
        for (float s : *channel) {
            std::uint32_t bits;
            std::memcpy(&bits, &s, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    print.samplesHash = h;
    return print;
}

// RMS of the difference of two curves in dB.
template <std::size_t N>
double rmsDifferenceDb(const std::array<double, N>& a, const std::array<double, N>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < N; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / N);
}

// Two auditions a listener takes for one sound: their spectra and their level
// envelopes both differ by less than `withinDb` RMS.
inline bool soundAlike(const SoundPrint& a, const SoundPrint& b, double withinDb) {
    return rmsDifferenceDb(a.spectrumDb, b.spectrumDb) < withinDb &&
           rmsDifferenceDb(a.envelopeDb, b.envelopeDb) < withinDb;
}

// For each print the first print it is heard as one sound with, directly or
// through a chain of alike prints; the number of distinct sounds is the
// number of prints that are their own.
inline std::vector<std::size_t> alikeGroups(const std::vector<SoundPrint>& prints, double withinDb) {
    std::vector<std::size_t> parent(prints.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < prints.size(); ++i) {
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            if (soundAlike(prints[i], prints[j], withinDb)) {
                const std::size_t a = root(i), b = root(j);
                parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    for (std::size_t i = 0; i < prints.size(); ++i) parent[i] = root(i);
    return parent;
}

}  // namespace lr8::test
