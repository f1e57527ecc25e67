/*
 * Turns piano-roll gestures into edits of the shown pattern's notes. rollPress opens an edit and
 * records a NoteDrag, dragNoteMove and dragNoteSize change that note in place, and endNoteDrag
 * closes the edit, so a press must be followed by its release. clearPatternNotes and deleteNote
 * are complete edits on their own. rollNotes supplies what is drawn and links derived notes back
 * to the stored ones, so that a gesture can address them.
 */
#include <algorithm>
#include <cmath>

#include "chaos/key_grid.h"
#include "json/ecma_math.h"
#include "model/div_view.h"
#include "model/kinds.h"
#include "model/note_room.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

bool hasDivision(const model::Pattern& pattern) { return pattern.xfOrDefault().div > 1; }

// Halves go up for negative numbers too: -2.5 gives -2, where std::round gives -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// Compares pointers, so another note with equal values does not count.
bool holds(const model::SharedNotes& notes, const model::NotePtr& note) {
    return std::find(notes.begin(), notes.end(), note) != notes.end();
}

}  // namespace

int Lyrane::rollEditMode() const {
    const Slot& slot = slots[activeSlot];
    // A slot without sets has only its original patterns and counts as viewing ORIGINAL.
    const bool original = !slot.sets || slot.sets->view == model::kSetOriginal;
    return original && !recording ? 1 : 2;
}

// With a division above 1 the roll shows derived notes, so rollPress and deleteNote refuse to act.
bool Lyrane::isDivLocked() const {
    const model::Pattern* pattern = currentPattern();
    return pattern && hasDivision(*pattern);
}

// Picks a grid fine enough for the note's present position, at most 1: with a snap of 1, a note at
// 2.5 moves by 0.5 and one at 2.25 by 0.25.
double Lyrane::dragGrid(const model::Note* note) const {
    const double g = std::min(rollSnap, 1.0);
    if (!note) return g;
    const double fraction = note->s - std::floor(note->s);
    const double c = fraction == 0 ? 1 : std::fmod(fraction, 0.5) != 0 ? 0.25 : 0.5;
    // Only lengths below 1 refine the grid; a length of 1.25 still counts as 1.
    const double e = !(note->l < 1) ? 1 : std::fmod(note->l, 0.5) != 0 ? 0.25 : 0.5;
    return json::mathMin(g, json::mathMin(e, c));
}

double Lyrane::nearestKeyPitch(const model::Pattern& pattern, double pitch, int direction) const {
    return chaos::nearestKeyPitch(keyPitchClasses(pattern), pitch, direction);
}

// Judges each pitch after the pattern's scale is applied, not as stored. Without a pattern or key
// scale the answer is 0, on which scaleToGrid stops.
int Lyrane::countNotesOffKey() const {
    const model::Pattern* pattern = currentPattern();
    if (!pattern || !hasKeyScale()) return 0;
    const std::vector<double> key = keyPitchClasses(*pattern);
    int count = 0;
    for (const model::NotePtr& note : pattern->part.notes) {
        count += !chaos::isKeyClass(key, snapToPatternScale(*pattern, note->p));
    }
    return count;
}

// If the roll shows a pattern other than the edited one, a stopped transport lets the step choose
// that pattern too; a running one leaves everything as it is.
void Lyrane::selectStep(double step) {
    const double n = rollPatternNumber();
    const double k = json::mathMax(1, json::mathMin(16, step));
    if (n == editingSeq) {
        selectedStep = k;
        hooks->selectedStepChanged();
    } else if (!transportRunning()) {
        editingSeq = n;
        setPatternSelection(n, n);
        selectedStep = k;
        notifyChanged();
    }
}

void Lyrane::rollPress(double step, double pitch, const model::NotePtr& hit, bool sizeMode) {
    const model::PatternPtr pattern = sharedCurrentPattern();
    if (!pattern || isDivLocked()) return;
    const double n = rollPatternNumber();
    if (hit) {
        // Opened before the note can change, and left open until endNoteDrag.
        pattern->beginEdit();
        selectedNote = hit;
        noteDrag = NoteDrag{n, sizeMode ? model::kDragSize : model::kDragMove, hit, hit->s, hit->p};
        if (!sizeMode) auditionNote(snapToPatternScale(*pattern, hit->p));
    } else {
        const double y = nearestKeyPitch(*pattern, pitch, 0);
        const double f = std::min(rollSnap, 1.0);
        // With a snap of 0.5, step 3.7 starts the note at 3.5; the upper bound keeps a whole cell
        // before the end at 16.
        const double s = json::mathMax(0, json::mathMin(16 - f, std::floor(step / f) * f));
        // The length uses the full snap, even above 1, cut at the pattern's end: a snap of 4 at
        // start 14 gives 2.
        auto drawn = std::make_shared<model::Note>(model::Note{s, json::mathMin(rollSnap, 16 - s), y, 1});
        // A pattern at the safety bound takes no new note (the status line
        // says so); one drawn over a note at the same start and pitch takes
        // its place.
        if (!model::hasRoomFor(*pattern, drawn)) {
            sayPatternFull(*pattern, "drawn");
            return;
        }
        // Comes after the room check, so a refused note leaves no edit open.
        pattern->beginEdit();
        // drawn is moved away here, so the selection and the drag must use the note that
        // insertNote returns.
        const model::NotePtr note = insertNote(*pattern, std::move(drawn));
        selectedNote = note;
        noteDrag = NoteDrag{n, model::kDragNew, note, s, y};
        auditionNote(y);
        // Steps count from 1: a start of 3.5 selects step 4.
        selectStep(std::floor(s) + 1);
    }
    hooks->notesChanged();
}

