#include <algorithm>

#include "model/note_room.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"
#include "session/slot_sets.h"

// The note edits recording is made of: clearing a step, inserting a note and
// switching a pattern from its step grid to its note list; and what a note
// refused at the safety bound on a pattern's notes says.
namespace lr8::app {

void Lyrane::removeNotesAtStep(model::Pattern& pattern, double x, const model::SharedNotes& keep) {
    const auto index = model::stepIndex(x + 1);
    if (!index) return;
    pattern.part.steps[*index] = model::kStepRest;
    pattern.part.accents[*index] = false;
    pattern.part.slides[*index] = false;
    std::erase_if(enterNoteMode(pattern), [&](const model::NotePtr& note) {
        return note->s == x && std::find(keep.begin(), keep.end(), note) == keep.end();
    });
}

model::NotePtr Lyrane::insertNote(model::Pattern& pattern, model::NotePtr note) {
    if (!note || !model::hasRoomFor(pattern, note)) return nullptr;
    fullPatternSaid.clear();
    model::SharedNotes& notes = enterNoteMode(pattern);
    std::erase_if(notes, [&](const model::NotePtr& other) {
        return other != note && other->s == note->s && other->p == note->p;
    });
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
    return note;
}

model::SharedNotes& Lyrane::enterNoteMode(model::Pattern& pattern) {
    if (!pattern.part.usesNotes) {
        pattern.part.notes.clear();
        pattern.part.usesNotes = true;
    }
    return pattern.part.notes;
}

void Lyrane::addNote(int slot, int pattern, const model::Note& values) {
    if (!isSlotIndex(slot)) return;
    model::Pattern* target = model::patternAt(slots[slot].original, pattern);
    if (target && !insertNote(*target, std::make_shared<model::Note>(values))) sayPatternFull(*target, "written");
}

void Lyrane::sayPatternFull(const model::Pattern& pattern, const std::string& how) {
    const std::string sentence = patternPlace(pattern) + " holds " + std::to_string(model::kPatternNoteLimit) +
                                 " notes, the most a pattern takes: the note is not " + how + ".";
    // A flood of refused notes is said once, until a note goes in again.
    if (sentence == fullPatternSaid) return;
    fullPatternSaid = sentence;
    // Said where the page says what an edit could not do whole, as FORM's
    // and the transforms' cuts are, and on standard error.
    twistMessage = sentence;
    tellStandardError(sentence);
}

std::string Lyrane::patternPlace(const model::Pattern& pattern) const {
    for (const Slot& slot : slots) {
        const std::pair<const char*, const model::PatternSet*> sets[] = {
            {"ORIGINAL", &slot.original},
            {"CAPTURED", slot.sets ? &slot.sets->captured : nullptr},
            {"BUILD", slot.sets ? &slot.sets->build : nullptr}};
        for (const auto& [name, set] : sets) {
            if (!set) continue;
            for (std::size_t k = 0; k < set->size(); ++k) {
                if ((*set)[k].get() != &pattern) continue;
                return model::slotCaption(slot.number, slot.role) + " " + name + " P" + std::to_string(k + 1);
            }
        }
    }
    return "The pattern";
}

}  // namespace lr8::app
