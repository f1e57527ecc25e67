/*
 * Copies the voices' filter states into lane groups for a block, filters the lanes sample by
 * sample and copies the states back. load() fixes the voice count that the grouping in run() and
 * store() depends on, so a block is load(), then feeds and run() for each sample, then store()
 * with the same voices in the same order. Once run() has been called, the voices' own copies are
 * out of date until store().
 */
#include "synths/brown/filters/brown_voice_filters.h"

#include <cstddef>

#include "json/lr8_assert.h"
#include "synths/brown/filters/brown_filter_group.h"
#include "synths/brown/filters/brown_filter_group_wide.h"
#include "wa/vector/wide_vectors.h"

namespace lr8::synths {

// Visits the groups in use, passing the index of their first voice. Seven voices give groups at 0
// and 4, and first ends at 8, so neither remainder test matches; six give one group at 0 and the
// pair at 4.
template <class Self, class Visit>
void BrownVoiceFilters::forEachGroup(Self& self, Visit visit) {
    int first = 0;
    for (; self.voices_ - first >= 3; first += kLanes)
        visit(self.groups_[static_cast<std::size_t>(first / kLanes)], first);
    if (self.voices_ - first == 2) visit(self.pair_, first);
    if (self.voices_ - first == 1) visit(self.alone_, first);
}

void BrownVoiceFilters::load(std::span<BrownVoice* const> voices) {
    voices_ = static_cast<int>(voices.size());
    wide_ = wa::wideVectors();
    LR8_ASSERT(voices_ <= kMaxVoices);
    // Padding lanes run silence through fresh filters.
    for (int i = voices_; i < kMaxVoices; ++i) feeds_[static_cast<std::size_t>(i)] = {};
    forEachGroup(*this, [&]<int N>(Group<N>& group, int first) {
        for (int lane = 0; lane < N; ++lane) {
            const bool used = first + lane < voices_;
            const Group<1> one = used ? Group<1>{voices[static_cast<std::size_t>(first + lane)]->prefilter_,
                                                 voices[static_cast<std::size_t>(first + lane)]->ladder_}
                                      : Group<1>{};
            if constexpr (N == 1) {
                group = one;
            } else {
                group.prefilter.setLane(lane, one.prefilter);
                group.ladder.setLane(lane, one.ladder);
            }
        }
    });
}

void BrownVoiceFilters::store(std::span<BrownVoice* const> voices) const {
    forEachGroup(*this, [&]<int N>(const Group<N>& group, int first) {
        // Stopping at voices_ drops a padding lane's state, which has no voice in the span to go
        // to.
        for (int lane = 0; lane < N && first + lane < voices_; ++lane) {
            BrownVoice& v = *voices[static_cast<std::size_t>(first + lane)];
            if constexpr (N == 1) {
                v.prefilter_ = group.prefilter;
                v.ladder_ = group.ladder;
            } else {
                group.prefilter.getLane(lane, v.prefilter_);
                group.ladder.getLane(lane, v.ladder_);
            }
        }
    });
}

void BrownVoiceFilters::run(const BrownVoiceBlock& b) {
    forEachGroup(*this, [&]<int N>(Group<N>& group, int first) {
        const BrownFilterFeed* feeds = &feeds_[static_cast<std::size_t>(first)];
        BrownFilterOutput* out = &outputs_[static_cast<std::size_t>(first)];
        if constexpr (N == 4) {
            if (wide_) {
                brownRunFourFilterLanesWide(group.prefilter, group.ladder, b, feeds, out);
                // Leaves only this visit; the walk goes on to the next group.
                return;
            }
        }
        brownRunFilterGroup(group.prefilter, group.ladder, b, feeds, out);
    });
}

}  // namespace lr8::synths
