#include "tools/factory_sounds/engine_patch.h"

#include <algorithm>
#include <cmath>

#include "synths/bobby/bobby_curves.h"
#include "synths/brown/brown_curves.h"
#include "synths/millie/millie_voice_tables.h"
#include "synths/synth_engine.h"

namespace lr8::tools {

namespace {

using synths::CurveTable;
using synths::ParamValues;

// The knob position in [lo, hi] at which a rising curve reads y.
double knobFor(const CurveTable& curve, double y, double lo = 0.0, double hi = 1.0) {
    if (curve.at(lo) >= y) return lo;
    if (curve.at(hi) <= y) return hi;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (curve.at(mid) < y ? lo : hi) = mid;
    }
    return std::round(0.5 * (lo + hi) * 1e4) / 1e4;
}

// The C3 fundamental times 1.3: the square's third harmonic lies 1.2 octaves
// above the cutoff, about 30 dB down.
constexpr double kSineCutoffAtC3 = 130.81 * 1.3;

constexpr double kBrownReleaseTail = 0.25;  // seconds

double unit(double x) { return std::round(std::clamp(x, 0.0, 1.0) * 1e4) / 1e4; }

// The pitch-class-keeping choices every engine shares.
double octaveChoice(int octave, double down, double normal, double up) {
    return octave < 0 ? down : octave > 0 ? up : normal;
}

void setDelay(ParamValues& p, const Patch& patch) {
    if (patch.delayMix <= 0.0) return;
    p["dly_on"] = 1.0;
    p["dly_mix"] = unit(0.5 * patch.delayMix);
    p["dly_fb"] = 0.35;
}

// The knobs of bobby's and brown's one oscillator: saw and pulse switched or
// mixed, the pulse width (manual, or moved by the LFO), sub and noise levels.
struct DcoKnobs {
    const char* saw;
    const char* pulse;
    const char* width;
    const char* widthSource;  // choice: 0.5 manual, 1 LFO
    const char* sub;
    const char* noise;
};

void setDco(ParamValues& p, const Patch& patch, const DcoKnobs& knobs) {
    const bool pulse = patch.wave != Wave::Saw;
    p[knobs.saw] = pulse ? 0.0 : 1.0;
    p[knobs.pulse] = pulse ? 1.0 : 0.0;
    p[knobs.widthSource] = patch.pwm > 0.0 ? 1.0 : 0.5;
    p[knobs.width] = patch.pwm > 0.0                ? unit(0.2 + 0.5 * patch.pwm)
                     : patch.wave == Wave::Pulse ? unit(0.2 + 0.6 * patch.pulseWidth)
                                                 : 0.0;
    p[knobs.sub] = unit(patch.sub);
    p[knobs.noise] = unit(patch.noise);
}

const synths::BobbyCurves& bobbyCurves() {
    static const synths::BobbyCurves curves(10000.0, 50000.0);  // the core's calibration defaults
    return curves;
}

// One DCO with pulse, saw, sub and noise, one envelope for filter and amplifier,
// a chorus and unison; always polyphonic, no glide, no sync.
void bobby(ParamValues& p, const Patch& patch) {
    const auto& c = bobbyCurves();
    setDco(p, patch, {"dco_saw", "dco_pulse", "dco_pwm", "dco_pwm_mode", "dco_sub", "dco_noise"});
    p["dco_range"] = octaveChoice(patch.octave, 0.0, 0.5, 1.0);
    p["hpf"] = patch.highpassHz > 0.0 ? knobFor(c.highPassHz, patch.highpassHz) : 0.0;
    // The knob sets the cutoff at C2; key tracking carries it to C3.
    p["vcf_freq"] = knobFor(c.vcfHz, patch.cutoffHz / std::exp2(patch.keyTrack));
    p["vcf_res"] = unit(0.85 * patch.resonance);
    p["vcf_env"] = unit(0.6 * patch.envDepth);
    p["vcf_kybd"] = unit(patch.keyTrack);
    p["env_a"] = knobFor(c.attack, patch.attack);
    p["env_d"] = knobFor(c.decay, patch.decay);
    p["env_s"] = unit(patch.sustain);
    p["env_r"] = knobFor(c.release, patch.release);
    p["lfo_rate"] = knobFor(c.lfoRate, patch.lfoHz);
    p["dco_lfo"] = unit(0.3 * patch.vibrato);
    p["lfo_delay"] = patch.vibrato > 0.0 ? 0.4 : 0.0;
    p["vcf_lfo"] = unit(0.5 * patch.wobble);
    if (patch.chorus > 0.0) {
        p["chorus_on"] = 1.0;
        p["chorus_mode"] = patch.chorus < 0.45 ? 1.0 / 3.0 : patch.chorus < 0.75 ? 2.0 / 3.0 : 1.0;
    }
    if (patch.detune >= 0.3) {
        p["unison"] = 1.0;
        p["unison_detune"] = unit(0.3 + 0.5 * patch.detune);
    }
    setDelay(p, patch);
}

// One DCO with pulse, saw, sub and noise into a ladder filter, one envelope,
// glide, FM of the oscillator by itself and an output distortion; no chorus.
void brown(ParamValues& p, const Patch& patch) {
    const auto& c = synths::brownCurves();
    // "4'" plays at the key's own pitch; "8'" sounds an octave below it.
    p["dco_range"] = octaveChoice(patch.octave, 1.0 / 3.0, 2.0 / 3.0, 1.0);
    setDco(p, patch, {"mix_saw", "mix_pulse", "dco_pwm", "dco_pwm_src", "mix_sub", "mix_noise"});
    p["vcf_cutoff"] = knobFor(c.cutoff, patch.cutoffHz, 0.3, 1.0);
    p["vcf_res"] = unit(0.7 * patch.resonance);
    p["vcf_env"] = unit(0.5 * patch.envDepth);
    p["vcf_kybd"] = unit(patch.keyTrack);
    p["vca_mode"] = 1.0;  // the amplifier follows the envelope
    p["env_a"] = patch.attack < c.shortAttackTime.at(0.15) ? knobFor(c.shortAttackTime, patch.attack, 0.0, 0.15)
                                                            : knobFor(c.attackTime, patch.attack, 0.15, 1.0);
    p["env_d"] = knobFor(c.decay, patch.decay);
    p["env_s"] = unit(patch.sustain);
    p["env_r"] = knobFor(c.releaseTime, patch.release);
    p["lfo_rate"] = knobFor(c.lfoRate, patch.lfoHz);
    p["dco_lfo"] = unit(0.25 * patch.vibrato);
    p["vcf_mod"] = unit(0.35 * patch.wobble);
    p["distortion"] = unit(0.45 * patch.drive);  // lopsided: more leaves an offset
    if (patch.metal > 0.0) {
        p["fm_pulse"] = 1.0;
        p["fm_intensity"] = unit(0.25 * patch.metal);
    }
    if (patch.glide > 0.0) {
        p["porta_mode"] = 1.0;
        p["porta_amount"] = knobFor(c.glideA, patch.glide);
    }
    p["poly"] = patch.poly ? 1.0 : 0.0;
    setDelay(p, patch);
}

// Cents of a VCO offset knob (+-2400 cents around 0.5).
double vcoOffset(double cents) { return unit(0.5 + cents / 4800.0); }

// Three VCOs with sync and cross-modulation into a multimode filter, two
// envelopes, vibrato and unison stacks; no distortion or chorus of its own.
void millie(ParamValues& p, const Patch& patch) {
    const auto& c = synths::millieCurves();
    const bool pulse = patch.wave != Wave::Saw;
    const double level = patch.wave == Wave::Sine ? 0.5 : pulse ? 1.0 : 0.0;  // 0.5 is silent
    const double width = patch.wave == Wave::Pulse ? unit(0.5 - 0.4 * patch.pulseWidth) : 0.5;
    p["vco1_mix"] = level;
    p["vco1_pw"] = width;
    if (patch.pwm > 0.0 && pulse) {
        p["vco1_modsrc"] = 1.0;
        p["vco1_mod"] = unit(0.5 + 0.35 * patch.pwm);
    } else if (patch.drive > 0.0) {
        // Without a distortion of its own, millie roughens VCO 1 by FM from VCO 3.
        p["vco1_modsrc"] = 0.5;
        p["vco1_mod"] = unit(0.5 - 0.5 * patch.drive);
    }
    // VCO 2 doubles VCO 1, detuned, or screams above it under hard sync.
    if (patch.metal > 0.0) {
        p["vco2_mix"] = 0.0;
        p["vco2_sync"] = 1.0;
        p["vco2_freq"] = vcoOffset(300.0 + 1600.0 * patch.metal);
    } else if (patch.detune > 0.0 && patch.wave != Wave::Sine) {
        p["vco2_mix"] = level;
        p["vco2_pw"] = width;
        p["vco2_freq"] = vcoOffset(4.0 + 14.0 * patch.detune);
        p["vco1_freq"] = vcoOffset(-2.0 - 4.0 * patch.detune);
    }
    // VCO 3 is the sine of a sine patch, else the sub an octave down, else noise.
    if (patch.wave == Wave::Sine) {
        p["vco3_shape"] = 0.5;
        p["vco3_mix"] = 0.0;
    } else if (patch.sub > 0.0) {
        p["vco3_shape"] = 1.0;
        p["vco3_freq"] = vcoOffset(-1200.0);
        p["vco3_mix"] = unit(0.5 - 0.5 * patch.sub);
    } else if (patch.noise > 0.0) {
        p["vco3_mix"] = unit(0.5 + 0.5 * patch.noise);
    }
    // Millie's sine needs no filter to be one: it stays open above it.
    const double cutoff = patch.wave == Wave::Sine ? std::max(patch.cutoffHz, 3000.0) : patch.cutoffHz;
    p["vcf_cutoff"] = knobFor(c.cutoff, std::log2(std::max(cutoff, 40.0)));
    p["vcf_res"] = unit(0.75 * patch.resonance);
    p["vcf_track"] = unit(0.5 + 0.5 * patch.keyTrack);
    p["vcf_modsrc"] = 0.0;  // envelope 2
    p["vcf_moddepth"] = unit(0.5 + 0.5 * patch.envDepth);
    if (patch.wobble > patch.envDepth) {
        p["vcf_modsrc"] = 1.0;
        p["vcf_moddepth"] = unit(0.5 + 0.3 * patch.wobble);
    }
    if (patch.highpassHz > 0.0) p["vcf_mode"] = unit(patch.highpassHz / 3000.0);
    // The amplifier and the filter follow the fourth power of their envelopes,
    // whose decay and release share one knob (a time constant of 9.9 s at full
    // turn) and whose attack rises towards 1.05 with a time constant of 4.75 s
    // at full turn: the knobs are set so that the heard curve has the patch's
    // times and sustain level.
    const double fade = patch.sustain >= 0.99 ? patch.release : patch.decay;
    const auto attackKnob = [](double seconds) { return unit(seconds / (2.0 * 4.752)); };
    const auto fadeKnob = [](double seconds) { return unit(4.0 * seconds / 9.9036); };
    p["env1_a"] = attackKnob(patch.attack);
    p["env1_d"] = fadeKnob(fade);
    p["env1_s"] = unit(std::pow(patch.sustain, 0.25));
    p["env2_a"] = attackKnob(patch.attack);
    p["env2_d"] = fadeKnob(patch.filterDecay);
    // The filter envelope falls back to the patch's cutoff: a sustain above
    // it would open every held note towards the top, dark and bright alike.
    p["env2_s"] = patch.envDepth > 0.0 ? 0.0 : 1.0;
    p["lfo_rate"] = unit((patch.lfoHz - 0.1) / 11.9);
    p["lfo_shape"] = 0.2;  // sine
    p["vib_amount"] = unit(0.3 * patch.vibrato);
    p["key_octave"] = octaveChoice(patch.octave, 0.25, 0.5, 0.75);
    if (patch.glide > 0.0) {
        p["porta"] = knobFor(c.glide, patch.glide, 0.0, 0.4);
        p["key_mode"] = 1.0;  // legato
    }
    p["poly_mode"] = patch.poly ? 1.0 : 0.0;
    if (!patch.poly && patch.detune >= 0.5) {
        p["uni_voices"] = 1.0 / 3.0;
        p["uni_detune"] = unit(0.2 + 0.4 * patch.detune);
    }
    setDelay(p, patch);
}

}  // namespace

