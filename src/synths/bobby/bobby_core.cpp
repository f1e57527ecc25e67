/*
 * Renders six voices at twice the output rate and brings their sum down to a stereo output. A
 * render call first turns the control slots and calibration into block values, so a change of
 * either is heard from the next call on. At each step the sounding voices feed a filter that
 * handles all lanes together, and their outputs are summed. The sum is then decimated, scaled,
 * low-passed and sent through chorus and delay. Notes, bend and controls must not change while a
 * render runs.
 */
#include "synths/bobby/bobby_core.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "synths/bobby/bobby_controls.h"
#include "synths/dsp/engine_math.h"
#include "synths/dsp/fast_math.h"

namespace lr8::synths {

namespace {

namespace slot = bobby_slot;

constexpr double kPi = std::numbers::pi;
// As a gain this is about +12 dB over full scale.
constexpr double kOutputLimit = 3.981;

struct InitialControl {
    int controlId;
    double value;
};

// What a fresh core holds.
constexpr InitialControl kInitialControls[] = {
    {slot::Volume, 0.415696025},
    {slot::Tune, 0.5},
    {slot::UnisonDetune, 0.473684192},
    {slot::DcoPwmMode, 0.5},
    {slot::DcoPulse, 1.0},
    {slot::VcfFreq, 1.0},
    {slot::DlyTime, 0.404869556},
    {slot::DlyFb, 0.3},
    {slot::DlyStereo, 0.3},
    {slot::DlyMix, 0.3},
    {slot::EnvS, 1.0},
    {slot::EnvR, 0.0144777624},
    {slot::LfoRate, 0.66625905},
    {slot::BendDco, 0.166666672},
};

// Attack time constants are the measured rise times divided by 0.5465.
constexpr double kAttackTauScale = 1.8298261665141813;

// The share of the remaining distance covered in one step of length dt. A time constant of 0 gives
// 1, a jump straight to the target.
double onePoleCoef(double tau, double dt) { return 1.0 - std::exp(-dt / tau); }

// The output limit; a NaN (from a nonsensical calibration such as a negative
// time constant or VCF point) leaves as silence rather than poisoning the mix.
float boundedSample(double x) {
    // The NaN test has to be separate: comparisons with NaN are false, so clamp would pass it
    // through.
    return std::isnan(x) ? 0.0f : static_cast<float>(std::clamp(x, -kOutputLimit, kOutputLimit));
}

}  // namespace

// The curves are built from the calibration's defaults, so cal_ has to be declared before curves_
// in the class.
BobbyCore::BobbyCore(double sampleRate)
    : outputRate_(sampleRate),
      voiceRate_(2.0 * sampleRate),
      dt_(1.0 / (2.0 * sampleRate)),
      curves_(cal_.f3_09, cal_.f3Top),
      chorus_(sampleRate) {
    for (const InitialControl& c : kInitialControls) controls_[c.controlId] = c.value;
    // The middle of the three ranges, which plays notes at their written octave.
    extraControls_[kRangeControl - kExtraControlBase] = 0.5;
    restVoices();
    delay_.prepare(sampleRate, std::min(0.4 * sampleRate, 6000.0));
    if (const char* text = std::getenv("BOBBY_CAL")) cal_.applyOverrides(text);
    // The overrides may have moved the filter curve's top points, so the curves take them again.
    curves_.setVcfTop(cal_.f3_09, cal_.f3Top);
}

void BobbyCore::restVoices() {
    for (int k = 0; k < kVoices; ++k) {
        voices_[k] = BobbyVoice{};
        // Spreads the oscillators evenly over one cycle, 0, 1/6 up to 5/6, so they do not start in
        // phase.
        voices_[k].phase = k / 6.0;
    }
}

// Clears what carries sound from one block to the next. Controls, calibration, bend and the LFO's
// phase are left alone, so playing can go on with the same settings.
void BobbyCore::silence() {
    restVoices();
    pitchBase_ = {};
    coefficients_ = {};
    filters_ = BobbyFilterLanes{};
    startCounter_ = 0;
    voiceNoise_ = EngineNoise{kVoiceNoiseSeed};
    decimator_.clear();
    outLowPassState_ = 0.0;
    chorus_.silence();
    delay_.silence();
}

bool BobbyCore::setCalibration(std::string_view name, double value) {
    const bool known = cal_.set(name, value);
    // Only these two constants are built into the curves; the others are read again at the start
    // of each render.
    if (known) curves_.setVcfTop(cal_.f3_09, cal_.f3Top);
    return known;
}

// Ids fall in two separate ranges with an array each; an id outside both gives null.
const double* BobbyCore::findSlot(int controlId) const {
    if (controlId >= 0 && controlId < kControlCount) return &controls_[controlId];
    if (controlId >= kExtraControlBase && controlId < kExtraControlBase + kExtraControlCount) {
        return &extraControls_[controlId - kExtraControlBase];
    }
    return nullptr;
}

// Dropping const is allowed because this method runs on a non-const core, whose arrays are
// writable.
double* BobbyCore::controlSlot(int controlId) { return const_cast<double*>(findSlot(controlId)); }

double BobbyCore::control(int controlId) const {
    const double* slot = findSlot(controlId);
    return slot ? *slot : 0.0;
}

// Gathers everything that stays fixed for one render call, so curve lookups, logarithms and powers
// stay out of the sample loop.
void BobbyCore::computeBlockValues() {
    const auto& c = controls_;
    BlockValues& b = block_;

    const double v = c[slot::Volume];
    double factor = 0.0;
    if (v > 0.0) {
        // Below 0.25 the level follows a logarithm instead of the curve: 0.125 gives -33.91 - 22.7
        // * ln 2, about -49.6 dB. Zero is kept out by the test above, as 0.25 / 0 has no finite
        // logarithm.
        const double db = v < 0.25 ? -33.91 - 22.7 * std::log(0.25 / v) : curves_.volumeDb.at(v);
        factor = std::pow(10.0, db / 20.0 + 1.1115);
    }
    b.outputGain = cal_.outGain * 0.134 * factor;

    // The slot spans a reference pitch of 400 to 480 Hz, about -1.65 to +1.51 semitones; 0.5 gives
    // 440 Hz and no shift.
    b.tune = 12.0 * std::log2((c[slot::Tune] * 80.0 + 400.0) / 440.0);
    // Some detune remains even with the slot at 0.
    b.unisonDetune = (c[slot::UnisonDetune] * 0.95 + 0.05) * 0.008334;
    const double range = extraControls_[kRangeControl - kExtraControlBase];
    b.octave = range < 1.0 / 3.0 ? -1 : (range < 2.0 / 3.0 ? 0 : 1);

    b.attackCoef = onePoleCoef(curves_.attack.at(c[slot::EnvA]) * kAttackTauScale, dt_);
    b.decayCoef = onePoleCoef(curves_.decay.at(c[slot::EnvD]) * cal_.decScale, dt_);
    b.releaseCoef = onePoleCoef(curves_.release.at(c[slot::EnvR]) * cal_.relScale, dt_);
    b.gateCoef = onePoleCoef(cal_.vcaGateMs * 0.001, dt_);

    b.lfoDelayStart = curves_.lfoDelayStart.at(c[slot::LfoDelay]);
    // The floor keeps the fade time above zero.
    b.lfoFadeTime = std::max(curves_.lfoFadeTime.at(c[slot::LfoDelay]), 0.0001);
    b.bendRange = bobbyBendRange(c[slot::BendDco]);
    b.lfoPitchDepth = curves_.lfoToPitchCents.at(c[slot::DcoLfo]) * 0.5;

    b.subLevel = c[slot::DcoSub] * c[slot::DcoSub] * 1.083;
    b.noiseLevel = std::pow(c[slot::DcoNoise], 1.94) * 1.06;
    b.floorLevel = std::pow(10.0, (cal_.voiceNoiseDb + 73.0) / 20.0) * 0.00516;

    BobbyFilterSettings& f = filterSettings_;
    f.mixDrive0 = cal_.mixDrive0 > 0.0 ? cal_.mixDrive0 : 0.0;
    // A drive of zero or less gets an inverse of 0, which avoids dividing by zero.
    f.mixDriveInverse = cal_.mixDrive0 > 0.0 ? 1.0 / cal_.mixDrive0 : 0.0;
    f.mixKnee = cal_.mixKnee;
    f.mixDrive = cal_.mixDrive;
    f.mixAsym = cal_.mixAsym;
    // The cap keeps the tangent's argument below a quarter turn, where it would grow without
    // bound; at the cap g is about 6.31 and the coefficient 0.86.
    const double hpHz = std::min(curves_.highPassHz.at(c[slot::Hpf]), 0.45 * voiceRate_);
    const double g = std::tan(kPi * hpHz / voiceRate_);
    f.highPassCoef = g / (1.0 + g);

    // Kept as a base-2 logarithm so that cutoff shifts can be added in octaves.
    b.vcfBase = std::log2(curves_.vcfHz.at(c[slot::VcfFreq]));
    f.resonance = curves_.resonanceFeedback.at(c[slot::VcfRes]);
    f.makeup = dbToGain(curves_.resonanceMakeupDb.at(c[slot::VcfRes]));
    f.feedbackSaturation = cal_.fbSat > 0.0 ? cal_.fbSat : 0.0;
    f.saturateInput = cal_.inSat > 0.0 && f.resonance > 0.0;
    f.inputSaturation = cal_.inSat * f.resonance / 1.685;
    // Only read when positive.
    f.inputSaturationInverse = f.inputSaturation > 0.0 ? 1.0 / f.inputSaturation : 0.0;
    b.lfoIncrement = curves_.lfoRate.at(c[slot::LfoRate]) / voiceRate_;

    b.outLowPass = cal_.outLp > 0.0;
    b.outLowPassCoef = 1.0 - std::exp(-2.0 * kPi * cal_.outLp / outputRate_);

    b.sustain = c[slot::EnvS];
    b.saw = c[slot::DcoSaw] >= 0.5;
    b.pulse = c[slot::DcoPulse] >= 0.5;
    b.pwmAmount = c[slot::DcoPwm] * 0.4555;
    b.pwmMode = c[slot::DcoPwmMode];
    b.vcfKybd = c[slot::VcfKybd];
    b.vcfEnvAmount = (c[slot::VcfEnvPol] >= 0.5 ? -11.0 : 8.7) * c[slot::VcfEnv];
    b.vcfLfo = c[slot::VcfLfo] * 3.135;
    b.vcfBend = c[slot::BendVcf] * 4.1;
    b.gateVca = c[slot::VcaMode] >= 0.25;
    // The LFO counts as used only if it reaches pitch, filter or pulse width; for the last, the
    // pulse must be on and its mode set to LFO.
    b.lfoInUse = b.lfoPitchDepth != 0.0 || b.vcfLfo != 0.0 || (b.pulse && b.pwmMode > 0.75);

    chorus_.beginBlock(c[slot::ChorusOn], c[slot::ChorusMode], c[slot::ChorusNoise], cal_);

    // Notes and bend change only between render calls.
    for (int i = 0; i < kVoices; ++i) {
        // Key tracking pivots on note 36: at full tracking, note 60 raises the cutoff by 24 / 12 =
        // 2 octaves.
        coefficients_[i].keyOctaves = (voices_[i].note - 36) * b.vcfKybd / 12.0 + b.vcfBase;
        // Bend, tuning and filter settings may have changed since the last render, so coefficients
        // worked out then no longer count.
        coefficients_[i].pitchValid = false;
        coefficients_[i].filterValid = false;
        const double n = voices_[i].note + 12.0 * b.octave;
        // The curve is in cents, hence the division. Note 60 in the lowest range gives n = 48, and
        // a full upward bend of 2 semitones makes it 50 plus the key's tuning.
        pitchBase_[i] = curves_.keyTuningCents.at(n) / 100.0 + n + bend_ * b.bendRange;
    }
}

// Works through the frames in chunks the decimator can take, two voice steps to a frame; filter,
// decimator and effect states carry over, so chunk borders are not heard.
void BobbyCore::render(float* left, float* right, int frames) {
    computeBlockValues();
    const DelaySettings delaySettings{controls_[slot::DlyOn] >= 0.5, delayTimeSeconds(controls_[slot::DlyTime]),
                                      controls_[slot::DlyFb], controls_[slot::DlyStereo], controls_[slot::DlyMix]};
    bool delayRunning = delay_.beginBlock(delaySettings);

    // Notes start only between blocks, so a voice silent now stays silent for
    // the whole block: only the others are visited per step.
    std::array<int, kVoices> sounding{};
    int soundingCount = 0;
    std::array<bool, kVoices> silent{};
    for (int k = 0; k < kVoices; ++k) {
        if (voices_[k].isSounding())
            sounding[soundingCount++] = k;
        else
            silent[k] = true;
    }

    constexpr int kChunk = FirDecimator::kMaxBlock;
    std::array<double, 2 * kChunk> steps;
    std::array<double, kChunk> decimated;
    for (int start = 0; start < frames; start += kChunk) {
        const int count = std::min(kChunk, frames - start);
        for (int n = 0; n < 2 * count; ++n) {
            // Advances even when no voice sounds, so a new note meets the LFO wherever it has got
            // to.
            lfoPhase_ += block_.lfoIncrement;
            if (lfoPhase_ >= 1.0) lfoPhase_ -= 1.0;
            // Only sounding voices read the LFO; silence skips the sine.
            bool lfoReady = !block_.lfoInUse;
            double lfo = 0.0;
            std::array<bool, BobbyFilterLanes::kLanes> active{};
            for (int m = 0; m < soundingCount; ++m) {
                const int k = sounding[m];
                BobbyVoice& v = voices_[k];
                // A voice may fade out in mid-block; from then on only its oscillator phase moves.
                if (v.isSounding()) {
                    if (!lfoReady) {
                        lfo = fastSinTurns(lfoPhase_);
                        lfoReady = true;
                    }
                    // Inputs of all active voices must be in place before the shared filter step
                    // below, and outputs are read only after it.
                    voiceInput(k, lfo);
                    active[k] = true;
                } else {
                    v.advancePhase(v.lastIncrement);
                }
            }
            filters_.step(filterSettings_, active);
            double sum = 0.0;
            for (int m = 0; m < soundingCount; ++m) {
                const int k = sounding[m];
                if (active[k]) sum += voiceOutput(voices_[k], k);
            }
            steps[static_cast<std::size_t>(n)] = sum;
        }
        // Turns 2 * count steps into count samples; from here on the code runs at the output rate.
        decimator_.decimate(steps.data(), decimated.data(), count);

        for (int j = 0; j < count; ++j) {
            double y = decimated[static_cast<std::size_t>(j)] * block_.outputGain;
            if (block_.outLowPass) {
                outLowPassState_ += (y - outLowPassState_) * block_.outLowPassCoef;
                y = outLowPassState_;
            }
            double l, r;
            // The chorus makes the stereo pair, and the delay then works on that pair in place.
            chorus_.process(y, l, r);
            // Once the delay reports that it has stopped, it is skipped for the rest of this call;
            // the next call's beginBlock decides anew.
            if (delayRunning) delayRunning = delay_.processFrame(l, r);
            left[start + j] = boundedSample(l);
            right[start + j] = boundedSample(r);
        }
    }

    // Silent oscillators keep running, as in an analog instrument; nothing
    // reads them within the block, so they catch up here.
    for (int k = 0; k < kVoices; ++k) {
        // Voices that ended during the block were already advanced in the loop; moving them here
        // as well would count those steps twice.
        if (!silent[k]) continue;
        BobbyVoice& v = voices_[k];
        // Two steps per frame, the same number the sounding voices took.
        for (int n = 0; n < 2 * frames; ++n) v.advancePhase(v.lastIncrement);
    }
}

}  // namespace lr8::synths
