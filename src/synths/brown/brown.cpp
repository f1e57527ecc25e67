/*
 * Connects the engine interface to the synthesizer core and runs the core's output through the
 * delay in place. Parameters with a control slot are forwarded to the core, while the delay's are
 * read from the stored values at each render. Until prepare has built a core, note and parameter
 * calls do nothing and render writes silence; a tempo set earlier is kept and handed over by
 * startCore.
 */
#include "synths/brown/brown.h"

#include <algorithm>

#include "synths/brown/brown_param_table.h"

namespace lr8::synths {

namespace {

// Slots that only exist on the measured model; cleared at every prepare.
constexpr std::array<int, 3> kClearedSlots = {49, 52, 53};

std::size_t keyIndex(int key) { return static_cast<std::size_t>(key & 127); }

}  // namespace

Brown::Brown() {
    installParams(brownParamTable());
    delayOn_ = findParam("dly_on");
    delayTime_ = findParam("dly_time");
    delayFeedback_ = findParam("dly_fb");
    delayStereo_ = findParam("dly_stereo");
    delayMix_ = findParam("dly_mix");
}

void Brown::prepare(double sampleRate, int) {
    core_ = std::make_unique<BrownCore>();  // built before the old one goes
    core_->setSampleRate(sampleRate);
    delay_.prepare(sampleRate);
    startCore();
}

void Brown::silence() {
    if (!core_) return;
    core_->silence();
    delay_.silence();
    held_.fill(0);
}

void Brown::startCore() {
    held_.fill(0);
    core_->setTempo(tempo_);
    for (int slot : kClearedSlots) core_->setControl(slot, 0.0);
    applyAllParams();
}

void Brown::noteOn(int note, int velocity) {
    if (!core_) return;
    std::uint8_t& held = held_[keyIndex(note)];
    // The core stacks every press but removes one per release. Without this release, pressing key
    // 60 twice and letting go once would leave a 60 held in the core.
    if (held != 0) core_->noteOff(0, note);
    core_->noteOn(0, note, velocity);
    held = 1;
}

void Brown::noteOff(int note) {
    if (!core_) return;
    core_->noteOff(0, note);
    held_[keyIndex(note)] = 0;
}

void Brown::pitchBend(int value) {
    if (!core_) return;
    // 8192 is the centre and gives 0; 0 gives -1 and 16383 gives about 0.9999.
    core_->setBendTarget(std::clamp((value - 8192) / 8192.0, -1.0, 1.0));
}

void Brown::allNotesOff() {
    if (!core_) return;
    core_->controller(0, 64, 0);
    for (int key = 0; key < 128; ++key) {
        std::uint8_t& held = held_[keyIndex(key)];
        // Only keys marked by noteOn are released, and each mark stands for a single press in the
        // core.
        if (held == 0) continue;
        core_->noteOff(0, key);
        held = 0;
    }
}

void Brown::setTempo(double bpm) {
    tempo_ = bpm;
    if (core_) core_->setTempo(bpm);
}

void Brown::setParam(int index, double value) {
    if (!core_ || index < 0 || index >= static_cast<int>(paramTable().size())) return;
    const int slot = paramTable()[static_cast<std::size_t>(index)].controlId;
    // A negative controlId marks a parameter that has no slot in the core.
    if (slot >= 0) core_->setControl(slot, value);
}

DelaySettings Brown::delaySettings() const {
    DelaySettings s;
    s.on = storedValue(delayOn_) >= 0.5;
    s.time = delayTimeSeconds(static_cast<float>(storedValue(delayTime_)));
    s.feedback = storedValue(delayFeedback_);
    s.stereo = storedValue(delayStereo_);
    s.mix = storedValue(delayMix_);
    return s;
}

void Brown::render(float* left, float* right, int frames) {
    if (!core_) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    core_->render(left, right, frames);
    // The delay works on the buffers the core has just filled, so this order is required.
    delay_.process(left, right, frames, delaySettings());
}

}  // namespace lr8::synths
