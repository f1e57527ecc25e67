#include "json/ecma_math.h"
#include "session/lyrane.h"

namespace lr8::app {

// Every slot plays and shows its ORIGINAL set.
model::PatternSet& Lyrane::playedSet(Slot& slot) { return slot.original; }
model::PatternSet& Lyrane::viewedSet(Slot& slot) { return slot.original; }

double Lyrane::drumPatternNumber() const { return drumSync && play ? play->cursor.pattern : editingSeq; }

void Lyrane::setPatternSelection(double a, double b) {
    selLo = json::mathMin(a, b);
    selHi = json::mathMax(a, b);
}

void Lyrane::fitSelection() {
    if (!(editingSeq >= selLo && editingSeq <= selHi)) selLo = selHi = editingSeq;
    hooks->selectionChanged();
}

void Lyrane::notifyChanged() {
    fitSelection();
    drumPatternShown = drumPatternNumber();
    fitSelection();
    hooks->changed();
}

// Patterns play their note lists as they are.
void Lyrane::convertStepGridToNotes() {}

}  // namespace lr8::app
