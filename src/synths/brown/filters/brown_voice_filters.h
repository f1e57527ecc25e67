#pragma once

#include <array>
#include <span>

#include "synths/brown/filters/brown_filter.h"
#include "synths/brown/filters/brown_lanes.h"
#include "synths/brown/brown_voice.h"

namespace lr8::synths {

// The pre-filters and ladders of every running voice, side by side in vector
// lanes. A voice's ladder is one long chain of divisions, square roots and
// saturations, so one voice alone leaves the processor waiting on latency;
// several voices in one vector take little longer than one. Voices fill
// groups of four lanes (three pad theirs with a silent lane); two left over
// share a pair of lanes, one runs alone on plain doubles. Where the processor
// has AVX2, a group of four runs in one four-wide vector instead of two pairs.
class BrownVoiceFilters {
public:
    static constexpr int kMaxVoices = 8;

    // Takes the voices' filter states, in the span's order, for a block.
    void load(std::span<BrownVoice* const> voices);
    // Hands them back at the block's end.
    void store(std::span<BrownVoice* const> voices) const;

    // One sample: each loaded voice i writes feed(i), run() filters them all
    // and output(i) holds voice i's result.
    BrownFilterFeed& feed(int voice) { return feeds_[static_cast<std::size_t>(voice)]; }
    void run(const BrownVoiceBlock& b);
    const BrownFilterOutput& output(int voice) const { return outputs_[static_cast<std::size_t>(voice)]; }

private:
    static constexpr int kLanes = kBrownFilterLanes;

    template <int N>
    struct Group {
        BrownPrefilter<N> prefilter;
        BrownLadder<N> ladder;
    };

    template <class Self, class Visit>
    static void forEachGroup(Self& self, Visit visit);

    int voices_ = 0;
    bool wide_ = false;  // groups of four run the kernel compiled for AVX2
    std::array<Group<kLanes>, kMaxVoices / kLanes> groups_{};
    Group<2> pair_{};
    Group<1> alone_{};
    std::array<BrownFilterFeed, kMaxVoices> feeds_{};
    std::array<BrownFilterOutput, kMaxVoices> outputs_{};
};

}  // namespace lr8::synths
