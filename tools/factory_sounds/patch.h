#pragma once

// A sound as a sound designer describes it, in the engines' common words and
// physical units; each engine's mapping (engine_patch.h) turns it into that
// engine's knobs. Archetypes and name words shape it; tags are read from it.
namespace lr8::tools {

enum class Wave { Saw, Square, Pulse, Sine };

struct Patch {
    Wave wave = Wave::Saw;
    double pulseWidth = 0.0;  // 0 square .. 1 narrow, for Wave::Pulse
    double pwm = 0.0;         // LFO pulse-width modulation 0..1
    double sub = 0.0;         // sub-octave level 0..1
    double noise = 0.0;       // noise level 0..1
    double detune = 0.0;      // spread of stacked oscillators or voices 0..1
    double chorus = 0.0;      // chorus depth 0..1
    double metal = 0.0;       // hard sync / FM edge 0..1
    double drive = 0.0;       // distortion 0..1
    int octave = 0;           // register shift in octaves, -1..1

    double cutoffHz = 2000.0;   // low-pass cutoff at C3
    double highpassHz = 0.0;    // 0: none
    double resonance = 0.0;     // 0..1
    double envDepth = 0.0;      // filter envelope depth 0..1
    double filterDecay = 0.4;   // seconds
    double keyTrack = 0.5;      // filter key tracking 0..1

    double attack = 0.002;  // seconds
    double decay = 0.5;     // seconds
    double sustain = 1.0;   // level 0..1
    double release = 0.15;  // seconds

    double glide = 0.0;     // seconds
    double vibrato = 0.0;   // pitch LFO depth 0..1
    double wobble = 0.0;    // LFO to the cutoff 0..1
    double lfoHz = 5.0;
    double delayMix = 0.0;  // 0: no delay
    bool poly = true;
};

}  // namespace lr8::tools