Patch playedPatch(const std::string& engine, Patch patch) {
    // Bobby and brown make a sine of a square with the filter following the
    // key just above the fundamental; millie plays its third oscillator's sine.
    if (patch.wave == Wave::Sine) {
        patch.highpassHz = 0.0;
        if (engine != "millie") {
            patch.cutoffHz = kSineCutoffAtC3;
            patch.keyTrack = 1.0;
            patch.resonance = 0.0;
            patch.envDepth = 0.0;
        }
    }
    if (engine == "bobby") {
        patch.glide = 0.0;
        patch.metal = 0.0;
        patch.drive = 0.0;
        // Unison takes two of its six voices per key: chords spread with the
        // chorus instead, single lines may stack.
        if (patch.poly) {
            patch.chorus = std::max(patch.chorus, patch.detune);
            patch.detune = 0.0;
        } else if (patch.detune < 0.3) {
            patch.detune = 0.0;
        }
        patch.poly = true;
        // Times approach the longest its envelope has (release 0.84 s, decay
        // 1.2 s) without reaching them, so longer still sounds longer.
        patch.release = 0.84 * (1.0 - std::exp(-patch.release / 0.84));
        patch.decay = 1.2 * (1.0 - std::exp(-patch.decay / 1.2));
    } else if (engine == "brown") {
        // Without a second oscillator or a chorus, brown moves its pulse width
        // where the others would detune.
        const double spread = std::max(patch.detune, patch.chorus);
        if (spread > 0.0 && patch.wave != Wave::Sine) {
            patch.wave = Wave::Pulse;
            patch.pwm = std::max(patch.pwm, spread);
            patch.lfoHz = std::min(patch.lfoHz, 1.5);
        }
        patch.detune = 0.0;
        patch.chorus = 0.0;
        // Its release ends at exact silence after a fall whose steepness
        // follows the release time: a short one ends on a tick.
        patch.release += kBrownReleaseTail;
    } else {
        patch.detune = std::max(patch.detune, patch.chorus);
        patch.chorus = 0.0;
        if (patch.wave == Wave::Sine) patch.detune = 0.0;
    }
    return patch;
}

ParamValues engineParams(const std::string& engine, const Patch& patch) {
    ParamValues params;
    const auto fresh = synths::createEngine(engine);
    for (const synths::ParamInfo& info : fresh->paramTable()) params[info.id] = info.defaultValue;
    const Patch played = playedPatch(engine, patch);
    if (engine == "bobby") bobby(params, played);
    if (engine == "brown") brown(params, played);
    if (engine == "millie") millie(params, played);
    return params;
}

}  // namespace lr8::tools
