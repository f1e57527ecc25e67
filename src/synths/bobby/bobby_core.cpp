#include "synths/bobby/bobby_core.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace lr8::synths {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOutputLimit = 3.981;

// Control ids of the slots the core reads.
enum Slot : int {
    kVolume = 0,
    kTune = 1,
    kUnisonDetune = 3,
    kDcoLfo = 6,
    kDcoPwm = 7,
    kDcoPwmMode = 8,
    kDcoPulse = 9,
    kDcoSaw = 10,
    kDcoSub = 12,
    kDcoNoise = 13,
    kVcfFreq = 14,
    kVcfRes = 15,
    kVcfEnvPol = 16,
    kVcfEnv = 17,
    kVcfLfo = 18,
    kVcfKybd = 19,
    kHpf = 20,
    kVcaMode = 21,
    kDlyOn = 22,
    kDlyTime = 25,
    kDlyFb = 26,
    kDlyStereo = 27,
    kDlyMix = 28,
    kEnvA = 35,
    kEnvD = 36,
    kEnvS = 37,
    kEnvR = 38,
    kLfoRate = 45,
    kLfoDelay = 47,
    kChorusOn = 54,
    kChorusMode = 55,
    kChorusNoise = 56,
    kBendDco = 64,
    kBendVcf = 65,
};

struct InitialControl {
    int controlId;
    double value;
};

// What a fresh core holds; the engine's parameter defaults are read from here.
constexpr InitialControl kInitialControls[] = {
    {kVolume, 0.415696025},       {kTune, 0.5},        {kUnisonDetune, 0.473684192},
    {kDcoPwmMode, 0.5},           {kDcoPulse, 1.0},    {kVcfFreq, 1.0},
    {kDlyTime, 0.404869556},      {kDlyFb, 0.3},       {kDlyStereo, 0.3},
    {kDlyMix, 0.3},               {kEnvS, 1.0},        {kEnvR, 0.0144777624},
    {kLfoRate, 0.66625905},       {kBendDco, 0.166666672},
};

// Attack time constants are the measured rise times divided by 0.5465.
constexpr double kAttackTauScale = 1.8298261665141813;

double onePoleCoef(double tau, double dt) { return 1.0 - std::exp(-dt / tau); }

// The output limit; a NaN (from a nonsensical calibration such as a negative
// time constant or VCF point) leaves as silence rather than poisoning the mix.
float boundedSample(double x) {
    return std::isnan(x) ? 0.0f : static_cast<float>(std::clamp(x, -kOutputLimit, kOutputLimit));
}

}  // namespace

BobbyCore::BobbyCore(double sampleRate)
    : outputRate(sampleRate),
      voiceRate(2.0 * sampleRate),
      dt(1.0 / (2.0 * sampleRate)),
      curves(cal.f3_09, cal.f3Top),
      chorus(sampleRate) {
    for (const InitialControl& c : kInitialControls) controls[c.controlId] = c.value;
    extraControls[kRangeControl - kExtraControlBase] = 0.5;
    for (int k = 0; k < kVoices; ++k) voices[k].phase = k / 6.0;
    delay.prepare(sampleRate, std::min(0.4 * sampleRate, 6000.0));
    if (const char* text = std::getenv("BOBBY_CAL")) cal.applyOverrides(text);
    curves.setVcfTop(cal.f3_09, cal.f3Top);
}

bool BobbyCore::setCalibration(std::string_view name, double value) {
    const bool known = cal.set(name, value);
    if (known) curves.setVcfTop(cal.f3_09, cal.f3Top);
    return known;
}

const double* BobbyCore::findSlot(int controlId) const {
    if (controlId >= 0 && controlId < kControlCount) return &controls[controlId];
    if (controlId >= kExtraControlBase && controlId < kExtraControlBase + kExtraControlCount) {
        return &extraControls[controlId - kExtraControlBase];
    }
    return nullptr;
}

double* BobbyCore::controlSlot(int controlId) {
    return const_cast<double*>(findSlot(controlId));
}

double BobbyCore::control(int controlId) const {
    const double* slot = findSlot(controlId);
    return slot ? *slot : 0.0;
}

