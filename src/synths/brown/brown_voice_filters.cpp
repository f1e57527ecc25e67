/*
 * Filters several voices side by side, one voice per lane. load copies each voice's filter state
 * into groups, run sends one sample's feeds through them to the outputs, and store copies the
 * state back. load sets the voice count by which the other two split the work, so it comes first,
 * and store needs the same voices in the same order.
 */
#include "synths/brown/brown_voice_filters.h"

#include <cstddef>

#include "json/lr8_assert.h"

namespace lr8::synths {

namespace {

// The ladder divides its outputs by 0.25, which undoes this scale for small signals; the two must
// change together or the output level shifts.
constexpr double kLadderInputScale = 0.25;

// The lanes of one feed field across n voices.
template <int N, class Field>
BrownLanes<N> gather(const BrownFilterFeed* feeds, Field field) {
    return brown_lanes::build<N>([&](int i) { return field(feeds[i]); });
}

}  // namespace

template <class Self, class Visit>
void BrownVoiceFilters::forEachGroup(Self& self, Visit visit) {
    int first = 0;
    // Three leftover voices share a full group with one padding lane. With four lanes, 7 voices
    // fill groups at 0 and 4, then first is 8 and the difference of -1 skips both lines below.
    for (; self.voices_ - first >= 3; first += kLanes)
        visit(self.groups_[static_cast<std::size_t>(first / kLanes)], first);
    if (self.voices_ - first == 2) visit(self.pair_, first);
    if (self.voices_ - first == 1) visit(self.alone_, first);
}

void BrownVoiceFilters::load(std::span<BrownVoice* const> voices) {
    voices_ = static_cast<int>(voices.size());
    LR8_ASSERT(voices_ <= kMaxVoices);
    // Padding lanes run silence through fresh filters.
    for (int i = voices_; i < kMaxVoices; ++i) feeds_[static_cast<std::size_t>(i)] = {};
    forEachGroup(*this, [&]<int N>(Group<N>& group, int first) {
        for (int lane = 0; lane < N; ++lane) {
            // Unused lanes are overwritten too, so no state from an earlier load stays in them.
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
        runGroup(group, b, &feeds_[static_cast<std::size_t>(first)], &outputs_[static_cast<std::size_t>(first)]);
    });
}

template <int N>
void BrownVoiceFilters::runGroup(Group<N>& group, const BrownVoiceBlock& b, const BrownFilterFeed* feeds,
                                 BrownFilterOutput* out) {
    using Value = BrownLanes<N>;
    const Value g = gather<N>(feeds, [](const BrownFilterFeed& f) { return f.g; });
    const Value inverseStage = gather<N>(feeds, [](const BrownFilterFeed& f) { return f.levels.inverseStage; });
    const Value inverseFeedback = gather<N>(feeds, [](const BrownFilterFeed& f) { return f.levels.inverseFeedback; });
    typename BrownLadder<N>::Output filtered{};
    for (std::size_t step = 0; step < static_cast<std::size_t>(b.oversample); ++step) {
        const Value mix = gather<N>(feeds, [step](const BrownFilterFeed& f) { return f.mix[step]; });
        const Value click = gather<N>(feeds, [step](const BrownFilterFeed& f) { return f.click[step]; });
        // The click joins after the pre-filter and the input gain, so neither shapes it: 0.4
        // filtered, gain 1.5 and click 0.2 give (0.6 + 0.2) * 0.25 = 0.2.
        const Value u = (group.prefilter.process(mix, b.prefilter) * b.resonance.inputGain + click) * kLadderInputScale;
        // Only the last sub-step's output is kept, but each one must run to advance the filter
        // state.
        filtered = group.ladder.process(u, g, b.resonance.k, inverseStage, inverseFeedback);
    }
    for (int i = 0; i < N; ++i)
        out[i] = {brown_lanes::get<N>(filtered.twoPole, i), brown_lanes::get<N>(filtered.fourPole, i)};
}

}  // namespace lr8::synths
