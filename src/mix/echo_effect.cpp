/*
 * Builds a tempo-synced echo as a feedback loop: delay, high-pass, low-pass, saturation, then a
 * gain back into the delay. The wet signal is tapped after the saturation, so even the first
 * repeat is filtered and shaped. The setters keep the raw setting and glide the node parameters
 * towards the value derived from it, which lets reapply rebuild them later. setWet and update
 * share a deadline for unplugging a silent wet path, so update has to be called regularly with
 * advancing time.
 */
#include "mix/echo_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "json/ecma_math.h"
#include "synths/dsp/engine_math.h"
#include "wa/filters/biquad_coefficients.h"
#include "wa/fdlibm.h"
#include "wa/sources/periodic_wave.h"
#include "wa/effects/wave_shaper_kernel.h"

namespace lr8::mix {

namespace {

constexpr double kMaxDelay = 2.0;
constexpr double kMinDelayTime = 0.02;
// Stays below kMaxDelay so that the wow, at most 0.0047 s in total, still fits on top.
constexpr double kMaxDelayTime = 1.9;
constexpr int kSaturationPoints = 1024;
constexpr double kSaturationDrive = 1.6;
constexpr double kToneLowHz = 700.0;
constexpr double kToneRatio = 17.142857142857142;  // 12000 Hz / 700 Hz
constexpr double kWowDepth1 = 0.0035;
constexpr double kWowDepth2 = 0.0012;
constexpr double kFeedbackTimeConstant = 0.02;
constexpr double kToneTimeConstant = 0.02;
constexpr double kWetTimeConstant = 0.02;
constexpr double kWowTimeConstant = 0.05;
constexpr double kDelayTimeConstant = 0.06;
// Over twelve wet time constants, so the fade is inaudible by the time the path is cut.
constexpr double kDisconnectDelay = 0.25;
// Longer than kMaxDelay, so sound already in the delay line has run out before the gains return.
constexpr double kReapplyDelay = 2.1;

// min(max(x, 0), 1), with NaN read as 0: a NaN setting would otherwise reach
// the feedback loop and leave the delay line NaN for good.

std::vector<float> saturationCurve() {
    std::vector<float> curve(kSaturationPoints);
    const double norm = wa::fdlibm::tanh(kSaturationDrive);
    for (int i = 0; i < kSaturationPoints; ++i) {
        const double x = static_cast<double>(i) / (kSaturationPoints - 1) * 2.0 - 1.0;
        // Dividing by norm puts the curve's ends at -1 and 1. Quiet sound is raised by about 1.6 /
        // 0.92 = 1.74, which counts towards the loop gain.
        curve[i] = static_cast<float>(wa::fdlibm::tanh(kSaturationDrive * x) / norm);
    }
    return curve;
}

void target(wa::AudioParam& param, double value, double now, double timeConstant) {
    param.setTargetAtTime(static_cast<float>(value), now, timeConstant);
}

}  // namespace

// Linear up to 0.4, then levelling off towards 0.42. Both parts give 0.34 with slope 0.85 at the
// joint, so there is no step or kink. Times the saturation's 1.74 for quiet sound, the highest
// gain comes to about 0.73, below the 1 at which repeats would stop dying away.
double feedbackCurve(double setting) {
    const double y = synths::clampUnit(setting);
    if (y <= 0.4) return 0.85 * y;
    return 0.34 + 0.08 * (1.0 - wa::fdlibm::exp(-(y - 0.4) * 0.85 / 0.08));
}

EchoEffect::EchoEffect(wa::AudioGraph& graph, const double& tempo)
    : in(graph.createGain()), out(graph.createGain()), graph_(graph), tempo_(tempo) {
    build();
}

void EchoEffect::build() {
    delay_ = graph_.createNode<wa::DelayNode>(kMaxDelay);
    // Zero gains keep the loop open and the wow still until the setters run.
    for (wa::GainNode** gain : {&fb_, &wetGain_, &wowDepth1_, &wowDepth2_}) {
        *gain = graph_.createGain();
        (*gain)->gain.setValue(0.0f);
    }
    hp_ = graph_.createBiquad();
    hp_->setType(wa::BiquadFilterType::Highpass);
    hp_->frequency.setValue(160.0f);
    lp_ = graph_.createBiquad();
    lp_->setType(wa::BiquadFilterType::Lowpass);
    lp_->frequency.setValue(3200.0f);
    sat_ = graph_.createNode<wa::WaveShaperNode>();
    sat_->setCurve(saturationCurve());
    sat_->setOversample(wa::kOverSample2x);
    lfo1_ = graph_.createNode<wa::OscillatorNode>(wa::OscillatorType::Sine);
    lfo1_->frequency.setValue(0.7f);
    lfo2_ = graph_.createNode<wa::OscillatorNode>(wa::OscillatorType::Sine);
    lfo2_->frequency.setValue(7.5f);

    graph_.connect(in, delay_);
    graph_.connect(delay_, hp_);
    graph_.connect(hp_, lp_);
    graph_.connect(lp_, sat_);
    graph_.connect(sat_, fb_);
    graph_.connect(fb_, delay_);
    graph_.connect(sat_, wetGain_);
    graph_.connect(lfo1_, wowDepth1_);
    // A connected signal adds to the parameter's own value, so the wow swings around the tempo
    // delay without disturbing its glide.
    graph_.connectParam(wowDepth1_, &delay_->delayTime);
    graph_.connect(lfo2_, wowDepth2_);
    graph_.connectParam(wowDepth2_, &delay_->delayTime);
    lfo1_->start(0.0);
    lfo2_->start(0.0);

    in->setName("echo.in");
    out->setName("echo.out");
    delay_->setName("echo.delay");
    fb_->setName("echo.fb");
    wetGain_->setName("echo.wet");
    hp_->setName("echo.hp");
    lp_->setName("echo.lp");
    sat_->setName("echo.sat");
}

void EchoEffect::setDivision(double division) {
    const double n = json::mathRound(division);
    const int last = static_cast<int>(std::size(echoDivisionTable)) - 1;
    // A NaN fails the comparison and selects entry 0. Limiting before the cast keeps huge values
    // from overflowing the int.
    division_ = n > 0.0 ? static_cast<int>(std::min(n, static_cast<double>(last))) : 0;
    resync();
}

void EchoEffect::resync() {
    // At tempo 120, one beat gives 0.5 s; at tempo 20 it would be 3 s and is limited to 1.9 s. The
    // tempo is read here, so a tempo change takes effect at the next call.
    const double seconds = 60.0 / tempo_ * echoDivisionTable[division_].beats;
    target(delay_->delayTime, std::max(std::min(seconds, kMaxDelayTime), kMinDelayTime), graph_.currentTime(),
           kDelayTimeConstant);
}

void EchoEffect::setFeedback(double feedback) {
    feedback_ = feedback;
    target(fb_->gain, feedbackCurve(feedback), graph_.currentTime(), kFeedbackTimeConstant);
}

void EchoEffect::setTone(double tone) {
    tone_ = tone;
    applyTone();
}

void EchoEffect::applyTone() {
    // Equal steps of tone give equal frequency ratios: 0 is 700 Hz, 0.5 about 2900 Hz and 1 is
    // 12000 Hz.
    target(lp_->frequency, kToneLowHz * json::mathPow(kToneRatio, synths::clampUnit(tone_)), graph_.currentTime(),
           kToneTimeConstant);
}

void EchoEffect::setWow(double wow) {
    wow_ = wow;
    applyWow();
}

void EchoEffect::applyWow() {
    const double w = synths::clampUnit(wow_);
    const double now = graph_.currentTime();
    target(wowDepth1_->gain, kWowDepth1 * w, now, kWowTimeConstant);
    target(wowDepth2_->gain, kWowDepth2 * w, now, kWowTimeConstant);
}

void EchoEffect::connectWet() {
    if (wetConnected_) return;
    graph_.connect(wetGain_, out);
    wetConnected_ = true;
}

void EchoEffect::setWet(double wet) {
    wet_ = wet;
    const double a = synths::clampUnit(wet);
    // A wet level above zero cancels a pending unplug and connects the path before its gain rises.
    if (a > 0.0) {
        disconnectAt_ = -1.0;
        connectWet();
    }
    target(wetGain_->gain, a, graph_.currentTime(), kWetTimeConstant);
    // A disconnectAt_ of -1 means none is pending; testing it stops repeated zeros from pushing
    // the deadline back. The deadline counts from the last time given to update, the clock it is
    // checked against.
    if (a <= 0.0 && wetConnected_ && disconnectAt_ < 0.0) disconnectAt_ = lastUpdate_ + kDisconnectDelay;
}

void EchoEffect::update(double now) {
    lastUpdate_ = now;
    if (disconnectAt_ < 0.0 || now < disconnectAt_) return;
    disconnectAt_ = -1.0;
    if (!(wet_ > 0.0) && wetConnected_) {
        graph_.disconnect(wetGain_, out);
        wetConnected_ = false;
    }
}

// Silences the feedback and wet gains at once, restarts the tone, wow and delay glides from the
// stored settings, and brings both gains back 2.1 s later. Until then nothing recirculates, so the
// old contents of the delay line pass out unheard.
void EchoEffect::reapply() {
    const double now = graph_.currentTime();
    const double back = now + kReapplyDelay;
    for (wa::AudioParam* gain : {&fb_->gain, &wetGain_->gain}) {
        gain->cancelScheduledValues(now);
        gain->setValueAtTime(0.0f, now);
    }
    // Must precede resync, whose new glide would otherwise be cancelled too.
    delay_->delayTime.cancelScheduledValues(now);
    applyTone();
    applyWow();
    resync();
    fb_->gain.setValueAtTime(static_cast<float>(feedbackCurve(feedback_)), back);
    const double w = synths::clampUnit(wet_);
    if (w > 0.0) connectWet();
    wetGain_->gain.setValueAtTime(static_cast<float>(w), back);
}

}  // namespace lr8::mix
