#pragma once

#include <array>
#include <string>
#include <vector>

#include "chaos/form/pattern_pass.h"
#include "model/form_segment.h"
#include "model/pattern.h"

// FORM's rendering of a slot's ORIGINAL set into sixteen plain passes, and
// the tests on patterns that decide what FORM may overwrite.
namespace lr8::chaos {

// The 0-based positions from..to-1 that a segment covers.
struct FormRange {
    int from = 0;
    int to = 0;
    const model::FormSegment* segment = nullptr;
};

// Each segment's range: from its position up to the next segment's (the
// last one to P16). The segments must be sorted by position.
std::vector<FormRange> formRanges(const std::vector<model::FormSegment>& segments);

// The sixteen passes FORM makes of `original` (sixteen patterns): positions
// before the first segment and "plain" ranges play their own pattern once, a
// "playback" range the next passes of its source. Variation is not applied.
// Each pass is kept within 64 notes where its DIV pieces allow (`fits`); a
// pass whose notes do not fit undivided holds them all.
struct FormPasses {
    model::PatternSet patterns;
    std::array<PassFit, 16> fits;
};
FormPasses renderFormPasses(const model::PatternSet& original, const std::vector<model::FormSegment>& segments);

// 16 lowercase hex digits of an FNV-1a hash (basis 0x14650fb0739d0383) of the
// pattern's compact JSON text with "next" and "drums".
std::string patternFingerprint(const model::Pattern& pattern);

// The user changed the pattern: a live or undoable twist, or notes that
// differ from the "xf" block's reference.
bool isPatternTransformed(const model::Pattern* pattern);
// Transformed, or holding a stored original or undo steps, and with notes.
bool isPatternWorked(const model::Pattern* pattern);

// The user's playback settings of a CAPTURED position (xf values, a common
// division, the direction) carried to the pattern FORM puts there; the fresh
// notes stay the reference for later edits.
void carryPlaybackSettings(const model::Pattern& previous, model::Pattern& fresh);

}  // namespace lr8::chaos