void BobbyCore::computeBlockValues() {
    const auto& c = controls;
    BlockValues& b = block;

    const double v = c[kVolume];
    double factor = 0.0;
    if (v > 0.0) {
        const double db = v < 0.25 ? -33.91 - 22.7 * std::log(0.25 / v) : curves.volumeDb.at(v);
        factor = std::pow(10.0, db / 20.0 + 1.1115);
    }
    b.outputGain = cal.outGain * 0.134 * factor;

    b.tune = 12.0 * std::log2((c[kTune] * 80.0 + 400.0) / 440.0);
    b.unisonDetune = (c[kUnisonDetune] * 0.95 + 0.05) * 0.008334;
    const double range = extraControls[kRangeControl - kExtraControlBase];
    b.octave = range < 1.0 / 3.0 ? -1 : (range < 2.0 / 3.0 ? 0 : 1);

    b.attackCoef = onePoleCoef(curves.attack.at(c[kEnvA]) * kAttackTauScale, dt);
    b.decayCoef = onePoleCoef(curves.decay.at(c[kEnvD]) * cal.decScale, dt);
    b.releaseCoef = onePoleCoef(curves.release.at(c[kEnvR]) * cal.relScale, dt);
    b.gateCoef = onePoleCoef(cal.vcaGateMs * 0.001, dt);

    b.lfoDelayStart = curves.lfoDelayStart.at(c[kLfoDelay]);
    b.lfoFadeTime = std::max(curves.lfoFadeTime.at(c[kLfoDelay]), 0.0001);
    b.bendRange = std::round(c[kBendDco] * 12.0);
    b.lfoPitchDepth = curves.lfoToPitchCents.at(c[kDcoLfo]) * 0.5;

    b.subLevel = c[kDcoSub] * c[kDcoSub] * 1.083;
    b.noiseLevel = std::pow(c[kDcoNoise], 1.94) * 1.06;
    b.floorLevel = std::pow(10.0, (cal.voiceNoiseDb + 73.0) / 20.0) * 0.00516;

    const double hpHz = std::min(curves.highPassHz.at(c[kHpf]), 0.45 * voiceRate);
    const double g = std::tan(kPi * hpHz / voiceRate);
    b.highPassCoef = g / (1.0 + g);

    b.vcfBase = std::log2(curves.vcfHz.at(c[kVcfFreq]));
    b.resonance = curves.resonanceFeedback.at(c[kVcfRes]);
    b.makeup = std::pow(10.0, curves.resonanceMakeupDb.at(c[kVcfRes]) / 20.0);
    b.inputSaturation = cal.inSat * b.resonance / 1.685;
    b.lfoIncrement = curves.lfoRate.at(c[kLfoRate]) / voiceRate;

    b.outLowPass = cal.outLp > 0.0;
    b.outLowPassCoef = 1.0 - std::exp(-2.0 * kPi * cal.outLp / outputRate);

    b.sustain = c[kEnvS];
    b.saw = c[kDcoSaw] >= 0.5;
    b.pulse = c[kDcoPulse] >= 0.5;
    b.pwmAmount = c[kDcoPwm] * 0.4555;
    b.pwmMode = c[kDcoPwmMode];
    b.vcfKybd = c[kVcfKybd];
    b.vcfEnvAmount = (c[kVcfEnvPol] >= 0.5 ? -11.0 : 8.7) * c[kVcfEnv];
    b.vcfLfo = c[kVcfLfo] * 3.135;
    b.vcfBend = c[kBendVcf] * 4.1;
    b.gateVca = c[kVcaMode] >= 0.25;
    b.lfoInUse = b.lfoPitchDepth != 0.0 || b.vcfLfo != 0.0 || (b.pulse && b.pwmMode > 0.75);

    chorus.beginBlock(c[kChorusOn], c[kChorusMode], c[kChorusNoise], cal);

    // Notes and bend change only between render calls.
    for (int i = 0; i < kVoices; ++i) {
        coefficients[i].keyOctaves = (voices[i].note - 36) * b.vcfKybd / 12.0 + b.vcfBase;
        coefficients[i].pitchValid = false;
        coefficients[i].filterValid = false;
        const double n = voices[i].note + 12.0 * b.octave;
        pitchBase[i] = curves.keyTuningCents.at(n) / 100.0 + n + bend * b.bendRange;
    }
}

void BobbyCore::render(float* left, float* right, int frames) {
    computeBlockValues();
    const DelaySettings delaySettings{controls[kDlyOn] >= 0.5, delayTimeSeconds(controls[kDlyTime]),
                                      controls[kDlyFb], controls[kDlyStereo], controls[kDlyMix]};
    bool delayRunning = delay.beginBlock(delaySettings);

    // Notes start only between blocks, so a voice silent now stays silent for
    // the whole block: only the others are visited per step.
    std::array<int, kVoices> sounding{};
    int soundingCount = 0;
    std::array<bool, kVoices> silent{};
    for (int k = 0; k < kVoices; ++k) {
        if (voices[k].isSounding()) sounding[soundingCount++] = k;
        else silent[k] = true;
    }

    for (int i = 0; i < frames; ++i) {
        for (int step = 0; step < 2; ++step) {
            lfoPhase += block.lfoIncrement;
            if (lfoPhase >= 1.0) lfoPhase -= 1.0;
            // Only sounding voices read the LFO; silence skips the sine.
            bool lfoReady = !block.lfoInUse;
            double lfo = 0.0;
            double sum = 0.0;
            for (int n = 0; n < soundingCount; ++n) {
                const int k = sounding[n];
                BobbyVoice& v = voices[k];
                if (v.isSounding()) {
                    if (!lfoReady) {
                        lfo = std::sin(2.0 * kPi * lfoPhase);
                        lfoReady = true;
                    }
                    sum += renderVoice(v, coefficients[k], pitchBase[k], lfo);
                } else {
                    v.advancePhase(v.lastIncrement);
                }
            }
            decimator.push(sum);
        }

        double y = decimator.output() * block.outputGain;
        if (block.outLowPass) {
            outLowPassState += (y - outLowPassState) * block.outLowPassCoef;
            y = outLowPassState;
        }
        double l, r;
        chorus.process(y, l, r);
        if (delayRunning) delayRunning = delay.processFrame(l, r);
        left[i] = boundedSample(l);
        right[i] = boundedSample(r);
    }

    // Silent oscillators keep running, as in an analog instrument; nothing
    // reads them within the block, so they catch up here.
    for (int k = 0; k < kVoices; ++k) {
        if (!silent[k]) continue;
        BobbyVoice& v = voices[k];
        for (int n = 0; n < 2 * frames; ++n) v.advancePhase(v.lastIncrement);
    }
}

}  // namespace lr8::synths