void Lyrane::dragNoteMove(double stepDelta, double pitchDelta) {
    if (!noteDrag || noteDrag->mode != model::kDragMove) return;
    model::Note& note = *noteDrag->note;
    const double g = dragGrid(&note);
    // Measured from the start at the press, so repeated calls do not add up: from 4, a delta of
    // 1.3 on a 0.5 grid gives 5.5.
    const double start = json::mathMax(0, json::mathMin(16 - note.l, roundHalfUp(stepDelta / g) * g + noteDrag->startAtPress));
    const double k = roundHalfUp(pitchDelta);
    double pitch = note.p;
    if (k != 0) {
        if (const model::Pattern* pattern = currentPattern()) {
            // A positive delta lowers the pitch, and the key search is given the same direction.
            pitch = nearestKeyPitch(*pattern, snapToPatternScale(*pattern, noteDrag->pitchAtPress) - k, k > 0 ? -1 : 1);
        }
    }
    const bool moved = start != note.s, pitched = pitch != note.p;
    note.s = start;
    note.p = pitch;
    // Sounds only on a new pitch, so moving sideways does not repeat the note.
    if (pitched) auditionNote(pitch);
    if (moved || pitched) hooks->notesChanged();
}

void Lyrane::dragNoteSize(double step) {
    if (!noteDrag || noteDrag->mode == model::kDragMove) return;
    model::Note& note = *noteDrag->note;
    const double g = dragGrid(&note);
    // The note ends at the far edge of the cell under the pointer: start 4, step 5.3 and grid 1
    // give length 2. It stays at least one cell long and within 16.
    const double length = json::mathMax(g, json::mathMin(16 - note.s, std::floor(step / g) * g + g - note.s));
    if (length == note.l) return;
    note.l = length;
    hooks->notesChanged();
}

void Lyrane::endNoteDrag() {
    if (!noteDrag) return;
    const NoteDrag drag = std::move(*noteDrag);
    // Cleared before the hook below, so listeners find no drag in progress.
    noteDrag.reset();
    // Looked up by the number stored at the press, as the roll may show another pattern by now.
    const model::Pattern* found = viewList ? model::patternAt(*viewList, drag.pattern) : nullptr;
    if (found) {
        model::Pattern& pattern = *(*viewList)[static_cast<std::size_t>(drag.pattern) - 1];
        // A note removed during the drag is not put back, but the edit is still closed.
        if (holds(pattern.part.notes, drag.note)) insertNote(pattern, drag.note);
        if (pattern.endEdit(false, undoSerial) && isCapturedView()) playCaptured();
    }
    hooks->notesChanged();
}

void Lyrane::auditionNote(double pitch) {
    const model::Pattern* pattern = currentPattern();
    const int m = static_cast<int>(pitch + (pattern ? pattern->part.noteOffset : 0));
    noteOn(m, 100);
    // The timer keeps m itself, so the note-off matches its note-on even if noteOffset changes
    // meanwhile.
    timers->setTimeout([this, m] { noteOff(m); }, kAuditionMs);
}

// Unlike deleteNote, this also works while a division is on.
void Lyrane::clearPatternNotes() {
    const model::PatternPtr pattern = sharedCurrentPattern();
    if (!pattern) return;
    const bool changed = pattern->editWithUndo(
                             [&] {
                                 pattern->part.notes.clear();
                                 pattern->part.usesNotes = true;
                             },
                             false, undoSerial) != 0;
    if (changed && isCapturedView()) playCaptured();
    selectedNote.reset();
    hooks->notesChanged();
}

void Lyrane::deleteNote(const model::NotePtr& note) {
    const model::PatternPtr pattern = sharedCurrentPattern();
    if (!pattern || isDivLocked()) return;
    model::SharedNotes& notes = enterNoteMode(*pattern);
    const auto at = std::find(notes.begin(), notes.end(), note);
    if (at != notes.end()) {
        // An index stays usable if the vector's storage moves before the callback runs; an
        // iterator would not.
        const auto index = at - notes.begin();
        const bool changed = pattern->editWithUndo([&] { notes.erase(notes.begin() + index); }, false, undoSerial) != 0;
        if (changed && isCapturedView()) playCaptured();
    }
    if (selectedNote == note) selectedNote.reset();
    hooks->notesChanged();
}

std::vector<Lyrane::RollNote> Lyrane::rollNotes() const {
    const model::Pattern* pattern = currentPattern();
    if (!pattern || !pattern->part.usesNotes) return {};
    const model::SharedNotes& played = pattern->divView();
    // Without a keep set no note is flagged; with one, those missing from it are.
    const std::optional<std::set<const model::Note*>> keep = model::densityKeepSet(*pattern);
    const bool divided = hasDivision(*pattern) && pattern->divViewCache;
    std::vector<RollNote> out;
    for (std::size_t i = 0; i < played.size(); ++i) {
        RollNote entry{*played[i], played[i], keep && !keep->count(played[i].get())};
        if (divided && i < pattern->divViewCache->sources.size()) {
            const model::Note* source = pattern->divViewCache->sources[i];
            // The source pointer is only compared, not followed, so one that is no longer in the
            // pattern simply finds no match.
            const auto from = std::find_if(pattern->part.notes.begin(), pattern->part.notes.end(),
                                           [source](const model::NotePtr& n) { return n.get() == source; });
            if (from != pattern->part.notes.end()) {
                // deleteNote and endNoteDrag search the stored notes by pointer, so the entry must
                // carry the stored note, not the derived one.
                entry.model = *from;
                entry.note._fresh = (*from)->_fresh;
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace lr8::app
