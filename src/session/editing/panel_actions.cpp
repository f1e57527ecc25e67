#include <algorithm>
#include <cmath>

#include "json/ecma_math.h"
#include "model/kinds.h"
#include "session/lyrane.h"
#include "session/twist/curve_shape.h"

namespace lr8::app {

void Lyrane::applyNoteOffset() {
    if (!viewList || !(editingSeq >= 1 && editingSeq <= static_cast<double>(viewList->size()))) return;
    const model::PatternPtr& pattern = (*viewList)[static_cast<std::size_t>(editingSeq) - 1];
    if (!pattern || pattern->part.noteOffset == 0) return;
    const double offset = pattern->part.noteOffset;
    // New note objects: copies that shared the old ones keep their pitches.
    for (model::NotePtr& note : pattern->part.notes) {
        auto moved = std::make_shared<model::Note>(*note);
        moved->p = json::mathMax(0, json::mathMin(127, moved->p + offset));
        if (selectedNote == note) selectedNote = moved;  // the selection follows its note
        note = std::move(moved);
    }
    pattern->part.noteOffset = 0;
    if (isCapturedView()) playCaptured();
    hooks->seqParamChanged();
    notifyChanged();
}

void Lyrane::showOriginal() {
    Slot& slot = slots[activeSlot];
    SlotSets& sets = ensureSets(slot);
    if (sets.view == model::kSetOriginal) return;
    sets.view = model::kSetOriginal;
    viewList = &viewedSet(slot);
    hooks->notesChanged();
    fitSelection();
}

void Lyrane::shapeEnergyCurve(const std::string& shape) { shapeLoopCurve(devEnergy, shape); }
void Lyrane::shapeGrooveCurve(const std::string& shape) { shapeLoopCurve(devGroove, shape); }

void Lyrane::shapeLoopCurve(std::array<double, kPositions>& curve, const std::string& shape) {
    // Truncated and held to 1..16 (a NaN bound falls to the first position);
    // an upside-down range shapes only its start.
    const auto position = [](double x, int floor) {
        const double whole = std::trunc(x);
        return whole >= floor ? static_cast<int>(std::min<double>(whole, kPositions)) : floor;
    };
    const int lo = position(loopLo, 1);
    const int hi = position(loopHi, lo);
    shapeCurve(curve, shape, lo, hi);
    hooks->changed();
}

}  // namespace lr8::app
