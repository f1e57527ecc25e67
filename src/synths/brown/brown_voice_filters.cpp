#include "synths/brown/brown_voice_filters.h"

#include <cstddef>

#include "json/lr8_assert.h"

namespace lr8::synths {

namespace {

constexpr double kLadderInputScale = 0.25;

// The lanes of one feed field across n voices.
template <int N, class Field>
BrownLanes<N> gather(const BrownFilterFeed* feeds, Field field) {
    return brown_lanes::build<N>([&](int i) { return field(feeds[i]); });
}

template <int N>
double lane(BrownLanes<N> v, int i) {
    if constexpr (N == 1) {
        return v;
    } else {
        return v[i];
    }
}

}  // namespace

void BrownVoiceFilters::load(std::span<BrownVoice* const> voices) {
    voices_ = static_cast<int>(voices.size());
    LR8_ASSERT(voices_ <= kMaxVoices);
    if (voices_ == 1) {
        alone_ = {voices[0]->prefilter_, voices[0]->ladder_};
        return;
    }
    // Padding lanes run silence through fresh filters.
    const Group<1> fresh{};
    for (int i = voices_; i < kMaxVoices; ++i) feeds_[static_cast<std::size_t>(i)] = {};
    for (int i = 0; i < voices_; i += kLanes) {
        Group<kLanes>& group = groups_[static_cast<std::size_t>(i / kLanes)];
        for (int l = 0; l < kLanes; ++l) {
            const bool used = i + l < voices_;
            const BrownVoice* v = used ? voices[static_cast<std::size_t>(i + l)] : nullptr;
            group.prefilter.setLane(l, used ? v->prefilter_ : fresh.prefilter);
            group.ladder.setLane(l, used ? v->ladder_ : fresh.ladder);
        }
    }
}

void BrownVoiceFilters::store(std::span<BrownVoice* const> voices) const {
    if (voices_ == 1) {
        voices[0]->prefilter_ = alone_.prefilter;
        voices[0]->ladder_ = alone_.ladder;
        return;
    }
    for (int i = 0; i < voices_; ++i) {
        const Group<kLanes>& group = groups_[static_cast<std::size_t>(i / kLanes)];
        BrownVoice& v = *voices[static_cast<std::size_t>(i)];
        group.prefilter.getLane(i % kLanes, v.prefilter_);
        group.ladder.getLane(i % kLanes, v.ladder_);
    }
}

void BrownVoiceFilters::run(const BrownVoiceBlock& b) {
    if (voices_ == 1) {
        runGroup(alone_, b, feeds_.data(), outputs_.data());
        return;
    }
    for (int i = 0; i < voices_; i += kLanes) {
        runGroup(groups_[static_cast<std::size_t>(i / kLanes)], b, &feeds_[static_cast<std::size_t>(i)],
                 &outputs_[static_cast<std::size_t>(i)]);
    }
}

template <int N>
void BrownVoiceFilters::runGroup(Group<N>& group, const BrownVoiceBlock& b, const BrownFilterFeed* feeds,
                                 BrownFilterOutput* out) {
    using Value = BrownLanes<N>;
    const Value g = gather<N>(feeds, [](const BrownFilterFeed& f) { return f.g; });
    const Value inverseStage = gather<N>(feeds, [](const BrownFilterFeed& f) { return f.levels.inverseStage; });
    const Value inverseFeedback =
        gather<N>(feeds, [](const BrownFilterFeed& f) { return f.levels.inverseFeedback; });
    typename BrownLadder<N>::Output filtered{};
    for (std::size_t step = 0; step < static_cast<std::size_t>(b.oversample); ++step) {
        const Value mix = gather<N>(feeds, [step](const BrownFilterFeed& f) { return f.mix[step]; });
        const Value click = gather<N>(feeds, [step](const BrownFilterFeed& f) { return f.click[step]; });
        const Value u = (group.prefilter.process(mix, b.prefilter) * b.resonance.inputGain + click) * kLadderInputScale;
        filtered = group.ladder.process(u, g, b.resonance.k, inverseStage, inverseFeedback);
    }
    for (int i = 0; i < N; ++i) out[i] = {lane<N>(filtered.twoPole, i), lane<N>(filtered.fourPole, i)};
}

}  // namespace lr8::synths
