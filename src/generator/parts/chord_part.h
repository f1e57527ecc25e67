#pragma once

#include <optional>
#include <vector>

#include "generator/part_request.h"

namespace lr8::app {

using Voicing = std::vector<double>;

// One close-position voicing of the chord (plus the colour tone, semitones
// above the root, when not 0) within low..high: nearest to the previous
// voicing, or with its bottom nearest the register's middle less 6 when there
// is none. The plain triad folded into the register when nothing fits.
Voicing voiceChord(const ChordSpan& chord, const std::optional<Voicing>& previous, double low, double high,
                   double colour);

// The harmony of one variation for a "chords" slot, or a "pad" slot when
// `pad` is set, one note list per bar.
PartBars makeChordPart(const PartRequest& request, bool pad);

}  // namespace lr8::app
