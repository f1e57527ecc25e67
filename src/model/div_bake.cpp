/*
 * Replaces a pattern's stored notes with copies of those its division, and on request its density,
 * lets through, then neutralizes the settings applied so they don't act twice.
 */
#include "model/div_view.h"
#include "model/pattern.h"

namespace lr8::model {

bool Pattern::bakeDivOnly() {
    if (!xfBlock || !(xfBlock->div > 1)) return false;
    bakePlayedNotes(false);
    return true;
}

bool Pattern::bakeDivIntoNotes() {
    if (!xfBlock || !(xfBlock->div > 1 || xfBlock->density < 100)) return false;
    bakePlayedNotes(true);
    return true;
}

void Pattern::bakePlayedNotes(bool withDensity) {
    // Holds addresses of divView()'s notes, so the loop must walk that same list, with settings
    // still unchanged.
    const std::optional<std::set<const Note*>> keep = withDensity ? densityKeepSet(*this) : std::nullopt;
    SharedNotes baked;
    for (const NotePtr& note : divView()) {
        if (keep && !keep->count(note.get())) continue;
        auto copy = std::make_shared<Note>(*note);
        copy->_fresh = false;
        baked.push_back(std::move(copy));
    }
    // Assigned only after the loop: with div at 1 or less, divView() is part.notes itself.
    part.notes = std::move(baked);
    part.usesNotes = true;
    xfBlock->div = 0;
    xfBlock->divVel.clear();
    if (withDensity) xfBlock->density = 100;
    divViewCache.reset();
}

}  // namespace lr8::model
