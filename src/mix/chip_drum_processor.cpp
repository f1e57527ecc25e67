/*
 * Plays a chip drum voice through a sample-and-hold and a bit quantiser, adding the result to the
 * output. push() passes messages through a ring, with a lock among writers only. render() drains
 * them into a time-sorted pending list without that lock and applies each at its own frame, before
 * the voice is sampled there.
 */
#include "mix/chip_drum_processor.h"

#include <algorithm>
#include <cmath>

namespace lr8::mix {

ChipDrumProcessor::ChipDrumProcessor(double sampleRate) : sampleRate_(sampleRate), voice_(sampleRate) {}

void ChipDrumProcessor::push(const ChipDrumHit& hit) {
    std::lock_guard<std::mutex> lock(writerMutex_);
    const std::int32_t write = writeIndex_.load(std::memory_order_relaxed);
    const std::int32_t next = (write + 1) % kRingSize;
    // One slot stays empty, so that equal indices can only mean an empty ring; a message that
    // would fill it is dropped.
    if (next == readIndex_.load(std::memory_order_acquire)) return;
    ring_[write] = hit;
    writeIndex_.store(next, std::memory_order_release);
}

// Moves waiting messages into pending, sorted by time; equal times keep their
// arrival order. A message whose time is NaN is due at once.
void ChipDrumProcessor::drainRing() {
    std::int32_t read = readIndex_.load(std::memory_order_relaxed);
    const std::int32_t write = writeIndex_.load(std::memory_order_acquire);
    while (read != write) {
        ChipDrumHit hit = ring_[read];
        // A NaN time would sort behind every later hit and hold the lane forever.
        if (hit.time != hit.time) hit.time = 0.0;
        if (pendingCount_ < kPendingSize) {
            int at = pendingCount_;
            while (at > 0 && pending_[at - 1].time > hit.time) --at;
            std::move_backward(pending_.begin() + at, pending_.begin() + pendingCount_,
                               pending_.begin() + pendingCount_ + 1);
            pending_[at] = hit;
            ++pendingCount_;
        }
        read = (read + 1) % kRingSize;
    }
    // Released only after the slots are copied, so that push() cannot overwrite one still being
    // read.
    readIndex_.store(read, std::memory_order_release);
}

void ChipDrumProcessor::apply(const ChipDrumHit& hit) {
    if (hit.kind == 0) {
        voice_.start(hit);
    } else if (hit.kind == 1) {
        voice_.choke();
    }
}

void ChipDrumProcessor::render(float* out, int frames, double now) {
    drainRing();
    // A held level sounds on after the voice ends, so rendering continues until a hold tick takes
    // in zero.
    if (pendingCount_ == 0 && !voice_.active() && held_ == 0.0) return;

    // 4 bits give 2^3 = 8 steps on each side of zero.
    const double levels = std::exp2(std::min(std::max(bits(), 1.0), 16.0) - 1.0);
    const double step = std::min(std::max(rate(), 1.0) / sampleRate_, 1.0);
    int taken = 0;
    for (int i = 0; i < frames; ++i) {
        while (taken < pendingCount_ && i >= std::round((pending_[taken].time - now) * sampleRate_)) {
            apply(pending_[taken++]);
        }
        const double s = voice_.active() ? voice_.sample() : 0.0;
        // With rate 12000 at 48000 Hz, step is 0.25: every fourth frame takes a new sample.
        ratePhase_ += step;
        if (ratePhase_ >= 1.0) {
            held_ = s;
            ratePhase_ -= 1.0;
        }
        out[i] += static_cast<float>(std::round(levels * held_) / levels);
    }
    std::move(pending_.begin() + taken, pending_.begin() + pendingCount_, pending_.begin());
    pendingCount_ -= taken;
}

}  // namespace lr8::mix
