#pragma once

#include "synths/synth_engine.h"

namespace lr8::synths {

// Chip-mode vibrato: a triangle of about 6 Hz sent to the engine as pitch
// bends around the bend last received, starting a quarter second after the
// last note on. Also keeps the received and the last sent bend.
class Vibrato {
public:
    // Chip mode switched on: update at the next segment.
    void restart() { countdown_ = 0; }
    void noteStarted() { framesSinceNoteOn_ = 0.0; }
    // A bend event: both the target and the sent bend become the clamped value.
    void receiveBend(double value);
    // Chip mode switched off: the received bend once more, if it differs.
    void restoreBend(SynthEngine& engine);
    // An engine taking over: the bend as last sent, whatever it held before.
    void giveBendTo(SynthEngine& engine) const;

    // Updates when the countdown has run out; returns frames until the next update.
    int tick(SynthEngine& engine, double vibrato, double sampleRate);
    void advance(int frames);

private:
    void update(SynthEngine& engine, double vibrato, double sampleRate);
    void send(SynthEngine& engine, double bend);

    int countdown_ = 0;
    double phase_ = 0.0;
    double framesSinceNoteOn_ = 0.0;
    double bendTarget_ = 0.0;
    double bendSent_ = 0.0;
};

}  // namespace lr8::synths
