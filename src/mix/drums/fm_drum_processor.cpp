/*
 * Splits each audio block at the frames where hits fall due, so the voices sound up to that frame
 * before the hit changes them. render moves queued messages into the pending list, then hands the
 * due ones to apply, which leads to choke or startHit. Both fade the sounding voices through
 * release, and startHit also picks a voice for the new sound.
 */
#include "mix/drums/fm_drum_processor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "json/ecma_math.h"
#include "wa/fdlibm.h"

namespace lr8::mix {
namespace {

constexpr double kFmChokeSeconds = 0.008;
constexpr double kRetriggerSeconds = 0.004;

// Fixed-seed xorshift64 giving [0, 1): the processor's own random source.
FmDrumProcessor::RandomSource ownRandomSource() {
    // The state must start nonzero, since xorshift never leaves zero. The shift keeps 53 bits,
    // which a double holds exactly.
    return [state = std::uint64_t{0x9e3779b97f4a7c15}]() mutable {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
}

}  // namespace

FmDrumProcessor::FmDrumProcessor(double sampleRate, RandomSource random)
    : sampleRate_(sampleRate), random_(random ? std::move(random) : ownRandomSource()) {
    voices_.fill(FmDrumVoice(sampleRate));
}

void FmDrumProcessor::render(float* out, int frames, double now) {
    queue_.drain([](const FmDrumHit& hit) -> std::optional<double> {
        if (hit.kind != DrumHitKind::Hit && hit.kind != DrumHitKind::Choke) return std::nullopt;
        // A NaN time would sort behind every later hit and hold the lane forever.
        return hit.timed && hit.time == hit.time ? hit.time : 0.0;
    });
    const auto frameOf = [&](int index) { return json::mathRound((queue_.pending(index).due - now) * sampleRate_); };
    int start = 0;
    for (;;) {
        const int count = queue_.pendingCount();
        int end = frames;
        // A late hit has a negative frame and moves up to start. A hit due 1 ms after now at 48
        // kHz lets frames 0 to 47 render first, then starts at 48.
        if (count > 0 && frameOf(0) < frames) end = static_cast<int>(std::max(frameOf(0), static_cast<double>(start)));
        for (FmDrumVoice& v : voices_) {
            if (v.active()) v.render(out, start, end);
        }
        if (end >= frames) return;
        int taken = 0;
        while (taken < count && frameOf(taken) <= end) apply(queue_.pending(taken++).hit);
        queue_.removeFront(taken);
        start = end;
    }
}

void FmDrumProcessor::apply(const FmDrumHit& hit) {
    if (hit.kind == DrumHitKind::Choke) {
        choke();
    } else {
        startHit(hit.params);
    }
}

void FmDrumProcessor::choke() {
    const double mul = wa::fdlibm::exp(-kLn1000 / (sampleRate_ * kFmChokeSeconds));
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
            // A voice already fading keeps its own rate.
            if (!v.releasing()) v.release(mul);
            if (quietest == nullptr || v.level() < quietest->level()) quietest = &v;
        } else if (chosen == nullptr) {
            chosen = &v;
        }
    }
    // With every voice active, the one whose fade has gone furthest is cut off and reused.
    if (chosen == nullptr) chosen = quietest;
    chosen->start(params, random_());
}

}  // namespace lr8::mix
