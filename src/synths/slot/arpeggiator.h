#pragma once

#include <array>

#include "synths/synth_engine.h"

namespace lr8::synths {

enum ArpMode : int { ArpOff = 0, ArpUp = 1, ArpDown = 2, ArpUpDown = 3 };

// Frames between arpeggio steps: 1/8 s at speed 0 down to 1/60 s at speed 1.
int arpStepLength(double sampleRate, double speed);

// Plays the held keys one at a time on the engine, in key order. All state
// is touched only by the audio thread; the held list is a fixed array.
class Arpeggiator {
public:
    static constexpr int kMaxHeldKeys = 16;

    struct HeldKey {
        int key = 0;
        double velocity = 0.0;  // 0..1
    };

    // Empties the held list without sending anything.
    void clear();
    // Returns true when the key started a new arpeggio (first step taken now).
    bool noteOn(SynthEngine& engine, int key, double velocity, int mode, int stepLength);
    void noteOff(SynthEngine& engine, int key);
    // Releases the sounding note (if any) and empties the held list.
    void stop(SynthEngine& engine);

    // Steps when the countdown has run out; returns frames until the next step.
    int tick(SynthEngine& engine, int mode, int stepLength);
    void advance(int frames) { countdown_ -= frames; }
    bool sounding() const { return arpKey_ >= 0; }

private:
    void step(SynthEngine& engine, int mode);
    int nextPosition(int mode, int n);
    int find(int key) const;

    std::array<HeldKey, kMaxHeldKeys> heldKeys_{};
    int heldCount_ = 0;
    int arpKey_ = -1;
    int arpIndex_ = -1;
    int arpDirection_ = 1;
    int countdown_ = 0;
};

}  // namespace lr8::synths
