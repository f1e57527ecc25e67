/*
 * Turns queued hits into the sound of a chip drum voice with reduced rate and bit depth. render()
 * drains the queue, applies the hits due at each frame, then samples, holds and quantises the
 * voice and adds it to out.
 */
#include "mix/drums/chip_drum_processor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lr8::mix {

ChipDrumProcessor::ChipDrumProcessor(double sampleRate) : sampleRate_(sampleRate), voice_(sampleRate) {}

void ChipDrumProcessor::apply(const ChipDrumHit& hit) {
    if (hit.kind == DrumHitKind::Hit) {
        voice_.start(hit);
    } else if (hit.kind == DrumHitKind::Choke) {
        voice_.choke();
    }
}

void ChipDrumProcessor::render(float* out, int frames, double now) {
    queue_.drain([](const ChipDrumHit& hit) -> std::optional<double> {
        // A NaN time would sort behind every later hit and hold the lane forever.
        return hit.time == hit.time ? hit.time : 0.0;
    });
    const int count = queue_.pendingCount();
    if (count == 0 && !voice_.active() && held_ == 0.0) return;

    const double levels = std::exp2(std::min(std::max(bits(), 1.0), 16.0) - 1.0);
    const double step = std::min(std::max(rate(), 1.0) / sampleRate_, 1.0);
    int taken = 0;
    for (int i = 0; i < frames; ++i) {
        // At 48000 Hz a hit 0.001 s after now waits for frame 48; an overdue one rounds to a
        // negative frame and applies at frame 0.
        while (taken < count && i >= std::round((queue_.pending(taken).due - now) * sampleRate_)) {
            apply(queue_.pending(taken++).hit);
        }
        const double s = voice_.active() ? voice_.sample() : 0.0;
        ratePhase_ += step;
        if (ratePhase_ >= 1.0) {
            held_ = s;
            ratePhase_ -= 1.0;
        }
        out[i] += static_cast<float>(std::round(levels * held_) / levels);
    }
    // Removed only after the loop, which indexes the queue by taken; later hits stay for the next
    // render.
    queue_.removeFront(taken);
}

}  // namespace lr8::mix
