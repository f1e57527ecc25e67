/*
 * Takes snapshots of a pattern's notes and "xf" settings and turns them into undo steps. An edit
 * is framed either by beginEdit() and endEdit() or by a single editWithUndo(); both compare the
 * signatures from before and after, and record the earlier snapshot only when they differ. undo()
 * takes the newest step off the list and puts it back through setNotes().
 */
#include "model/note_edits.h"

#include <algorithm>

#include "json/number_text.h"

namespace lr8::model {

using json::numberToString;

std::vector<Note> noteValues(const SharedNotes& notes) {
    std::vector<Note> values;
    values.reserve(notes.size());
    for (const NotePtr& note : notes) values.push_back(plainNote(*note));
    return values;
}

NoteList snapshotNotes(const Pattern& pattern) {
    // Read through xfOrDefault(), so taking a snapshot never creates the block.
    const XfState& xf = pattern.xfOrDefault();
    NoteList list;
    list.notes = noteValues(pattern.part.notes);
    list.density = xf.density;
    list.prob = xf.prob;
    list.seed = xf.seed;
    list.div = xf.div;
    list.divVel = xf.divVel;
    list.hasDir = true;
    list.dir = pattern.direction;
    return list;
}

std::string noteListSignature(const NoteList& list) {
    std::vector<std::string> notes;
    notes.reserve(list.notes.size());
    for (const Note& note : list.notes) {
        // A count of 0 is written as 1, since both mean an undivided note.
        notes.push_back(numberToString(note.s) + "," + numberToString(note.p) + "," + numberToString(note.l) + "," +
                        numberToString(note.v) + "," + numberToString(note.r == 0 ? 1 : note.r));
    }
    // The order only has to be the same for the same notes, so sorting the texts is enough.
    std::sort(notes.begin(), notes.end());
    std::string signature;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i > 0) signature += ";";
        signature += notes[i];
    }
    signature += "|" + numberToString(list.density) + "|" + numberToString(list.prob) + "|" + numberToString(list.seed);
    // A division of 0 and one of 1 both leave the notes undivided, so neither adds text.
    if (list.div > 1) signature += "|div" + numberToString(list.div);
    for (const auto& [index, velocity] : list.divVel) {
        signature += "|v" + std::to_string(index) + ":" + numberToString(velocity);
    }
    return signature;
}

XfState& Pattern::xf() {
    if (!xfBlock) xfBlock.emplace();
    return *xfBlock;
}

const XfState& Pattern::xfOrDefault() const {
    static const XfState defaults;
    return xfBlock ? *xfBlock : defaults;
}

void Pattern::setNotes(const NoteList& list, bool applyDirection) {
    XfState& block = xf();
    part.notes.clear();
    // The list is rebuilt from new Note objects, so a NotePtr taken earlier no longer points to a
    // note of this pattern.
    for (const Note& note : list.notes) part.notes.push_back(std::make_shared<Note>(plainNote(note)));
    part.usesNotes = true;
    block.density = list.density;
    block.prob = list.prob;
    block.seed = list.seed;
    block.div = list.div;
    block.divVel = list.divVel;
    if (applyDirection && list.hasDir) direction = list.dir;
}

void Pattern::pushUndo(NoteList list, double& undoCounter) {
    // The counter goes up before the stamp is taken, so of two steps stamped from one counter the
    // later has the higher number.
    undoCounter += 1;
    list.t = undoCounter;
    std::vector<NoteList>& steps = xf().undo;
    steps.push_back(std::move(list));
    // The 65th step pushes out the oldest, which keeps the list at 64.
    if (steps.size() > kMaxUndoSteps) steps.erase(steps.begin());
}

void Pattern::recordUndoStep(NoteList before, bool asOrig, double& undoCounter) {
    pushUndo(std::move(before), undoCounter);
    XfState& block = xf();
    // Only the first step recorded with asOrig fills orig; later ones leave it alone. It is copied
    // after pushUndo(), so it carries the stamp too.
    if (asOrig && !block.orig) block.orig = block.undo.back();
}

void Pattern::beginEdit() {
    NoteList before = snapshotNotes(*this);
    // A second beginEdit() before endEdit() replaces the pending snapshot.
    xf().pending = std::move(before);
}

bool Pattern::endEdit(bool asOrig, double& undoCounter) {
    if (!xfBlock || !xfBlock->pending) return false;
    NoteList before = std::move(*xfBlock->pending);
    // Cleared before the comparison, so the edit is closed even when nothing changed. Without a
    // pending snapshot endEdit() records nothing.
    xfBlock->pending.reset();
    if (noteListSignature(snapshotNotes(*this)) == noteListSignature(before)) return false;
    recordUndoStep(std::move(before), asOrig, undoCounter);
    return true;
}

// Returns the number of undo steps recorded, 1 or 0.
int Pattern::editWithUndo(const std::function<void()>& edit, bool asOrig, double& undoCounter) {
    // An empty edit changes nothing, so it records nothing (rather than throw).
    if (!edit) return 0;
    NoteList before = snapshotNotes(*this);
    edit();
    if (noteListSignature(snapshotNotes(*this)) == noteListSignature(before)) return 0;
    recordUndoStep(std::move(before), asOrig, undoCounter);
    return 1;
}

bool Pattern::undo() {
    if (!xfBlock || xfBlock->undo.empty()) return false;
    // Moved out before pop_back() destroys the element, as setNotes() still needs its content.
    NoteList step = std::move(xfBlock->undo.back());
    xfBlock->undo.pop_back();
    // The direction stays as it is now, although the snapshot holds one.
    setNotes(step, false);
    return true;
}

void Pattern::setNoteDiv(double value) {
    // A step-grid pattern enters note mode with an empty list, so notes left from before do not
    // come back.
    if (!part.usesNotes) {
        part.usesNotes = true;
        part.notes.clear();
    }
    // A value of 3 is stored as 3, while 1 or less is stored as 0.
    for (const NotePtr& note : part.notes) note->r = divisionCount(value);
}

}  // namespace lr8::model
