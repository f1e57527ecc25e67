/*
 * Takes back work on the sets, either whole snapshots of a slot or single steps of one pattern.
 * Both kinds carry ids from the undoSerial counter, so undoTwist compares the newest id of each
 * and undoes the later. makeSetsSnapshot clones the state, pushSetsSnapshot keeps a bounded stack
 * of them, and popSetsSnapshot moves the top one back into the slot. migrateSets is separate work:
 * it bakes DIV settings into notes and collects lines about what it changed or dropped.
 */
#include "files/notes_left_out.h"
#include "model/note_room.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

model::PatternSet clonedSet(const model::PatternSet& set, model::PatternPtr (*clone)(const model::Pattern&)) {
    model::PatternSet copies;
    copies.reserve(set.size());
    // Each pattern is cloned, as copying the pointers would let later edits reach into the
    // snapshot. The set must hold no null pointer.
    for (const model::PatternPtr& pattern : set) copies.push_back(clone(*pattern));
    return copies;
}

// Id of the pattern's newest undo entry: -1 without one, 0 for one without an id.
double newestUndoId(const model::Pattern& pattern) {
    const std::vector<model::NoteList>& steps = pattern.xfOrDefault().undo;
    if (steps.empty()) return -1;
    return steps.back().t.value_or(0);
}

}  // namespace

SetsSnapshot Lyrane::makeSetsSnapshot(Slot& slot, bool withOriginal) {
    SlotSets& sets = ensureSets(slot);
    undoSerial += 1;
    SetsSnapshot snapshot;
    snapshot.id = undoSerial;
    snapshot.src = sets.src;
    snapshot.view = sets.view;
    snapshot.recLock = sets.recLock;
    snapshot.segments = sets.segments;
    snapshot.renderSig = sets.renderSig;
    snapshot.from16 = sets.from16;
    // Left empty unless asked for, and restoreSetsSnapshot then leaves the original patterns
    // alone.
    if (withOriginal) snapshot.original = clonedSet(slot.original, model::clonePatternAsNotes);
    snapshot.captured = clonedSet(sets.captured, model::clonePattern);
    snapshot.build = clonedSet(sets.build, model::clonePattern);
    return snapshot;
}

void Lyrane::pushSetsSnapshot(Slot& slot, SetsSnapshot snapshot) {
    std::vector<SetsSnapshot>& snapshots = ensureSets(slot).snapshots;
    // Newest at the back; past kMaxSnapshots the oldest at the front is dropped and can no longer
    // be undone.
    snapshots.push_back(std::move(snapshot));
    while (snapshots.size() > SlotSets::kMaxSnapshots) snapshots.erase(snapshots.begin());
}

void Lyrane::restoreSetsSnapshot(Slot& slot, SetsSnapshot snapshot) {
    SlotSets& sets = ensureSets(slot);
    for (std::size_t i = 0; i < snapshot.original.size() && i < slot.original.size(); ++i) {
        slot.original[i]->assignKeepingDrums(*snapshot.original[i]);
    }
    // Drum data is optional in a snapshot: makeSetsSnapshot fills in none. When present it goes to
    // slot 0, whichever slot is being restored.
    if (!snapshot.drums.empty()) {
        model::PatternSet& drums = slots[0].original;
        for (std::size_t i = 0; i < drums.size() && i < snapshot.drums.size(); ++i) {
            drums[i]->drums = snapshot.drums[i];
        }
        devSignature = snapshot.drumSignature;
    }
    // These moves may change the view and the sets behind it, so the caller renews viewList
    // afterwards. The snapshot stack itself is not part of a snapshot.
    sets.captured = std::move(snapshot.captured);
    sets.build = std::move(snapshot.build);
    sets.src = std::move(snapshot.src);
    sets.view = std::move(snapshot.view);
    sets.recLock = snapshot.recLock;
    sets.segments = std::move(snapshot.segments);
    sets.renderSig = std::move(snapshot.renderSig);
    sets.from16 = snapshot.from16;
}

