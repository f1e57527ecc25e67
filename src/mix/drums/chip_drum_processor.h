#pragma once

#include <atomic>
#include <cstdint>

#include "mix/drums/chip_drum_voice.h"
#include "mix/drums/drum_hit_queue.h"

namespace lr8::mix {

// The chip-mode voice of one drum lane, followed by a sample-rate reduction
// and a bit-depth quantiser. The control side pushes hits into a ring; the
// audio side applies each at its own frame.
class ChipDrumProcessor {
public:
    static constexpr int kRingSize = 128;
    static constexpr int kPendingSize = 128;

    explicit ChipDrumProcessor(double sampleRate);
    ChipDrumProcessor(const ChipDrumProcessor&) = delete;
    ChipDrumProcessor& operator=(const ChipDrumProcessor&) = delete;

    // Control side: queues a message; dropped, and counted, when 127 are waiting.
    void push(const ChipDrumHit& hit) { queue_.push(hit); }
    // Any thread: bit depth (1..16 used) and sample-hold rate in Hz (at least
    // 1, at most the sample rate used); the next render reads them.
    void setBits(double bits) { bits_.store(bits, std::memory_order_relaxed); }
    void setRate(double rate) { rate_.store(rate, std::memory_order_relaxed); }
    double bits() const { return bits_.load(std::memory_order_relaxed); }
    double rate() const { return rate_.load(std::memory_order_relaxed); }

    // Audio side: adds frames of sound into out; now is the graph time of out[0].
    void render(float* out, int frames, double now);

    // Inspection for tests (audio side).
    const ChipDrumVoice& voice() const { return voice_; }
    int pendingCount() const { return queue_.pendingCount(); }
    // Any thread: the messages dropped since the last call.
    std::uint32_t takeDroppedHits() { return queue_.takeDropped(); }

private:
    void apply(const ChipDrumHit& hit);

    const double sampleRate_;
    ChipDrumVoice voice_;
    DrumHitQueue<ChipDrumHit, kRingSize, kPendingSize> queue_;
    std::atomic<double> bits_{16.0};
    std::atomic<double> rate_{48000.0};
    double ratePhase_ = 1.0;
    double held_ = 0.0;
};

}  // namespace lr8::mix
