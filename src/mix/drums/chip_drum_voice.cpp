#include "mix/drums/chip_drum_voice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wa/fdlibm.h"

namespace lr8::mix {
namespace {

constexpr double kControlRate = 240.0;  // envelope and pitch steps per second
constexpr double kChipChokeSeconds = 0.005;
// Register clocks per sample are capped: far above any useful noise rate the
// noise is white anyway, and an absurd tone setting (the rate follows it
// unbounded, up to infinity) cannot stall the audio thread.
constexpr double kMaxNoiseClocks = 64.0;

// Preset rows by voice type (BD, SD, toms, RS, HC, CH, OH, CY, RD).
constexpr std::array<ChipVoicePreset, 9> kPresets = {{
    // length, drop, dropTime, noiseRate, shortNoise
    {0.28, 7.0, 0.035, 0.0, false},
    {0.2, 2.0, 0.03, 9000.0, false},
    {0.3, 2.2, 0.06, 0.0, false},
    {0.045, 1.0, 1.0, 0.0, false},
    {0.22, 1.0, 1.0, 7000.0, false},
    {0.045, 1.0, 1.0, 22000.0, true},
    {0.32, 1.0, 1.0, 22000.0, true},
    {1.1, 1.0, 1.0, 16000.0, false},
    {0.7, 1.0, 1.0, 26000.0, true},
}};
constexpr ChipVoicePreset kOtherPreset = {0.2, 1.0, 1.0, 0.0, false};

// 16-level triangle over 32 steps per cycle, -1 .. +1. A NaN phase (from a
// NaN or infinite pitch) gives silence rather than an undefined conversion.
double tri(double x) {
    if (std::isnan(x)) return 0.0;
    const int k = static_cast<int>(x * 32.0);
    int c = k & 31;
    if (k & 16) c = 31 - c;
    return c / 7.5 - 1.0;
}

double pulse(double phase, double width) { return phase < width ? 1.0 : -1.0; }

}  // namespace

ChipVoicePreset chipVoicePreset(int type) {
    return type >= 0 && type < static_cast<int>(kPresets.size()) ? kPresets[type] : kOtherPreset;
}

void ChipDrumVoice::reset() { *this = ChipDrumVoice(sampleRate_); }

void ChipDrumVoice::start(const ChipDrumHit& hit) {
    reset();
    active_ = true;
    type_ = hit.type;
    freq_ = hit.freq;
    tone_ = hit.tone;
    decay_ = hit.decay;
    amp_ = hit.amp;
    const ChipVoicePreset p = chipVoicePreset(type_);
    noiseRate_ = tone_ * p.noiseRate;
    shortNoise_ = p.shortNoise;
    control();
}

void ChipDrumVoice::control() {
    const ChipVoicePreset p = chipVoicePreset(type_);
    const double t = time_;
    const double len = std::max(decay_ * p.length, 0.01);
    pitch_ = (wa::fdlibm::exp(-t / std::max(p.dropTime, 0.001)) * (p.drop - 1.0) + 1.0) * freq_;
    double g = 1.0 - t / len;
    if (type_ == 4 && t < 0.03) g = 1.0 - std::fmod(t, 0.01) / 0.012;  // three claps
    if (type_ == 0 || type_ == 2) g = wa::fdlibm::pow(std::max(g, 0.0), 1.3);
    env_ = std::round(std::min(std::max(g, 0.0), 1.0) * 15.0) / 15.0;
    if (len < t) active_ = false;
    countdown_ += sampleRate_ / kControlRate;
}

void ChipDrumVoice::clockNoise() {
    const int tap = shortNoise_ ? 6 : 1;
    const int bit = ((lfsr_ >> tap) ^ lfsr_) & 1;
    lfsr_ = static_cast<std::uint16_t>((lfsr_ >> 1) | (bit << 14));
    noiseOut_ = (lfsr_ & 1) ? 1 : -1;
}

float ChipDrumVoice::sample() {
    if (countdown_ <= 0.0) {
        control();
        if (!active_) return 0.0f;
    }
    countdown_ -= 1.0;
    time_ += 1.0 / sampleRate_;

    if (noiseRate_ > 0.0) {
        noisePhase_ += noiseRate_ / sampleRate_;
        if (noisePhase_ >= 1.0) {
            const double clocks = std::floor(noisePhase_);
            noisePhase_ = std::isfinite(clocks) ? noisePhase_ - clocks : 0.0;
            for (double n = std::min(clocks, kMaxNoiseClocks); n > 0.0; n -= 1.0) clockNoise();
        }
    }

    const double noise = noiseOut_;
    const auto advancePhase = [&] {
        const double x = phase_ + pitch_ / sampleRate_;
        phase_ = x - std::floor(x);
        return phase_;
    };
    double s;
    switch (type_) {
        case 0: {
            const double tone = tri(advancePhase());
            s = time_ < 0.006 ? tone + 0.5 * noise : tone;  // click on the attack
            break;
        }
        case 1: {
            const double tone = tri(advancePhase());
            const double b = time_ < 0.05 ? (1.0 - time_ / 0.05) * tone : 0.0;
            s = 0.7 * noise + 0.6 * b;
            break;
        }
        case 2: s = tri(advancePhase()); break;
        case 3: s = pulse(advancePhase(), 0.25); break;
        case 8: s = 0.6 * noise + 0.3 * pulse(advancePhase(), 0.125); break;
        default: s = noise; break;
    }

    if (choking_) {
        fade_ -= 1.0 / (sampleRate_ * kChipChokeSeconds);
        if (fade_ <= 0.0) {
            active_ = false;
            return 0.0f;
        }
    }
    return static_cast<float>(s * env_ * fade_ * amp_);
}

}  // namespace lr8::mix
