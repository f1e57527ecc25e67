#pragma once

#include <cstdint>

namespace lr8::mix {

// ln(1000): a decay by e^-kLn1000 brings a level down 60 dB.
inline constexpr double kLn1000 = 6.907755;

// Everything one FM drum hit needs; the drum machine fills every field.
struct FmDrumParams {
    std::int32_t algo = 0;       // 0 "Deep", 1 "Clang", 2 "Ring", 3 "Crush"
    double freq = 48.0;          // carrier frequency, Hz
    double ratio2 = 2.0;         // third operator / second operator
    double ratio = 1.0;          // second operator / carrier
    double pEnv = 0.0;           // pitch sweep depth, semitones
    double pTime = 0.01;         // pitch sweep time constant, s
    double fmIndex = 0.0;        // modulation index peak
    double fmDec = 0.03;         // index decay, s to -60 dB
    double fb = 0.0;             // operator feedback
    double warp = 0.0;           // wave fold (algorithms 0-2) or crush (algorithm 3)
    double noise = 0.0;          // noise share, 0..1
    std::int32_t noiseMode = 0;  // 1 high-pass noise, otherwise band-pass
    double noiseFreq = 1000.0;
    double noiseQ = 0.7;
    double noiseDecay = 0.1;  // s to -60 dB
    double noiseLevel = 1.0;
    double ampDecay = 0.5;  // tone decay, s to -60 dB
    double drive = 0.0;
    double lowCut = 20.0;   // output high-pass, Hz
    double bursts = 0.0;    // clap bursts
    double burstGap = 0.0;  // s between bursts
    double outGain = 1.0;   // includes velocity and lane level
};

// Two-integrator state-variable filter giving high-pass and band-pass.
struct SvfFilter {
    double ic1 = 0.0, ic2 = 0.0;
    double g = 0.0, k = 0.0, a1 = 0.0;
    double hp = 0.0, bp = 0.0;

    void step(double x) {
        hp = (x - (g + k) * ic1 - ic2) * a1;
        bp = ic1 + g * hp;
        ic1 = g * hp + bp;
        ic2 = ic2 + 2.0 * g * bp;
    }
};

// Sets the coefficients for cutoff f (at least 10 Hz, at most 0.45 x the
// sample rate) and resonance q (at least 0.1) and clears the state.
void svfCoefficients(SvfFilter& filter, double f, double q, double sampleRate);

// One sounding FM drum hit: three sine operators, filtered noise with optional
// clap bursts, envelopes, a drive stage and an output high-pass.
class FmDrumVoice {
public:
    explicit FmDrumVoice(double sampleRate = 48000.0) : sampleRate_(sampleRate) {}

    // r in [0, 1) seeds the voice's own noise generator.
    void start(const FmDrumParams& params, double r);
    // Adds the voice into out[from .. to - 1]; stops early when it ends.
    void render(float* out, int from, int to);
    // Fades the voice to silence; the multiplier applies once per frame.
    void release(double multiplierPerFrame) {
        releasing_ = true;
        releaseMul_ = multiplierPerFrame;
    }

    bool active() const { return active_; }
    bool releasing() const { return releasing_; }
    double level() const { return level_; }

private:
    double toneSample(double index, double noiseSample);
    double crush(double x);

    double sampleRate_;
    bool active_ = false;
    bool releasing_ = false;
    double level_ = 1.0;
    double releaseMul_ = 1.0;
    SvfFilter noiseFilter_;
    SvfFilter outputFilter_;
    std::uint32_t rng_ = 1;
    FmDrumParams params_;
    double phase1_ = 0.0, phase2_ = 0.0, phase3_ = 0.0;
    double h0_ = 0.0, h1_ = 0.0;
    double ampEnv_ = 0.0, ampMul_ = 0.0;
    double fmEnv_ = 0.0, fmMul_ = 0.0;
    double pitchEnv_ = 0.0, pitchMul_ = 0.0;
    double noiseEnv_ = 0.0, noiseMul_ = 0.0;
    double attack_ = 0.0, attackInc_ = 0.0;
    double preGain_ = 1.0, makeup_ = 1.0, endLevel_ = 0.0;
    double fbAmt_ = 0.0;
    double holdLen_ = 1.0, quant_ = 0.0, holdCount_ = 0.0, held_ = 0.0;
    double sampleIndex_ = 0.0, burstSpan_ = 0.0, burstPeriod_ = 1.0, burstEnv_ = 0.0, burstMul_ = 0.0;
};

}  // namespace lr8::mix
