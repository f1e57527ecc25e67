#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/drum_lanes.h"
#include "model/form_segment.h"
#include "model/kinds.h"
#include "model/pattern.h"

namespace lr8::app {

using RenderSignatures = std::array<std::string, 16>;
using DrumLaneSet = std::array<model::DrumLaneSteps, model::kDrumLaneCount>;

// What UNDO needs to put a slot's sets back.
struct SetsSnapshot {
    double id = 0;  // from the application object's undo counter
    std::string src;
    std::string view;
    bool recLock = false;
    std::vector<model::FormSegment> segments;
    RenderSignatures renderSig;
    bool from16 = false;
    model::PatternSet original;  // only ACCEPT BUILD keeps ORIGINAL copies
    std::vector<DrumLaneSet> drums;  // only EVOLVE keeps slot 1's drum lanes
    std::string drumSignature;
    model::PatternSet captured;
    model::PatternSet build;
};

// A slot's CAPTURED and BUILD sets, which set it plays ("src") and shows
// ("view"), its FORM and its sets undo snapshots.
struct SlotSets {
    static constexpr std::size_t kMaxSnapshots = 16;

    std::string src = model::kSetOriginal;   // one of the set kinds
    std::string view = model::kSetOriginal;
    model::PatternSet captured = model::makeDefaultPatterns();
    model::PatternSet build = model::makeDefaultPatterns();
    std::vector<SetsSnapshot> snapshots;  // oldest first; never stored
    bool recLock = false;  // FORM wrote into CAPTURED
    std::vector<model::FormSegment> segments;
    RenderSignatures renderSig;  // what FORM last wrote into each position
    bool from16 = false;
};

// A pattern with content: notes, or marked as filled.
bool isPatternUsed(const model::Pattern* pattern);

}  // namespace lr8::app
