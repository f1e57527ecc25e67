#pragma once

#include <cstddef>

#include "synths/brown/filters/brown_filter_process.h"
#include "synths/brown/brown_voice.h"

namespace lr8::synths {

// One sample of a group of voices' filters side by side, lane i for voice i:
// the pre-filter and the ladder at each sub-sample, with the voices' feeds
// gathered into lanes and the last sub-sample's outputs scattered back.
// Shared by the baseline lanes and the four-wide kernel compiled for AVX2.
template <class Prefilter, class Ladder>
[[gnu::always_inline]] inline void brownRunFilterGroup(Prefilter& prefilter, Ladder& ladder, const BrownVoiceBlock& b,
                                                       const BrownFilterFeed* feeds, BrownFilterOutput* out) {
    using Value = typename Ladder::Value;
    constexpr double kLadderInputScale = 0.25;
    const auto gather = [feeds](auto field) {
        return brown_lanes::build<Value>([&](int i) { return field(feeds[i]); });
    };
    const Value g = gather([](const BrownFilterFeed& f) { return f.g; });
    const Value inverseStage = gather([](const BrownFilterFeed& f) { return f.levels.inverseStage; });
    const Value inverseFeedback = gather([](const BrownFilterFeed& f) { return f.levels.inverseFeedback; });
    typename Ladder::Output filtered{};
    for (std::size_t step = 0; step < static_cast<std::size_t>(b.oversample); ++step) {
        const Value mix = gather([step](const BrownFilterFeed& f) { return f.mix[step]; });
        const Value click = gather([step](const BrownFilterFeed& f) { return f.click[step]; });
        const Value u = (prefilter.process(mix, b.prefilter) * b.resonance.inputGain + click) * kLadderInputScale;
        filtered = ladder.process(u, g, b.resonance.k, inverseStage, inverseFeedback);
    }
    for (int i = 0; i < brown_lanes::kCount<Value>; ++i)
        out[i] = {brown_lanes::get(filtered.twoPole, i), brown_lanes::get(filtered.fourPole, i)};
}

}  // namespace lr8::synths
