#include "synths/slot/arpeggiator.h"

#include <algorithm>
#include <cmath>

#include "synths/slot/engine_values.h"

namespace lr8::synths {

int arpStepLength(double sampleRate, double speed) {
    // Capped before rounding so a far-out speed cannot overflow lround.
    const double frames = std::min(sampleRate / (std::pow(7.5, speed) * 8.0), 1e9);
    return static_cast<int>(std::max(1L, std::lround(frames)));
}

void Arpeggiator::clear() {
    heldCount = 0;
    arpKey = -1;
    arpIndex = -1;
    arpDirection = 1;
    countdown = 0;
}

void Arpeggiator::stop(SynthEngine& engine) {
    if (arpKey >= 0) engine.noteOff(arpKey);
    clear();
}

int Arpeggiator::find(int key) const {
    for (int i = 0; i < heldCount; ++i) {
        if (heldKeys[i].key == key) return i;
    }
    return -1;
}

bool Arpeggiator::noteOn(SynthEngine& engine, int key, double velocity, int mode,
                         int stepLength) {
    if (find(key) >= 0 || heldCount == kMaxHeldKeys) return false;
    heldKeys[heldCount++] = {key, velocity};
    if (arpKey >= 0) return false;
    arpIndex = -1;
    arpDirection = 1;
    step(engine, mode);
    countdown = stepLength;
    return true;
}

void Arpeggiator::noteOff(SynthEngine& engine, int key) {
    const int held = find(key);
    if (held < 0) {
        engine.noteOff(key);  // begun before the arpeggiator took over
        return;
    }
    std::copy(heldKeys.begin() + held + 1, heldKeys.begin() + heldCount, heldKeys.begin() + held);
    --heldCount;
    // The sounding key keeps sounding while others are held, until the next step.
    if (heldCount == 0 && arpKey >= 0) {
        engine.noteOff(arpKey);
        arpKey = -1;
        arpIndex = -1;
    }
}

int Arpeggiator::tick(SynthEngine& engine, int mode, int stepLength) {
    if (countdown <= 0) {
        step(engine, mode);
        countdown = stepLength;
    }
    return countdown;
}

int Arpeggiator::nextPosition(int mode, int n) {
    if (n == 1) return 0;
    switch (mode) {
        case ArpDown:
            return arpIndex < 0 ? n - 1 : (arpIndex - 1 + n) % n;
        case ArpUpDown:
            if (arpIndex < 0) {
                arpDirection = 1;
                return 0;
            }
            // The end notes are not repeated: A B C B A B C ...
            if (arpIndex + arpDirection < 0 || arpIndex + arpDirection > n - 1) {
                arpDirection = -arpDirection;
            }
            return std::clamp(arpIndex + arpDirection, 0, n - 1);
        default:
            return arpIndex < 0 ? 0 : (arpIndex + 1) % n;
    }
}

void Arpeggiator::step(SynthEngine& engine, int mode) {
    const int n = heldCount;
    if (n == 0) return;
    std::array<int, kMaxHeldKeys> sorted{};
    for (int i = 0; i < n; ++i) sorted[i] = i;
    // Held keys are unique, so the order is fully defined; std::sort never allocates.
    std::sort(sorted.begin(), sorted.begin() + n,
              [&](int a, int b) { return heldKeys[a].key < heldKeys[b].key; });
    arpIndex = std::min(nextPosition(mode, n), n - 1);
    const HeldKey& next = heldKeys[sorted[arpIndex]];
    if (next.key == arpKey) return;  // no retrigger of the sounding note
    if (arpKey >= 0) engine.noteOff(arpKey);
    arpKey = next.key;
    engine.noteOn(next.key, noteVelocity(next.velocity));
}

}  // namespace lr8::synths
