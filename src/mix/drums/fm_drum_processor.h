#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "mix/drums/drum_hit_kind.h"
#include "mix/drums/drum_hit_queue.h"
#include "mix/drums/fm_drum_voice.h"

namespace lr8::mix {

// A message to an FM drum processor: a hit, or a choke of every voice.
struct FmDrumHit {
    DrumHitKind kind = DrumHitKind::Hit;
    std::uint8_t timed = 1;  // 0: due at once
    double time = 0.0;       // seconds on the graph clock
    FmDrumParams params;     // ignored by a choke
};

// The FM voices of one drum lane. The control side pushes hits into a ring;
// the audio side renders 128 frames per quantum and starts each hit at its
// own frame. Up to four voices sound at once; a new hit fades the lane's
// sounding voices out over 4 ms.
class FmDrumProcessor {
public:
    static constexpr int kRingSize = 256;
    static constexpr int kPendingSize = 256;
    static constexpr int kVoiceCount = 4;

    using RandomSource = std::function<double()>;

    // random returns a value in [0, 1) for every hit (on the audio thread).
    // Without one the processor uses its own fixed-seed generator, so a hit
    // can never fail on the audio thread.
    FmDrumProcessor(double sampleRate, RandomSource random);
    FmDrumProcessor(const FmDrumProcessor&) = delete;
    FmDrumProcessor& operator=(const FmDrumProcessor&) = delete;

    // Control side: queues a message; dropped, and counted, when 255 are waiting.
    void push(const FmDrumHit& hit) { queue_.push(hit); }
    // Audio side: adds frames of sound into out; now is the graph time of
    // out[0].
    void render(float* out, int frames, double now);

    // Inspection for tests and meters (audio side).
    const FmDrumVoice& voice(int index) const { return voices_[index]; }
    int pendingCount() const { return queue_.pendingCount(); }
    // Any thread: the messages dropped since the last call.
    std::uint32_t takeDroppedHits() { return queue_.takeDropped(); }

private:
    void apply(const FmDrumHit& hit);
    void choke();
    void startHit(const FmDrumParams& params);

    const double sampleRate_;
    RandomSource random_;
    std::array<FmDrumVoice, kVoiceCount> voices_;
    DrumHitQueue<FmDrumHit, kRingSize, kPendingSize> queue_;
};

}  // namespace lr8::mix
