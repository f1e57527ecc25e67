#include "synths/millie/millie_voice.h"

#include <algorithm>

#include "synths/dsp/ac_coupling.h"
#include "synths/dsp/engine_math.h"
#include "synths/millie/millie_voice_detail.h"
#include "synths/millie/millie_voice_tables.h"

namespace lr8::synths {

namespace {

using namespace millie_detail;

// The envelopes' retrigger dip.
constexpr double kRetriggerHold = 0.0037;

}  // namespace

MillieVoice::VelocityTerms MillieVoice::velocityTermsFor(int v) {
    const MillieCurves& c = millieCurves();
    const double vd = v;
    return {std::pow(std::max(vd - 1.0, 0.0) / 126.0, 1.73),
            std::pow(vd / 127.0, 1.4),
            std::pow(vd / 127.0, 1.5),
            c.ampUp.at(vd),
            c.ampHalfUp.at(vd),
            c.ampHalfDown.at(vd),
            c.ampDown.at(vd),
            c.cutoffUp.at(vd),
            c.cutoffHalfUp.at(vd),
            c.cutoffDown.at(vd)};
}

MillieVoice::MillieVoice(double sr)
    : sampleRate_(sr),
      voiceRate_(2.0 * sr),
      dt_(1.0 / (2.0 * sr)),
      driftScale_(0.048 / std::sqrt(kPi * dt_)),
      cutoffCeiling_(std::min(0.45 * 2.0 * sr, 16750.0 * std::pow(sr / 48000.0, 0.16))) {
    // The engine delivers every slot when it is prepared; until then a voice
    // starts from the parameter defaults, so on its own it plays like a fresh engine.
    for (const ParamRow& row : millieParamRows()) setControl(row.controlId, row.defaultValue);

    // Second-order Butterworth low-pass at 0.390625 x sr smooths the filter output.
    const double w = 2.454369260617026 * sampleRate_ / voiceRate_;
    const double alpha = std::sin(w) / 1.41421356;
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    tail_.sb0 = (1.0 - cw) * 0.5 / a0;
    tail_.sb1 = (1.0 - cw) / a0;
    tail_.sb2 = tail_.sb0;
    tail_.sa1 = -2.0 * cw / a0;
    tail_.sa2 = (1.0 - alpha) / a0;
    tail_.acPole = AcCoupling::pole(voiceRate_);
}

void MillieVoice::silence() {
    // A voice holds no memory of its own elsewhere: a new one allocates nothing.
    MillieVoice next(sampleRate_);
    next.slots_ = slots_;
    next.bend_ = bend_;
    next.bendValue_ = bendValue_;
    next.aftertouch_ = aftertouch_;
    next.tempo_ = tempo_;
    next.pitch_ = pitch_;
    next.glideTarget_ = glideTarget_;
    next.glideElapsed_ = glideElapsed_;
    next.glideTime_ = glideTime_;
    next.glideStartRatio_ = glideStartRatio_;
    next.glideEndRatio_ = glideEndRatio_;
    next.lfoPhase_ = lfoPhase_;
    next.lfoHeld_ = lfoHeld_;
    next.lfoNoise_ = lfoNoise_;
    next.fadeTimer_ = fadeTimer_;
    next.vibratoPhase_ = vibratoPhase_;
    next.phase3_ = phase3_;
    *this = next;
}

void MillieVoice::setControl(int id, double value) {
    if (id < 0 || id >= kMillieVoiceSlotCount) return;
    // A NaN would pass a clamp and later index the bend and sync tables; it reads as 0.
    double& held = slots_[static_cast<std::size_t>(id)];
    const double before = held;
    held = value > 0.0 ? std::min(value, 1.0) : 0.0;
    // A wheel held while another range arrives (a new sound, this engine
    // taking over the slot) bends by the new range at once, not only once
    // the wheel moves again.
    if (id == BendRange && held != before) bendBy(held);
}

int MillieVoice::pickKey() const {
    const double assign = slot(KeyAssign);
    const int* begin = held_.data();
    const int* end = begin + heldCount_;
    if (assign < kFirstChoice) return *std::min_element(begin, end);
    if (assign < kLastChoice) return held_[static_cast<std::size_t>(heldCount_ - 1)];
    return *std::max_element(begin, end);
}

void MillieVoice::removeKey(int key) {
    int* begin = held_.data();
    heldCount_ = static_cast<int>(std::remove(begin, begin + heldCount_, key) - begin);
}

void MillieVoice::noteOn(int key, int newVelocity) {
    if (newVelocity <= 0) {
        noteOff(key);
        return;
    }
    removeKey(key);
    if (heldCount_ == static_cast<int>(held_.size())) {
        // Only keys outside 0..127 can fill the stack; forget the oldest.
        std::copy(held_.begin() + 1, held_.end(), held_.begin());
        --heldCount_;
    }
    held_[static_cast<std::size_t>(heldCount_++)] = key;
    startNote(pickKey(), newVelocity, gate_ && slot(KeyMode) < 0.525);
}

void MillieVoice::noteOff(int key) {
    removeKey(key);
    if (heldCount_ == 0) {
        gate_ = false;
        releaseEnvelopes(0.0);
        return;
    }
    const int picked = pickKey();
    if (picked != note_) startNote(picked, velocity_, slot(KeyMode) < 0.525);
}

void MillieVoice::releaseEnvelopes(double hold) {
    for (Envelope& e : envelopes_) {
        e.stage = Release;
        e.hold = hold;
    }
}

void MillieVoice::startNote(int key, int newVelocity, bool retrigger) {
    const double glide = millieCurves().glide.at(slot(Portamento));
    const double target = 100.0 * playableNote(key);
    if (glide > 0.0) {
        const double f = centsToHz(target);
        glideStartRatio_ = std::exp2(pitch_ / 1200.0);
        glideEndRatio_ = std::exp2(target / 1200.0);
        glideElapsed_ = 0.0;
        glideTime_ = glide * std::pow(f / 261.63, -0.115) / (std::exp2(0.9) - 1.0);
    } else {
        pitch_ = target;
        glideTime_ = 0.0;
    }
    glideTarget_ = target;

    const bool wasGated = gate_;
    note_ = key;
    if (newVelocity != velocity_) vel_ = velocityTermsFor(newVelocity);
    velocity_ = newVelocity;
    gate_ = true;

    if (wasGated) {
        if (!retrigger) return;  // legato: envelopes, LFO and VCO 3 run on
        releaseEnvelopes(kRetriggerHold);
    } else {
        for (Envelope& e : envelopes_) {
            e.stage = Attack;
            e.hold = 0.0;
        }
    }

    fadeTimer_ = 0.0;
    if (slot(LfoRetrig) >= 0.5) {
        const double shape = slot(LfoShape);
        // Triangle and ramp start at their zero crossing.
        if (shape < 0.125) {
            lfoPhase_ = 0.25;
        } else if (shape >= kFirstChoice && shape < 0.525) {
            lfoPhase_ = 0.5;
        } else {
            lfoPhase_ = 0.0;
        }
    }
    if (slot(Vco3Retrig) >= 0.5) phase3_ = 0.0;
}

void MillieVoice::pitchBend(int value) {
    bendValue_ = value;
    bendBy(slot(BendRange));
}

void MillieVoice::bendBy(double bendRange) {
    const double d = bendValue_ >= 8192 ? 8191.0 : 8192.0;
    bend_ =
        std::min(millie_tables::kMaxBendUpSemitones, (bendValue_ - 8192) / d * millie_tables::bendRangeOf(bendRange));
}

void MillieVoice::render(float* left, float* right, int frames) {
    // A lane of its own.
    MillieVoiceLanes lanes;
    MillieVoice* const self = this;
    lanes.render({&self, 1}, {&left, 1}, frames);
    std::copy(left, left + frames, right);
}

double MillieVoice::envelopeStep(Envelope& e, int k) {
    const auto i = static_cast<std::size_t>(k);
    const double sustain = plan_.sustain[i];
    const double decayFactor = plan_.decayFactor[i];
    switch (e.stage) {
        case Attack: {
            e.level += (1.0524 - e.level) * plan_.attackRise[i];
            if (e.level >= 1.0) {
                e.level = 1.0;
                e.stage = Decay;
            }
            break;
        }
        case Decay: e.level = sustain + (e.level - sustain) * decayFactor; break;
        case Release:
            e.level *= decayFactor;
            if (e.hold > 0.0) {
                e.hold -= dt_;
                if (e.hold <= 0.0) {
                    e.hold = 0.0;
                    e.stage = Attack;
                }
            } else if (e.level < 1e-9) {
                e.level = 0.0;
                e.stage = Idle;
            }
            break;
        default: break;
    }
    return e.level;
}

}  // namespace lr8::synths
