/*
 * Adds a triangle to the player's bend and sends the sum to the engine. The caller alternates
 * tick() and advance(), rendering no more frames in between than tick() returned, so that updates
 * stay evenly spaced.
 */
#include "synths/slot/vibrato.h"

#include <algorithm>
#include <cmath>

#include "synths/dsp/engine_math.h"
#include "synths/slot/engine_values.h"

namespace lr8::synths {

namespace {

constexpr double kBendEpsilon = 1e-9;
constexpr double kMaxDepth = 0.6 * 0.5;  // of the full bend range
constexpr double kDelaySeconds = 0.25;
constexpr double kUpdatesPerSecond = 60.0;
constexpr double kPhaseStep = 0.1;

}  // namespace

void Vibrato::receiveBend(double value) {
    // Nothing is sent from here: the caller passes the bend to the engine itself.
    bendTarget_ = std::clamp(value, -1.0, 1.0);
    bendSent_ = bendTarget_;
}

void Vibrato::send(SynthEngine& engine, double bend) {
    if (std::fabs(bend - bendSent_) > kBendEpsilon) {
        bendSent_ = bend;
        engine.pitchBend(bendPosition(bend));
    }
}

void Vibrato::restoreBend(SynthEngine& engine) { send(engine, bendTarget_); }

void Vibrato::giveBendTo(SynthEngine& engine) const { engine.pitchBend(bendPosition(bendSent_)); }

int Vibrato::tick(SynthEngine& engine, double vibrato, double sampleRate) {
    if (countdown_ <= 0) {
        update(engine, vibrato, sampleRate);
        // 800 frames at 48 kHz; at least one, so that the caller's render loop moves on.
        countdown_ = static_cast<int>(std::max(1L, std::lround(sampleRate / kUpdatesPerSecond)));
    }
    return countdown_;
}

void Vibrato::advance(int frames) {
    countdown_ -= frames;
    framesSinceNoteOn_ += frames;
}

void Vibrato::update(SynthEngine& engine, double vibrato, double sampleRate) {
    const double depth = vibrato * kMaxDepth;
    double bend = bendTarget_;
    if (depth > 0.0 && framesSinceNoteOn_ > sampleRate * kDelaySeconds) {
        // Ten updates make a cycle. The first has phase 0.1, so t is 0.4 and the bend lies 0.6 of
        // the depth below the target.
        phase_ += kPhaseStep;
        phase_ = wrapPhase(phase_);
        const double t = 4.0 * phase_;
        bend = phase_ < 0.5 ? bendTarget_ + depth * (t - 1.0) : bendTarget_ + depth * (3.0 - t);
    } else {
        phase_ = 0.0;
    }
    send(engine, std::clamp(bend, -1.0, 1.0));
}

}  // namespace lr8::synths
