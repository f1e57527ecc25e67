#include "synths/slot/vibrato.h"

#include <algorithm>
#include <cmath>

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
    bendTarget = std::clamp(value, -1.0, 1.0);
    bendSent = bendTarget;
}

void Vibrato::send(SynthEngine& engine, double bend) {
    if (std::fabs(bend - bendSent) > kBendEpsilon) {
        bendSent = bend;
        engine.pitchBend(bendPosition(bend));
    }
}

void Vibrato::restoreBend(SynthEngine& engine) { send(engine, bendTarget); }

int Vibrato::tick(SynthEngine& engine, double vibrato, double sampleRate) {
    if (countdown <= 0) {
        update(engine, vibrato, sampleRate);
        countdown =
            static_cast<int>(std::max(1L, std::lround(sampleRate / kUpdatesPerSecond)));
    }
    return countdown;
}

void Vibrato::advance(int frames) {
    countdown -= frames;
    framesSinceNoteOn += frames;
}

void Vibrato::update(SynthEngine& engine, double vibrato, double sampleRate) {
    const double depth = vibrato * kMaxDepth;
    double bend = bendTarget;
    if (depth > 0.0 && framesSinceNoteOn > sampleRate * kDelaySeconds) {
        phase += kPhaseStep;
        phase -= std::floor(phase);
        const double t = 4.0 * phase;
        bend = phase < 0.5 ? bendTarget + depth * (t - 1.0) : bendTarget + depth * (3.0 - t);
    } else {
        phase = 0.0;
    }
    send(engine, std::clamp(bend, -1.0, 1.0));
}

}  // namespace lr8::synths
