#pragma once

#include <cstdint>

#include "mix/drums/drum_hit_kind.h"

namespace lr8::mix {

// A message to a chip drum processor: a hit, or a choke of its voice.
struct ChipDrumHit {
    DrumHitKind kind = DrumHitKind::Hit;
    double time = 0.0;      // seconds on the graph clock
    std::uint8_t type = 0;  // voice type 0..8
    double freq = 0.0;      // Hz
    double tone = 1.0;      // factor on the preset's noise rate
    double decay = 1.0;     // factor on the preset's length
    double amp = 0.0;
};

// How a voice type sounds: its length, pitch drop and noise clock.
struct ChipVoicePreset {
    double length;     // s
    double drop;       // pitch multiplier at the hit
    double dropTime;   // s
    double noiseRate;  // Hz
    bool shortNoise;   // 7-bit-period noise
};

ChipVoicePreset chipVoicePreset(int type);

// The single voice of a chip drum lane in the manner of an early game
// console: 16-level envelopes stepped at 240 Hz, a 32-step triangle, pulse
// waves and a 15-bit shift-register noise.
class ChipDrumVoice {
public:
    explicit ChipDrumVoice(double sampleRate = 48000.0) : sampleRate_(sampleRate) {}

    // Restarts the voice (no fade) from the hit's fields.
    void start(const ChipDrumHit& hit);
    // Fades the voice out linearly over 5 ms.
    void choke() {
        if (active_) choking_ = true;
    }
    // One control step: pitch, envelope, end of the voice.
    void control();
    // The next output sample; 0 once the voice has ended.
    float sample();

    bool active() const { return active_; }
    double env() const { return env_; }
    double pitch() const { return pitch_; }

private:
    void clockNoise();
    void reset();

    double sampleRate_;
    bool active_ = false;
    std::uint8_t type_ = 0;
    double freq_ = 50.0, tone_ = 1.0, decay_ = 1.0, amp_ = 1.0;
    double time_ = 0.0;       // seconds since the hit
    double countdown_ = 0.0;  // samples to the next control step
    double phase_ = 0.0;
    double pitch_ = 0.0;
    double env_ = 0.0;
    double noisePhase_ = 0.0;
    double noiseRate_ = 0.0;
    std::uint16_t lfsr_ = 1;
    bool shortNoise_ = false;
    std::int32_t noiseOut_ = 1;
    double fade_ = 1.0;
    bool choking_ = false;
};

}  // namespace lr8::mix
