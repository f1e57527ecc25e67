/*
 * Switches a slot between its original, captured and build sets and moves patterns among them.
 * `src` names the set that plays and `view` the set that is shown; viewList points at the shown
 * set and has to be renewed whenever `view` changes. Patterns reach the build set as plain copies
 * through placeInBuild, and acceptBuild bakes them into the original set after taking an undo
 * snapshot. A slot gets its sets only when first needed, so code that merely reads them checks for
 * their presence.
 */
#include "model/kinds.h"
#include "model/note_room.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"

namespace lr8::app {
namespace {

bool isPosition(int n) { return n >= 1 && n <= Lyrane::kPositions; }

bool anyUsed(const model::PatternSet& set) {
    for (const model::PatternPtr& pattern : set) {
        if (isPatternUsed(pattern.get())) return true;
    }
    return false;
}

}  // namespace

SlotSets& Lyrane::ensureSets(Slot& slot) {
    if (!slot.sets) slot.sets.emplace();
    return *slot.sets;
}

bool Lyrane::setView(const std::string& name) {
    SlotSets& sets = ensureSets(slots[activeSlot]);
    // False means that the view was already this one, and viewList is left as it is.
    if (sets.view == name) return false;
    sets.view = name;
    viewList = &viewedSet(slots[activeSlot]);
    return true;
}

void Lyrane::chooseSet(const std::string& name) {
    // Refreshed before the switch, so the captured set is up to date when it begins to play and
    // show.
    if (name == model::kSetCaptured) refreshCaptured(slots[activeSlot]);
    ensureSets(slots[activeSlot]).src = name;
    setView(name);
    notifyChanged();
}

void Lyrane::chooseSetAndPattern(const std::string& name, int n, bool cue) {
    if (name == model::kSetCaptured) refreshCaptured(slots[activeSlot]);
    ensureSets(slots[activeSlot]).src = name;
    setView(name);
    // Raised for this one call to selectPattern and lowered at once, because other callers select
    // a pattern without it.
    keepViewSet = true;
    selectPattern(n, cue);
    keepViewSet = false;
}

void Lyrane::chooseOriginalPattern(int n, bool cue) {
    Slot& slot = slots[activeSlot];
    if (slot.sets) slot.sets->src = model::kSetOriginal;
    setView(model::kSetOriginal);
    selectPattern(n, cue);
}

void Lyrane::playCaptured() {
    SlotSets& sets = ensureSets(slots[activeSlot]);
    if (sets.src == model::kSetCaptured) return;
    sets.src = model::kSetCaptured;
    // The selection was made for the other set, so it is fitted again once `src` has changed.
    fitSelection();
}

bool Lyrane::isCapturedView() const { return slotSetName(slots[activeSlot], "view") == model::kSetCaptured; }

bool Lyrane::isShowingCopy() const {
    const Slot& slot = slots[activeSlot];
    return slot.sets && slot.sets->view != model::kSetOriginal;
}

void Lyrane::stopRecordingOffOriginal() {
    if (isShowingCopy() && recording) setRecording(false);
}

void Lyrane::toggleRecord() {
    if (isShowingCopy()) return;
    Slot& slot = slots[activeSlot];
    // Recording goes into the original set, so starting it brings playback back there first.
    // Stopping leaves `src` alone.
    if (!recording && slot.sets && slot.sets->src != model::kSetOriginal) {
        slot.sets->src = model::kSetOriginal;
        fitSelection();
    }
    setRecording(!recording);
}

void Lyrane::refreshCaptured(Slot& slot) {
    writeFormIntoCaptured(slot, slot.sets && anyUsed(slot.sets->captured), 0, -1);
}

void Lyrane::toggleTwistPanel() {
    if (twistPanelOpen) {
        twistPanelOpen = false;
        hooks->changed();
        return;
    }
    openTwistPanel();
}

model::PatternPtr Lyrane::plainCopyForPosition(const model::Pattern& source, int index) {
    model::PatternPtr copy = model::makePattern(index);
    // Copies the notes, then drops the transformation and chaos blocks. Only the five settings
    // below are carried over, so the source's undo steps and memories stay behind; a source
    // without a block gives a copy without one.
    copy->assignKeepingDrums(*model::clonePatternAsNotes(source));
    copy->xfBlock.reset();
    copy->chaos.reset();
    if (source.xfBlock) {
        model::XfState& xf = copy->xf();
        xf.density = source.xfBlock->density;
        xf.prob = source.xfBlock->prob;
        xf.seed = source.xfBlock->seed;
        xf.div = source.xfBlock->div;
        xf.divVel = source.xfBlock->divVel;
    }
    copy->lr8Filled = true;
    return copy;
}

void Lyrane::placeInBuild(const std::string& from, int column, int position) {
    if (!isPosition(column) || !isPosition(position)) return;
    Slot& slot = slots[activeSlot];
    const bool fromOriginal = from == model::kSetOriginal;
    // A captured column must hold a used pattern; an original one is taken as it is.
    if (!fromOriginal && !(slot.sets && isPatternUsed(slot.sets->captured[column - 1].get()))) return;
    const model::PatternSet& source = fromOriginal ? slot.original : slot.sets->captured;
    SlotSets& sets = ensureSets(slot);
    // Columns and positions count from 1 and the lists from 0: column 3 placed at position 5
    // copies source[2] to build[4].
    sets.build[position - 1] = plainCopyForPosition(*source[column - 1], position - 1);
    notifyChanged();
}

void Lyrane::swapPatterns(int a, int b) {
    if (!isPosition(a) || !isPosition(b) || !viewList) return;
    model::PatternSet& list = *viewList;
    std::swap(list[a - 1], list[b - 1]);
    // The pattern now at b came from a: a chain to itself follows it.
    if (list[b - 1]->next == a) list[b - 1]->next = b;
    // Swapping 2 and 5, a pattern at 2 with next 2 ends at 5 with next 5, and one at 5 with next 5
    // ends at 2 with next 2. The chains of patterns at other positions are not touched.
    if (list[a - 1]->next == b) list[a - 1]->next = a;
    notifyChanged();
}

bool Lyrane::acceptBuildSets(Slot& slot) {
    SlotSets& sets = ensureSets(slot);
    if (!anyUsed(sets.build)) return false;
    // Taken with the original patterns and before the first of them is overwritten, so that one
    // undo brings back all three sets.
    pushSetsSnapshot(slot, makeSetsSnapshot(slot, true));
    std::string leftOut;
    for (std::size_t i = 0; i < sets.build.size() && i < slot.original.size(); ++i) {
        // An unused build position leaves the original pattern there as it was.
        if (!isPatternUsed(sets.build[i].get())) continue;
        model::PatternPtr baked = model::clonePatternAsNotes(*sets.build[i]);
        baked->bakeDivIntoNotes();
        // A DIV baked into notes may pass the safety bound: said on the
        // sequencer panel's report line.
        if (const std::size_t dropped = model::dropNotesPastLimit(baked->part.notes)) {
            const std::string line =
                "ACCEPT BUILD P" + std::to_string(i + 1) + ": " + model::notesLeftOutText(dropped) + ".";
            leftOut += (leftOut.empty() ? "" : "  ") + line;
            tellStandardError(line);
        }
        slot.original[i]->assignKeepingDrums(*baked);
        slot.original[i]->lr8Filled = false;
    }
    if (!leftOut.empty()) twistMessage = leftOut;
    sets.captured = model::makeDefaultPatterns();
    sets.build = model::makeDefaultPatterns();
    // Written directly instead of through setView, so viewList is not renewed here: the caller has
    // to do it, as acceptBuild does.
    sets.src = sets.view = model::kSetOriginal;
    sets.segments.clear();
    sets.renderSig = {};
    sets.from16 = false;
    sets.recLock = false;
    return true;
}

void Lyrane::acceptBuild() {
    Slot& slot = slots[activeSlot];
    // The sets are checked first because acceptBuildSets would create them for a slot that has
    // none.
    if (!slot.sets || !acceptBuildSets(slot)) return;
    viewList = &viewedSet(slot);
    notifyChanged();
}

}  // namespace lr8::app
