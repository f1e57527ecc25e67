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
    heldCount_ = 0;
    arpKey_ = -1;
    arpIndex_ = -1;
    arpDirection_ = 1;
    countdown_ = 0;
}

void Arpeggiator::stop(SynthEngine& engine) {
    if (arpKey_ >= 0) engine.noteOff(arpKey_);
    clear();
}

int Arpeggiator::find(int key) const {
    for (int i = 0; i < heldCount_; ++i) {
        if (heldKeys_[i].key == key) return i;
    }
    return -1;
}

bool Arpeggiator::noteOn(SynthEngine& engine, int key, double velocity, int mode, int stepLength) {
    if (find(key) >= 0 || heldCount_ == kMaxHeldKeys) return false;
    heldKeys_[heldCount_++] = {key, velocity};
    if (arpKey_ >= 0) return false;
    arpIndex_ = -1;
    arpDirection_ = 1;
    step(engine, mode);
    countdown_ = stepLength;
    return true;
}

void Arpeggiator::noteOff(SynthEngine& engine, int key) {
    const int held = find(key);
    if (held < 0) {
        engine.noteOff(key);  // begun before the arpeggiator took over
        return;
    }
    std::copy(heldKeys_.begin() + held + 1, heldKeys_.begin() + heldCount_, heldKeys_.begin() + held);
    --heldCount_;
    // The sounding key keeps sounding while others are held, until the next step.
    if (heldCount_ == 0 && arpKey_ >= 0) {
        engine.noteOff(arpKey_);
        arpKey_ = -1;
        arpIndex_ = -1;
    }
}

int Arpeggiator::tick(SynthEngine& engine, int mode, int stepLength) {
    if (countdown_ <= 0) {
        step(engine, mode);
        countdown_ = stepLength;
    }
    return countdown_;
}

int Arpeggiator::nextPosition(int mode, int n) {
    if (n == 1) return 0;
    switch (mode) {
        case ArpDown: return arpIndex_ < 0 ? n - 1 : (arpIndex_ - 1 + n) % n;
        case ArpUpDown:
            if (arpIndex_ < 0) {
                arpDirection_ = 1;
                return 0;
            }
            // The end notes are not repeated: A B C B A B C ...
            if (arpIndex_ + arpDirection_ < 0 || arpIndex_ + arpDirection_ > n - 1) {
                arpDirection_ = -arpDirection_;
            }
            return std::clamp(arpIndex_ + arpDirection_, 0, n - 1);
        default: return arpIndex_ < 0 ? 0 : (arpIndex_ + 1) % n;
    }
}

void Arpeggiator::step(SynthEngine& engine, int mode) {
    const int n = heldCount_;
    if (n == 0) return;
    std::array<int, kMaxHeldKeys> sorted{};
    for (int i = 0; i < n; ++i) sorted[i] = i;
    // Held keys are unique, so the order is fully defined; std::sort never allocates.
    std::sort(sorted.begin(), sorted.begin() + n, [&](int a, int b) { return heldKeys_[a].key < heldKeys_[b].key; });
    arpIndex_ = std::min(nextPosition(mode, n), n - 1);
    const HeldKey& next = heldKeys_[sorted[arpIndex_]];
    if (next.key == arpKey_) return;  // no retrigger of the sounding note
    if (arpKey_ >= 0) engine.noteOff(arpKey_);
    arpKey_ = next.key;
    engine.noteOn(next.key, noteVelocity(next.velocity));
}

}  // namespace lr8::synths
