/*
 * Gathers what a twist hears around a line: the other slots' originals at the same position, the
 * kick lane of slot 0, the slot's own original and the key. buildTwistContext checks the indices,
 * hearingAt reads the slots, and heardContextOf adds the pattern's own data before handing it all
 * to chaos::heardContext.
 */
#include "chaos/twist/twist_hearing.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

std::vector<chaos::LineNote> lineNotes(const model::Pattern& pattern) {
    std::vector<chaos::LineNote> notes;
    for (const model::NotePtr& n : pattern.part.notes) notes.push_back({n->s, n->l, n->p, n->v});
    return notes;
}

}  // namespace

// Position counts from zero, 0 to 15; a slot or position out of range gives an empty context.
chaos::Context Lyrane::buildTwistContext(int slot, int position, const model::Pattern& pattern) const {
    if (!isSlotIndex(slot) || position < 0 || position > 15) return {};
    return heardContextOf(hearingAt(slot, position), keyRoot, keyScale, pattern);
}

chaos::TwistHearing Lyrane::hearingAt(int slot, int position) const {
    const auto originalAt = [position](const Slot& s) -> const model::Pattern* {
        return static_cast<std::size_t>(position) < s.original.size() ? s.original[position].get() : nullptr;
    };
    chaos::TwistHearing hearing;
    hearing.role = slots[slot].role;
    for (int i = 0; i < kSlots; ++i) {
        if (i == slot) continue;
        // A slot with no original at this position still gets an entry, with its role and off flag
        // but no notes.
        chaos::HeardSlot heard{slots[i].role, slots[i].off, {}};
        if (const model::Pattern* other = originalAt(slots[i])) {
            for (const model::NotePtr& n : other->part.notes) {
                // Other slots are given at sounding pitch, while lineNotes keeps the slot's own
                // pitches as written.
                heard.notes.push_back({n->s, n->l, soundingPitch(*other, n->p), n->v});
            }
        }
        hearing.otherSlots.push_back(std::move(heard));
    }
    if (const model::Pattern* drums = originalAt(slots[0])) {
        hearing.kickLaneUsed = drums->drums[0].used;
        hearing.kickOn = drums->drums[0].on;
    }
    if (const model::Pattern* own = originalAt(slots[slot])) hearing.ownOriginal = lineNotes(*own);
    return hearing;
}

chaos::Context Lyrane::heardContextOf(chaos::TwistHearing hearing, double keyRoot, double keyScale,
                                      const model::Pattern& pattern) {
    hearing.keyPitchClasses = keyPitchClassesOf(keyRoot, keyScale, pattern);
    hearing.noteOffset = pattern.part.noteOffset;
    hearing.twisted = lineNotes(pattern);
    return chaos::heardContext(hearing);
}

}  // namespace lr8::app
