#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "synths/brown/brown_controls.h"
#include "synths/brown/brown_distortion.h"
#include "synths/brown/brown_lfo.h"
#include "synths/brown/brown_random.h"
#include "synths/brown/brown_voice.h"
#include "synths/brown/filters/brown_voice_filters.h"

namespace lr8::synths {

// The sound generator of the brown engine: six voices (mono with last-note
// priority, or poly), one LFO, glide, and an output distortion, controlled by
// 76 control slots. Audio thread only; everything in double precision.
class BrownCore {
public:
    static constexpr int kVoiceCount = 6;

    BrownCore();

    // Controls to their defaults, no notes held, every voice idle and fresh.
    void reset();
    // No notes held, every voice idle and fresh, the output stage empty; the
    // controls, the bend, the LFO and the key the next glide starts from
    // stay.
    void silence();
    void setSampleRate(double rate);
    // Slots outside 0..75 and NaN values are ignored; the value is clamped to [0, 1].
    void setControl(int slot, double value);
    double control(int slot) const { return controls_[static_cast<std::size_t>(slot)]; }
    // Only the sustain-pedal release (64, 0) is ever sent; it changes nothing.
    void controller(int channel, int number, int value);
    void setBendTarget(double bend) { bendTarget_ = bend; }
    double bendTarget() const { return bendTarget_; }
    void setTempo(double bpm) { tempo_ = bpm; }
    double tempo() const { return tempo_; }

    // A velocity of 0 or less is a note off.
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);

    // n mono samples into left and, when given, the same into right.
    void render(float* left, float* right, int n);

    const BrownVoice& voice(int index) const { return voices_[static_cast<std::size_t>(index)]; }
    int heldNoteCount() const { return static_cast<int>(held_.size()); }
    // The key the next glide starts from.
    int lastKey() const { return lastKey_; }
    const BrownLfo& lfo() const { return lfo_; }

private:
    struct HeldNote {
        std::int32_t key;
        std::int32_t channel;
    };

    bool poly() const { return controls_[brown_slot::Poly] > 0.0; }
    void startVoice(BrownVoice& v, int key, int velocity, int channel, bool legato, bool fromStack);
    BrownVoice& polyVoiceFor(int key);

    double sampleRate_ = 48000.0;
    double dt_ = 1.0 / 48000.0;
    BrownControls controls_{};
    std::int64_t startCounter_ = 0;
    double tempo_ = 120.0;
    std::vector<HeldNote> held_;
    std::vector<std::int32_t> heldVelocities_;
    double bendTarget_ = 0.0;
    double bend_ = 0.0;
    int lastKey_ = 60;
    bool noteStarted_ = false;
    std::array<BrownVoice, kVoiceCount> voices_{};
    BrownVoiceFilters filters_;

    BrownLfo lfo_;
    double volumeGain_ = 0.0;
    double cutoff_ = 0.0;
    BrownLastResult cutoffLog2_;
    std::array<double, 4> mix_{};  // pulse, saw, sub, noise
    bool firstRender_ = true;
    BrownDistortion distortion_;
    BrownRandom noise_{kNoiseSeed};

    static constexpr std::uint32_t kNoiseSeed = 0x12345678u;
};

// Output gain of the "volume" knob: (20^v - 1) / (20^0.5 - 1), unity at 0.5.
double brownVolumeGain(double volume);

}  // namespace lr8::synths
