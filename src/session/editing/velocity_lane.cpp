/*
 * Changes velocities in a gesture of begin, drags and end. The pattern is held in
 * velocityEditPattern, so the end closes the edit on the one where it began, even if another is
 * shown by then.
 */
#include <cmath>

#include "json/ecma_math.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::beginVelocityEdit() {
    velocityEditActive = true;
    velocityEditPattern = sharedCurrentPattern();
    if (velocityEditPattern) velocityEditPattern->beginEdit();
}

void Lyrane::dragVelocity(int step, double velocity) {
    model::Pattern* pattern = currentPattern();
    if (!velocityEditActive || !pattern) return;
    const double v = json::mathMax(0, json::mathMin(1, velocity));
    step = std::max(0, std::min(15, step));
    // A note belongs to the step it starts in: 3.75 counts as step 3.
    const auto inStep = [step](const model::Note& note) { return std::floor(note.s) == step; };
    if (pattern->xfOrDefault().div > 1) {
        bool any = false;
        for (const model::NotePtr& note : pattern->divView()) any = any || inStep(*note);
        if (!any) return;
        // Divided notes are derived, so their velocity is kept per step in divVel instead of on a
        // note. A step without notes changes nothing.
        pattern->xf().divVel[step] = v;
    } else {
        bool any = false;
        for (const model::NotePtr& note : enterNoteMode(*pattern)) {
            if (!inStep(*note)) continue;
            note->v = v;
            any = true;
        }
        if (!any) return;
    }
    hooks->notesChanged();
}

void Lyrane::endVelocityEdit() {
    if (velocityEditActive && velocityEditPattern) {
        velocityEditPattern->endEdit(false, undoSerial);
        velocityEditPattern.reset();
        hooks->notesChanged();
    }
    velocityEditActive = false;
}

}  // namespace lr8::app
