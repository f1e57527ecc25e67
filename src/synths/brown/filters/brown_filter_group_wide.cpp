// Compiled with -mavx2 (and without FMA, so the arithmetic stays that of the
// baseline lanes). Nothing here may be inline code that a baseline unit also
// emits, or the linker could keep this unit's AVX2 copy for both: the kernel
// is flattened, so every call in it (the templates instantiated for the
// four-wide vector, which no other unit uses, and the shared inline helpers
// alike) is inlined and the unit defines the kernel alone.
#include "synths/brown/filters/brown_filter_group_wide.h"

#include <bit>

#include "synths/brown/filters/brown_filter_group.h"

namespace lr8::synths {

namespace {

typedef double WideLanes __attribute__((vector_size(4 * sizeof(double))));
using WidePrefilter = BrownPrefilter<4, WideLanes>;
using WideLadder = BrownLadder<4, WideLanes>;

// The states are four doubles per value in either form, so they convert bit for bit.
static_assert(sizeof(WidePrefilter) == sizeof(BrownPrefilter<4>));
static_assert(sizeof(WideLadder) == sizeof(BrownLadder<4>));

}  // namespace

[[gnu::flatten]] void brownRunFourFilterLanesWide(BrownPrefilter<4>& prefilter, BrownLadder<4>& ladder,
                                                  const BrownVoiceBlock& b, const BrownFilterFeed* feeds,
                                                  BrownFilterOutput* out) {
    auto widePrefilter = std::bit_cast<WidePrefilter>(prefilter);
    auto wideLadder = std::bit_cast<WideLadder>(ladder);
    brownRunFilterGroup(widePrefilter, wideLadder, b, feeds, out);
    prefilter = std::bit_cast<BrownPrefilter<4>>(widePrefilter);
    ladder = std::bit_cast<BrownLadder<4>>(wideLadder);
}

}  // namespace lr8::synths
