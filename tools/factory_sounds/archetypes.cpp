/*
 * Holds the starting patches of the presets as four constant tables, one per category, and looks
 * one up in two steps: the category picks the table, then the noun picks the row. Neither step can
 * fail, since an unknown category falls back to the pads and an unknown noun to the first row of
 * its table. The result is a copy, so a caller may change it without touching the tables. The
 * values are hertz, seconds and amounts, not knob positions; engineParams in engine_patch.cpp is
 * what turns a Patch into the knobs of one engine.
 */
#include "tools/factory_sounds/archetypes.h"

#include <span>

namespace lr8::tools {

namespace {

// One row of a table. The rows use designated initializers, so a row names just the values that
// matter to it and the rest keep the defaults of Patch; changing such a default therefore changes
// the rows that leave it out. C++ requires the named members to stand in the order Patch declares
// them, so a new value goes in at its declared place, not at the end of the row.
struct Archetype {
    // The key within one table only: "Guitar" stands in three of them, driven and mono as a lead,
    // struck as a key sound, and with a slow 0.3 s attack as a pad. No table holds the same noun
    // twice.
    std::string_view noun;
    // Other code sets limits on these numbers. The "Acid" bass with resonance 0.8, envDepth 0.8, a
    // glide and no polyphony passes isAcid in descriptive_tags.cpp, which asks for at least 0.7
    // and 0.75; a resonance lowered to 0.6 here would no longer meet it.
    Patch patch;
};

// Basses play mono; their filters close fast so the low end stays tight.
const Archetype kBass[] = {
    {"Bass", {.sub = 0.5, .cutoffHz = 700, .resonance = 0.2, .envDepth = 0.4, .filterDecay = 0.3,
              .sustain = 0.8, .release = 0.08, .poly = false}},
    {"Bassline", {.sub = 0.4, .cutoffHz = 500, .resonance = 0.3, .envDepth = 0.5, .filterDecay = 0.25,
                  .decay = 0.4, .sustain = 0.7, .release = 0.08, .poly = false}},
    {"Thump", {.wave = Wave::Square, .sub = 0.6, .cutoffHz = 300, .envDepth = 0.6, .filterDecay = 0.12,
               .decay = 0.3, .sustain = 0.35, .release = 0.06, .poly = false}},
    {"Groove", {.wave = Wave::Pulse, .pulseWidth = 0.3, .sub = 0.4, .cutoffHz = 600, .resonance = 0.25,
                .envDepth = 0.45, .filterDecay = 0.2, .decay = 0.3, .sustain = 0.5, .release = 0.08,
                .poly = false}},
    // A near-sine tone: the filter sits on the fundamental and follows the keys.
    {"Sub", {.wave = Wave::Sine, .cutoffHz = 250, .keyTrack = 1.0, .decay = 0.6, .release = 0.1,
             .poly = false}},
    {"Bottom", {.wave = Wave::Square, .sub = 0.7, .cutoffHz = 350, .envDepth = 0.2, .sustain = 0.9,
                .release = 0.08, .poly = false}},
    {"End", {.sub = 0.6, .cutoffHz = 400, .resonance = 0.1, .envDepth = 0.2, .sustain = 0.9, .release = 0.1,
             .poly = false}},
    {"Acid", {.cutoffHz = 350, .resonance = 0.8, .envDepth = 0.8, .filterDecay = 0.18, .sustain = 0.8,
              .release = 0.06, .glide = 0.06, .poly = false}},
    {"Pluck", {.sub = 0.3, .cutoffHz = 500, .envDepth = 0.7, .filterDecay = 0.12, .decay = 0.3,
               .sustain = 0.0, .release = 0.12, .poly = false}},
    {"Sequence", {.wave = Wave::Square, .cutoffHz = 700, .resonance = 0.4, .envDepth = 0.6,
                  .filterDecay = 0.1, .decay = 0.18, .sustain = 0.2, .release = 0.06, .poly = false}},
};

// Keys play chords: polyphonic, mostly struck, decaying to a low sustain.
const Archetype kKeys[] = {
    {"Keys", {.wave = Wave::Pulse, .pulseWidth = 0.2, .cutoffHz = 1800, .envDepth = 0.4, .filterDecay = 0.5,
              .attack = 0.003, .decay = 1.2, .sustain = 0.35, .release = 0.35}},
    {"Piano", {.cutoffHz = 2500, .envDepth = 0.5, .filterDecay = 0.4, .decay = 1.6, .sustain = 0.15,
               .release = 0.4}},
    {"Tines", {.wave = Wave::Sine, .metal = 0.2, .cutoffHz = 3000, .decay = 1.4, .sustain = 0.25,
               .release = 0.4}},
    {"Organ", {.wave = Wave::Square, .sub = 0.3, .chorus = 0.5, .cutoffHz = 3500, .attack = 0.005,
               .release = 0.06}},
    {"Stab", {.detune = 0.3, .cutoffHz = 1500, .envDepth = 0.6, .filterDecay = 0.15, .decay = 0.3,
              .sustain = 0.0, .release = 0.15}},
    {"Hits", {.wave = Wave::Square, .cutoffHz = 2000, .envDepth = 0.5, .filterDecay = 0.12, .decay = 0.25,
              .sustain = 0.0, .release = 0.2}},
    {"Chords", {.detune = 0.3, .chorus = 0.4, .cutoffHz = 1800, .envDepth = 0.3, .decay = 1.0, .sustain = 0.6,
                .release = 0.4}},
    {"Comp", {.wave = Wave::Pulse, .pulseWidth = 0.4, .cutoffHz = 1400, .envDepth = 0.5, .filterDecay = 0.2,
              .decay = 0.4, .sustain = 0.2, .release = 0.15}},
    {"Pluck", {.cutoffHz = 900, .envDepth = 0.7, .filterDecay = 0.18, .decay = 0.4, .sustain = 0.0,
               .release = 0.3}},
    {"Brass", {.cutoffHz = 900, .envDepth = 0.6, .filterDecay = 0.35, .attack = 0.04, .decay = 0.6,
               .sustain = 0.8, .release = 0.2}},
    {"Reed", {.wave = Wave::Pulse, .pulseWidth = 0.6, .cutoffHz = 1600, .resonance = 0.2, .attack = 0.03,
              .release = 0.15, .vibrato = 0.1}},
    {"Flute", {.wave = Wave::Sine, .noise = 0.1, .cutoffHz = 2500, .attack = 0.06, .sustain = 0.9,
               .release = 0.2, .vibrato = 0.15}},
    {"Clav", {.wave = Wave::Pulse, .pulseWidth = 0.7, .cutoffHz = 2500, .highpassHz = 200, .resonance = 0.3,
              .envDepth = 0.6, .filterDecay = 0.1, .decay = 0.5, .sustain = 0.0, .release = 0.1}},
    {"Harp", {.wave = Wave::Pulse, .pulseWidth = 0.2, .cutoffHz = 1800, .envDepth = 0.5, .filterDecay = 0.3,
              .decay = 1.5, .sustain = 0.0, .release = 1.0}},
    {"Bells", {.wave = Wave::Sine, .metal = 0.5, .cutoffHz = 5000, .decay = 2.0, .sustain = 0.0,
               .release = 1.5}},
    {"Mallets", {.wave = Wave::Sine, .metal = 0.25, .cutoffHz = 3000, .decay = 0.6, .sustain = 0.0,
                 .release = 0.4}},
    {"Guitar", {.cutoffHz = 1200, .resonance = 0.2, .envDepth = 0.5, .filterDecay = 0.3, .decay = 1.0,
                .sustain = 0.2, .release = 0.3}},
    {"Choir", {.detune = 0.4, .chorus = 0.6, .cutoffHz = 1400, .resonance = 0.2, .attack = 0.15,
               .release = 0.6, .vibrato = 0.05}},
};

// Leads play one line: mono, with a little glide where it sings.
const Archetype kLead[] = {
    {"Lead", {.cutoffHz = 2500, .resonance = 0.25, .envDepth = 0.3, .filterDecay = 0.3, .sustain = 0.9,
              .glide = 0.03, .poly = false}},
    {"Hook", {.wave = Wave::Square, .cutoffHz = 2000, .envDepth = 0.4, .filterDecay = 0.25, .decay = 0.4,
              .sustain = 0.6, .release = 0.12, .poly = false}},
    {"Line", {.cutoffHz = 1500, .resonance = 0.3, .envDepth = 0.4, .filterDecay = 0.2, .sustain = 0.7,
              .release = 0.1, .poly = false}},
    {"Melody", {.wave = Wave::Pulse, .pulseWidth = 0.3, .cutoffHz = 2200, .sustain = 0.85, .release = 0.2,
                .vibrato = 0.08, .poly = false}},
    {"Riff", {.cutoffHz = 1200, .resonance = 0.35, .envDepth = 0.6, .filterDecay = 0.15, .decay = 0.25,
              .sustain = 0.4, .release = 0.08, .poly = false}},
    {"Solo", {.cutoffHz = 3000, .resonance = 0.2, .release = 0.25, .glide = 0.08, .vibrato = 0.12,
              .delayMix = 0.2, .poly = false}},
    {"Voice", {.wave = Wave::Square, .cutoffHz = 1800, .resonance = 0.3, .attack = 0.02, .release = 0.25,
               .vibrato = 0.1, .poly = false}},
    {"Arp", {.wave = Wave::Pulse, .pulseWidth = 0.4, .cutoffHz = 1500, .envDepth = 0.6, .filterDecay = 0.12,
             .decay = 0.2, .sustain = 0.1, .release = 0.1, .delayMix = 0.25}},
    {"Reed", {.wave = Wave::Pulse, .pulseWidth = 0.6, .cutoffHz = 1600, .resonance = 0.2, .attack = 0.03,
              .vibrato = 0.12, .poly = false}},
    {"Brass", {.cutoffHz = 1000, .envDepth = 0.6, .filterDecay = 0.3, .attack = 0.03, .sustain = 0.8,
               .poly = false}},
    {"Flute", {.wave = Wave::Sine, .noise = 0.12, .cutoffHz = 3000, .attack = 0.05, .sustain = 0.9,
               .release = 0.2, .vibrato = 0.15, .poly = false}},
    {"Guitar", {.drive = 0.4, .cutoffHz = 1800, .resonance = 0.2, .envDepth = 0.4, .decay = 1.5,
                .sustain = 0.5, .release = 0.2, .poly = false}},
    {"Sequence", {.wave = Wave::Square, .cutoffHz = 900, .resonance = 0.45, .envDepth = 0.6,
                  .filterDecay = 0.1, .decay = 0.15, .sustain = 0.2, .release = 0.08, .poly = false}},
    {"Harp", {.wave = Wave::Pulse, .pulseWidth = 0.2, .cutoffHz = 2000, .envDepth = 0.5, .filterDecay = 0.3,
              .decay = 1.2, .sustain = 0.0, .release = 0.8}},
    {"Strings", {.detune = 0.4, .cutoffHz = 2500, .attack = 0.12, .release = 0.5, .vibrato = 0.05}},
};

// Pads hold chords: slow attacks, long releases, stacked and moving.
const Archetype kPad[] = {
    {"Pad", {.detune = 0.4, .chorus = 0.5, .cutoffHz = 1500, .attack = 0.4, .release = 1.2}},
    {"Drift", {.detune = 0.5, .cutoffHz = 1200, .attack = 0.8, .release = 2.0, .wobble = 0.2, .lfoHz = 0.3}},
    {"Haze", {.wave = Wave::Square, .noise = 0.1, .detune = 0.3, .chorus = 0.6, .cutoffHz = 1000,
              .attack = 0.6, .release = 1.8}},
    {"Air", {.wave = Wave::Pulse, .pulseWidth = 0.3, .noise = 0.25, .cutoffHz = 3000, .highpassHz = 300,
             .attack = 0.7, .release = 2.0}},
    {"Bed", {.detune = 0.3, .chorus = 0.4, .cutoffHz = 900, .attack = 0.3, .release = 1.0}},
    {"Wash", {.detune = 0.5, .chorus = 0.7, .cutoffHz = 1600, .attack = 1.0, .release = 2.5, .delayMix = 0.3}},
    {"Swell", {.detune = 0.4, .cutoffHz = 700, .attack = 1.5, .release = 1.5}},
    {"Strings", {.detune = 0.45, .chorus = 0.5, .cutoffHz = 2500, .attack = 0.35, .release = 0.9,
                 .vibrato = 0.04}},
    {"Guitar", {.cutoffHz = 1400, .resonance = 0.2, .attack = 0.3, .release = 1.2}},
    {"Bells", {.wave = Wave::Sine, .chorus = 0.3, .metal = 0.45, .cutoffHz = 5000, .attack = 0.05,
               .decay = 3.0, .sustain = 0.3, .release = 2.0}},
};

// Gives a view of the table, not a copy. The tables have static storage, so the view stays valid
// after the return, and the span carries the length, which lets tables of different sizes share
// one lookup.
std::span<const Archetype> archetypesOf(std::string_view category) {
    if (category == "Bass") return kBass;
    if (category == "Keys") return kKeys;
    if (category == "Lead") return kLead;
    // "Pad" is not tested for: it arrives here together with every other text that is not one of
    // the three above, including "bass" in lower case. A new category needs its own test before
    // this line, or its presets would start from pad sounds.
    return kPad;
}

}  // namespace

// For "Bass" and "Acid" the scan reaches the eighth row and gives a 350 Hz cutoff with glide. For
// "Pad" and "Strings" it gives an attack of 0.35 s, while "Lead" and "Strings" gives 0.12 s,
// because the category is settled before the noun is looked at.
Patch archetypeFor(std::string_view category, std::string_view noun) {
    const std::span<const Archetype> list = archetypesOf(category);
    for (const Archetype& a : list) {
        // The whole word is compared, with case, so "Bassline" passes over the earlier row "Bass"
        // and finds its own.
        if (a.noun == noun) return a.patch;
    }
    // The first row doubles as the fallback, so its place matters: each table opens with the plain
    // sound named after its category. "Bass" with "Tines", a noun only the keys have, gives the
    // "Bass" row with its 700 Hz cutoff. An empty noun ends here too. front() needs a table with
    // at least one row.
    return list.front().patch;
}

}  // namespace lr8::tools
