/*
 * Plays FM drum hits at their exact frame on a fixed set of voices. Writers push hits into a ring
 * under a mutex that the rendering side never takes; render drains the ring into a list sorted by
 * due time, then alternates between rendering the voices up to the next due frame and applying the
 * hits due there. A hit either chokes the sounding voices or starts a new one while the others
 * fade out.
 */
#include "mix/fm_drum_processor.h"

#include <algorithm>
#include <utility>

#include "json/ecma_math.h"
#include "wa/fdlibm.h"

namespace lr8::mix {
namespace {

// The natural logarithm of 1000: a gain multiplied n times by exp(-kLn1000 / n) ends at 1/1000, a
// fall of 60 dB.
constexpr double kLn1000 = 6.907755;
constexpr double kChokeSeconds = 0.008;
constexpr double kRetriggerSeconds = 0.004;

// Fixed-seed xorshift64 giving [0, 1): the processor's own random source.
FmDrumProcessor::RandomSource ownRandomSource() {
    // The seed must not be zero, because xorshift maps zero to itself and would return 0 forever.
    return [state = std::uint64_t{0x9e3779b97f4a7c15}]() mutable {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 -
        // 2^-53 and never rounds up to 1.
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
}

}  // namespace

FmDrumProcessor::FmDrumProcessor(double sampleRate, RandomSource random)
    : sampleRate_(sampleRate), random_(random ? std::move(random) : ownRandomSource()) {
    voices_.fill(FmDrumVoice(sampleRate));
}

void FmDrumProcessor::push(const FmDrumHit& hit) {
    std::lock_guard<std::mutex> lock(writerMutex_);
    const std::int32_t write = writeIndex_.load(std::memory_order_relaxed);
    const std::int32_t next = (write + 1) % kRingSize;
    // One ring place always stays empty, since equal indices mean an empty ring. When kRingSize -
    // 1 hits are waiting, the new hit is dropped.
    if (next == readIndex_.load(std::memory_order_acquire)) return;
    ring_[write] = hit;
    // The release store makes the hit written above visible to drainRing before the new index is.
    writeIndex_.store(next, std::memory_order_release);
}

void FmDrumProcessor::drainRing() {
    std::int32_t read = readIndex_.load(std::memory_order_relaxed);
    const std::int32_t write = writeIndex_.load(std::memory_order_acquire);
    while (read != write) {
        const FmDrumHit& hit = ring_[read];
        // A NaN time would sort behind every later hit and hold the lane forever.
        const double due = hit.timed && hit.time == hit.time ? hit.time : 0.0;
        if (hit.kind == 0 || hit.kind == 1) insertPending(hit, due);
        read = (read + 1) % kRingSize;
    }
    // Published only after the hits are copied, so push cannot overwrite a place still being read.
    readIndex_.store(read, std::memory_order_release);
}

// Keeps pending sorted by due time; equal times keep their arrival order.
void FmDrumProcessor::insertPending(const FmDrumHit& hit, double due) {
    if (pendingCount_ >= kPendingSize) return;
    int at = pendingCount_;
    while (at > 0 && pending_[at - 1].due > due) --at;
    // Opens a gap by shifting later hits back one place. Inserting due 2 into 1, 2, 3 lands
    // between 2 and 3.
    std::move_backward(pending_.begin() + at, pending_.begin() + pendingCount_,
                       pending_.begin() + pendingCount_ + 1);
    pending_[at] = Pending{due, hit};
    ++pendingCount_;
}

void FmDrumProcessor::render(float* out, int frames, double now) {
    drainRing();
    const auto frameOf = [&](const Pending& p) { return json::mathRound((p.due - now) * sampleRate_); };
    int start = 0;
    for (;;) {
        int end = frames;
        // With 128 frames at 48000 Hz, a hit due 1 ms after now splits the block at frame 48. An
        // overdue hit has a negative frame and is raised to start; one at frame 128 waits for the
        // next block.
        if (pendingCount_ > 0 && frameOf(pending_[0]) < frames) {
            end = static_cast<int>(std::max(frameOf(pending_[0]), static_cast<double>(start)));
        }
        for (FmDrumVoice& v : voices_) {
            if (v.active()) v.render(out, start, end);
        }
        if (end >= frames) return;
        // At least the first pending hit is taken on each pass, so the loop always advances, and
        // hits sharing a frame are applied in list order.
        int taken = 0;
        while (taken < pendingCount_ && frameOf(pending_[taken]) <= end) apply(pending_[taken++].hit);
        std::move(pending_.begin() + taken, pending_.begin() + pendingCount_, pending_.begin());
        pendingCount_ -= taken;
        start = end;
    }
}

void FmDrumProcessor::apply(const FmDrumHit& hit) {
    if (hit.kind == 1) {
        choke();
    } else {
        startHit(hit.params);
    }
}

void FmDrumProcessor::choke() {
    // At 48000 Hz the 8 ms cover 384 samples, giving a factor of about 0.982 per sample.
    const double mul = wa::fdlibm::exp(-kLn1000 / (sampleRate_ * kChokeSeconds));
    for (FmDrumVoice& v : voices_) {
        if (v.active()) v.release(mul);
    }
}

void FmDrumProcessor::startHit(const FmDrumParams& params) {
    const double mul = wa::fdlibm::exp(-kLn1000 / (sampleRate_ * kRetriggerSeconds));
    FmDrumVoice* chosen = nullptr;
    FmDrumVoice* quietest = nullptr;
    for (FmDrumVoice& v : voices_) {
        if (v.active()) {
            // Voices already fading keep the rate they have.
            if (!v.releasing()) v.release(mul);
            if (quietest == nullptr || v.level() < quietest->level()) quietest = &v;
        } else if (chosen == nullptr) {
            chosen = &v;
        }
    }
    // With no idle voice left, the quietest one is cut off and reused, where the jump is smallest.
    if (chosen == nullptr) chosen = quietest;
    chosen->start(params, random_());
}

}  // namespace lr8::mix