bool Lyrane::popSetsSnapshot(Slot& slot) {
    if (!slot.sets || slot.sets->snapshots.empty()) return false;
    // Moved out before pop_back destroys the entry.
    SetsSnapshot snapshot = std::move(slot.sets->snapshots.back());
    slot.sets->snapshots.pop_back();
    restoreSetsSnapshot(slot, std::move(snapshot));
    return true;
}

double Lyrane::lastSetsSnapshotId(const Slot& slot) const {
    if (!slot.sets || slot.sets->snapshots.empty()) return -1;
    return slot.sets->snapshots.back().id;
}

void Lyrane::undoTwist() {
    Slot& slot = slots[activeSlot];
    model::Pattern* pattern = currentPattern();
    const bool capturedWork = isCapturedView() && isPatternUsed(pattern);
    // A live twist is taken back first, by restarting it from its committed state; no snapshot or
    // undo step is used up.
    if (capturedWork && pattern->chaos && pattern->chaos->live) {
        model::ChaosState& state = twistStateOf(*pattern);
        restartTwist(*pattern, state, state.committed);
        hooks->notesChanged();
        return;
    }
    const double a = lastSetsSnapshotId(slot);
    const double d = pattern ? newestUndoId(*pattern) : -1;
    // -1 on both sides means there is nothing to undo. A step without an id counts as 0, so a
    // snapshot with any higher id is undone before it.
    if (d < 0 && !(a >= 0)) return;
    // With a snapshot of id 7 and a newest step of id 5 the snapshot is restored; with a step of
    // id 9 the pattern's own undo runs instead.
    if (a > d) {
        popSetsSnapshot(slot);
        viewList = &viewedSet(slot);
        selectedNote.reset();
        notifyChanged();
        return;
    }
    // A pattern's own steps are taken back only while the captured set is shown and its pattern is
    // in use.
    if (!capturedWork || !pattern->undo()) return;
    settleTwist(*pattern);
    playCaptured();
    selectedNote.reset();
    hooks->notesChanged();
}

bool Lyrane::canUndoTwist() const {
    if (lastSetsSnapshotId(slots[activeSlot]) >= 0) return true;
    const model::Pattern* pattern = currentPattern();
    if (!isCapturedView() || !isPatternUsed(pattern)) return false;
    return (pattern->chaos && pattern->chaos->live) || !pattern->xfOrDefault().undo.empty();
}

void Lyrane::migrateSets() {
    migrationNotes.clear();
    notesLeftOutOnLoad.clear();
    const auto bake = [this](const Slot& slot, std::size_t setIndex, model::PatternSet& set) {
        const files::PageSet shown{slot.role, slot.number, setIndex};
        for (std::size_t k = 0; k < set.size(); ++k) {
            if (set[k]->bakeDivOnly())
                migrationNotes.push_back(files::documentPatternPlace(slot.number, setIndex, k + 1));
            // Every note stays up to the safety bound, a baked DIV's too.
            model::NotesLeftOut dropped;
            dropped.add(model::NoteListKind::Pattern, model::dropNotesPastLimit(set[k]->part.notes));
            if (dropped.total() == 0) continue;
            // The notes have just changed, so a view cached from the longer list no longer fits
            // them.
            set[k]->divViewCache.reset();
            files::addNotesLeftOutLines(notesLeftOutOnLoad, shown.place(k + 1), dropped);
        }
    };
    for (Slot& slot : slots) {
        // The set index, 0 for original, 1 for captured and 2 for build, also goes into the places
        // named in the notes. Patterns are named from 1, so k = 0 is reported as 1.
        bake(slot, 0, slot.original);
        if (!slot.sets) continue;
        bake(slot, 1, slot.sets->captured);
        bake(slot, 2, slot.sets->build);
    }
}

}  // namespace lr8::app
