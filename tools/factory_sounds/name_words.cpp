/*
 * Looks a word up in a fixed table and lets the matching row change the patch in place. The rows
 * are built from a few small helpers that scale, raise or cap fields, so the effects of several
 * words applied to one patch add up. Some rows set a field outright instead, which makes the order
 * of the words matter: Clean and then Dirty ends with drive 0.7, Dirty and then Clean with 0.
 */
#include "tools/factory_sounds/name_words.h"

#include <algorithm>
#include <initializer_list>

namespace lr8::tools {

namespace {

using Shape = void (*)(Patch&);

struct NameWord {
    // The list does not own its strings; their array lasts as long as the entry its braces
    // initialise, here the whole program.
    std::initializer_list<std::string_view> words;
    // A plain function pointer, so the lambdas in the table cannot capture anything; a helper that
    // takes just the patch, like softer, fits as it is.
    Shape shape;
};

// Raises a 0..1 field and stops at 1, so repeated words cannot push it out of range. There is no
// lower bound: amounts are meant to be positive.
void more(double& value, double amount) { value = std::min(1.0, value + amount); }

// A darker sound's filter also opens less on each note.
void darker(Patch& p, double factor) {
    // Scaling compounds from word to word: Deep and then Warm take a 2000 Hz cutoff to 2000 * 0.6
    // * 0.8 = 960 Hz.
    p.cutoffHz *= factor;
    p.envDepth *= factor;
}

void driven(Patch& p, double amount) {
    more(p.drive, amount);
    more(p.resonance, amount * 0.3);
}

void softer(Patch& p) {
    darker(p, 0.7);
    p.resonance *= 0.5;
    // Cleared rather than scaled, so drive survives only from words applied after this one.
    p.drive = 0.0;
    // Taking the larger value keeps an attack that is already slower: 0.002 s becomes 0.015 s,
    // 0.04 s stays.
    p.attack = std::max(p.attack, 0.015);
}

// The times are ceilings, so a patch that is already shorter keeps its own. With a decay of 0.35 a
// default patch goes from decay 0.5 to 0.35, sustain 1.0 to 0.15 and filter decay 0.4 to 0.21,
// while its release of 0.15 stays.
void shorter(Patch& p, double decay) {
    p.decay = std::min(p.decay, decay);
    p.sustain = std::min(p.sustain, 0.15);
    p.release = std::min(p.release, decay);
    p.filterDecay = std::min(p.filterDecay, decay * 0.6);
    more(p.envDepth, 0.2);
}

// Adds to what is there: Fat and then Wide bring a patch without either to detune 0.65 and chorus
// 0.45.
void stacked(Patch& p, double detune, double chorus) {
    more(p.detune, detune);
    more(p.chorus, chorus);
}

void metallic(Patch& p, double amount) {
    more(p.metal, amount);
    // The filter opens by the same factor whatever the amount, so Electric with 0.12 brightens as
    // much as Sync with 0.6.
    p.cutoffHz *= 1.4;
}

// The words, each with what a sound designer would do for it.
const NameWord kWords[] = {
    {{"Dark", "Shadow", "Midnight", "Nocturne"}, [](Patch& p) { darker(p, 0.45); }},
    {{"Deep"}, [](Patch& p) { darker(p, 0.6); more(p.sub, 0.3); }},
    // The octave switch makes the register; a sub beneath it would sound two
    // octaves below the key, under what small monitors play.
    {{"Low", "Rumbling"}, [](Patch& p) { darker(p, 0.6); p.sub = 0.0; p.octave = -1; }},
    {{"Bright", "Sunny", "Shiny"}, [](Patch& p) { p.cutoffHz *= 2.2; }},
    {{"Clear", "Pure", "Clean"},
     [](Patch& p) { p.cutoffHz *= 1.5; p.noise = 0; p.drive = 0; p.detune *= 0.3; p.resonance *= 0.5; }},
    {{"Acid", "Rezzy"},
     [](Patch& p) { p.resonance = 0.8; p.envDepth = 0.85; p.filterDecay = 0.2; p.glide = 0.05; p.poly = false;
                    // A ceiling, not a fixed value: a patch already darkened to 360 Hz stays
                    // there.
                    p.cutoffHz = std::min(p.cutoffHz, 500.0); }},
    {{"Plucky", "Plucked", "Picked", "Knock"}, [](Patch& p) { shorter(p, 0.35); }},
    {{"Snappy", "Quick", "Rapid", "Hit"}, [](Patch& p) { shorter(p, 0.2); p.filterDecay = 0.08; }},
    {{"Stepping", "Stepper", "Looping"}, [](Patch& p) { shorter(p, 0.3); more(p.resonance, 0.2); }},
    {{"Arpy"}, [](Patch& p) { shorter(p, 0.25); more(p.delayMix, 0.25); }},
    {{"Piano", "Harp"}, [](Patch& p) { shorter(p, 1.0); }},
    {{"Hammer"}, [](Patch& p) { shorter(p, 0.5); more(p.envDepth, 0.2); }},
    {{"Wide", "Lush", "Layered"}, [](Patch& p) { stacked(p, 0.35, 0.35); }},
    {{"Fat", "Thick", "Huge", "Giant", "Big", "Epic"}, [](Patch& p) { stacked(p, 0.3, 0.1); more(p.sub, 0.3); }},
    {{"Dirty", "Angry", "Savage", "Tearing", "Fiery"}, [](Patch& p) { driven(p, 0.7); }},
    {{"Rough", "Gritty", "Raw", "Rusty", "Hard", "Tough", "Rock"}, [](Patch& p) { driven(p, 0.45); }},
    {{"Heavy"}, [](Patch& p) { driven(p, 0.35); more(p.sub, 0.3); }},
    {{"Dusty", "Smoky"}, [](Patch& p) { more(p.noise, 0.15); darker(p, 0.7); }},
    {{"Hazy", "Enigma"}, [](Patch& p) { more(p.noise, 0.1); more(p.chorus, 0.3); darker(p, 0.8); }},
    {{"Noisy"}, [](Patch& p) { p.noise = 0.7; }},
    {{"Soft", "Gentle", "Smooth", "Silky", "Satin", "Velvet", "Cotton", "Round", "Sleepy", "Lazy"}, softer},
    {{"Warm", "Honey", "Amber", "Earthy"}, [](Patch& p) { darker(p, 0.8); more(p.sub, 0.2); }},
    {{"Thin", "Slim", "Narrow", "Paper", "Tiny", "Little"},
     [](Patch& p) { p.sub = 0; p.highpassHz = std::max(p.highpassHz, 300.0); p.detune *= 0.5;
                    // Looks at the wave as it is now: Pulse and then Thin ends at width 0.6, but
                    // Thin and then Pulse at 0.4, since Pulse sets the width outright.
                    if (p.wave == Wave::Pulse) p.pulseWidth = std::max(p.pulseWidth, 0.6); }},
    {{"Hollow", "Boxy", "Woody"}, [](Patch& p) { p.wave = Wave::Square; darker(p, 0.85); }},
    {{"Nasal", "Reedy"}, [](Patch& p) { p.wave = Wave::Pulse; p.pulseWidth = 0.65; more(p.resonance, 0.3); }},
    {{"Metallic", "Glass", "Silver", "Copper", "Icy", "Frosty", "Prism"}, [](Patch& p) { metallic(p, 0.4); }},
    {{"Sparkly", "Starry", "Stellar", "Sizzling", "Fizzy"},
     [](Patch& p) { p.cutoffHz *= 1.8; more(p.noise, 0.12); more(p.metal, 0.15); more(p.delayMix, 0.2); }},
    {{"Wobbly", "Wah", "Swirling", "Phasing", "Sweeping", "Swept", "Filtered"},
     [](Patch& p) { more(p.wobble, 0.5); p.lfoHz = 2.5; more(p.resonance, 0.2); }},
    {{"Pulse", "Pulsing"}, [](Patch& p) { p.wave = Wave::Pulse; p.pulseWidth = 0.4; more(p.pwm, 0.4); }},
    {{"Square"}, [](Patch& p) { p.wave = Wave::Square; }},
    {{"Saw", "Sawtooth", "Buzzy"}, [](Patch& p) { p.wave = Wave::Saw; p.cutoffHz *= 1.2; }},
    {{"Sync", "Laser", "Alien", "Cyber", "Robotic"}, [](Patch& p) { metallic(p, 0.6); }},
    {{"Cosmic", "Orbit", "Beam", "Airborne"}, [](Patch& p) { more(p.delayMix, 0.3); more(p.metal, 0.2); }},
    {{"Pixel", "Arcade"}, [](Patch& p) { p.wave = Wave::Square; p.detune = 0; p.chorus = 0; p.cutoffHz *= 2; }},
    {{"Retro", "Vintage", "Eighties", "Old", "Classic"}, [](Patch& p) { stacked(p, 0.2, 0.4); }},
    {{"Electric", "Wired"}, [](Patch& p) { metallic(p, 0.12); more(p.drive, 0.1); }},
    {{"Churchy", "Jazzy"}, [](Patch& p) { p.wave = Wave::Square; p.sustain = 1.0; p.attack = 0.008; more(p.chorus, 0.3); }},
    {{"Funky", "Groovy"}, [](Patch& p) { more(p.envDepth, 0.3); more(p.resonance, 0.25); p.filterDecay = 0.12; }},
    {{"Rubber", "Liquid"}, [](Patch& p) { p.glide = 0.05; more(p.resonance, 0.3); more(p.envDepth, 0.2); }},
    {{"Swooping", "Sinking", "Silly"}, [](Patch& p) { p.glide = 0.15; more(p.vibrato, 0.15); }},
    {{"Soulful", "Lonely"}, [](Patch& p) { more(p.vibrato, 0.15); more(p.delayMix, 0.2); }},
    {{"Sour"}, [](Patch& p) { more(p.detune, 0.2); p.resonance = std::max(p.resonance, 0.45); }},
    {{"Organ"}, [](Patch& p) { p.wave = Wave::Square; more(p.chorus, 0.3); }},
    {{"Wild"}, [](Patch& p) { more(p.wobble, 0.3); p.lfoHz = 4.0; more(p.resonance, 0.2); more(p.vibrato, 0.05); }},
    {{"Moody", "Crimson"}, [](Patch& p) { darker(p, 0.65); more(p.delayMix, 0.15); }},
    {{"Wet", "Dubby", "Rainy"}, [](Patch& p) { more(p.delayMix, 0.35); darker(p, 0.8); }},
    {{"Breathy", "Airy", "Breezy"}, [](Patch& p) { more(p.noise, 0.2); p.attack = std::max(p.attack, 0.04); }},
    {{"Bowed"}, [](Patch& p) { p.attack = std::max(p.attack, 0.15); more(p.vibrato, 0.05); }},
    {{"Brassy", "Horny", "Bold", "Brass"}, [](Patch& p) { more(p.envDepth, 0.3); p.attack = std::max(p.attack, 0.02); }},
    {{"Rising", "Lifting", "Euphoric"}, [](Patch& p) { stacked(p, 0.3, 0.3); p.cutoffHz *= 1.3; }},
    {{"Urban", "Downtown", "Warehouse", "House", "Techno"}, [](Patch& p) { more(p.resonance, 0.25); }},
    {{"Mint", "Cool", "Jade", "Cobalt", "Ivory"}, [](Patch& p) { p.cutoffHz *= 1.25; more(p.chorus, 0.15); }},
    {{"Marble", "Golden", "Cherry"}, [](Patch& p) { p.cutoffHz *= 1.15; more(p.resonance, 0.1); }},
    // Zest and spice bite: a resonant filter that snaps open.
    {{"Citrus", "Pepper"}, [](Patch& p) { p.cutoffHz *= 1.3; more(p.resonance, 0.3); more(p.envDepth, 0.2); }},
    {{"Neon", "Lucky", "Pop"}, [](Patch& p) { stacked(p, 0.2, 0.1); p.cutoffHz *= 1.3; }},
};

}  // namespace

void applyNameWord(std::string_view word, Patch& patch) {
    for (const NameWord& entry : kWords) {
        // The match is exact and case-sensitive. The empty word that a double blank in a name
        // produces is in no row and changes nothing.
        if (std::find(entry.words.begin(), entry.words.end(), word) != entry.words.end()) {
            entry.shape(patch);
            // The first row that lists the word wins, so a word entered in two rows would get the
            // effect of the upper one only.
            return;
        }
    }
}

}  // namespace lr8::tools
