/*
 * Renders a slot's original patterns through its form segments and writes the results into
 * CAPTURED, choosing the positions first and replacing them afterwards.
 */
#include "chaos/form_render.h"
#include "session/lyrane.h"

namespace lr8::app {

model::PatternSet Lyrane::renderForm(Slot& slot) {
    static const std::vector<model::FormSegment> none;
    return chaos::renderFormPasses(slot.original, slot.sets ? slot.sets->segments : none);
}

bool Lyrane::writeFormIntoCaptured(Slot& slot, bool snapshot, int lo, int hi) {
    SlotSets& sets = ensureSets(slot);
    model::PatternSet rendered = renderForm(slot);
    std::vector<int> taken;
    std::array<std::string, kPositions> fingerprints;
    bool replacesUsed = false;
    for (int i = 0; i < kPositions; ++i) {
        fingerprints[i] = chaos::patternFingerprint(*rendered[i]);
        const model::Pattern* current = sets.captured[i].get();
        const bool inRange = i >= lo && i <= hi;
        const bool unchanged = fingerprints[i] == sets.renderSig[i] && isPatternUsed(current);
        // Positions lo..hi, counted from 0, are always taken. Others are left alone if their
        // render is unchanged and in use, or if the captured pattern was transformed.
        if (!inRange && (unchanged || chaos::isPatternTransformed(current))) continue;
        taken.push_back(i);
        replacesUsed = replacesUsed || isPatternUsed(current);
    }
    if (taken.empty()) return false;
    // Taken before the first replacement, and only if a used pattern would be lost.
    if (snapshot && replacesUsed) pushSetsSnapshot(slot, makeSetsSnapshot(slot, false));
    for (int b : taken) {
        const bool inRange = b >= lo && b <= hi;
        // Outside the range the old pattern's playback settings pass to its replacement.
        if (!inRange && sets.captured[b]) chaos::carryPlaybackSettings(*sets.captured[b], *rendered[b]);
        sets.captured[b] = rendered[b];
        sets.renderSig[b] = fingerprints[b];
    }
    sets.recLock = true;
    selectedNote.reset();
    return true;
}

}  // namespace lr8::app
