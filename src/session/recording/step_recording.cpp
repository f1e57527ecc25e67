#include <algorithm>
#include <cmath>

#include "model/kinds.h"
#include "model/player/play_direction.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

// Step recording while the transport is stopped: notes go in at the selected
// step of the edited pattern, keys held together form a chord, and releasing
// the last key of the chord moves the selected step on.
namespace lr8::app {

namespace {

// The number of steps of a pattern's loop window; a length of 0 or NaN
// counts as the whole pattern.
int windowLength(const model::Pattern& pattern) {
    if (std::isnan(pattern.length) || pattern.length == 0) return 16;
    return static_cast<int>(std::clamp(std::floor(pattern.length), 1.0, 16.0));
}

double windowStart(const model::Pattern& pattern) { return model::shiftStep(pattern.start, 0); }

}  // namespace

void Lyrane::recordStepNote(int note, bool sound, double velocity) {
    if (note < 0 || note > 127) return;
    model::Pattern* pattern = model::patternAt(*viewList, editingSeq);
    if (!pattern || !model::stepIndex(selectedStep)) return;

    auto entry = std::make_shared<model::Note>();
    entry->s = selectedStep - 1;
    entry->p = note - pattern->part.noteOffset;
    entry->v = velocity;
    // REPLACE clears the step once, with the first key of a chord.
    if (recMode == model::kRecReplace && stepChord.empty()) removeNotesAtStep(*pattern, entry->s, {});
    // A key that finds the pattern at the safety bound still moves the step
    // on when it comes up.
    if (!insertNote(*pattern, entry)) sayPatternFull(*pattern, "written");
    stepChord.insert(note);
    hooks->sequenceChanged();
    if (sound) soundRecordedNote(note);
}

void Lyrane::releaseStepChordKey(int note) {
    if (stepChord.erase(note) == 0 || !stepChord.empty()) return;
    advanceRecordStep();
}

void Lyrane::advanceRecordStep() {
    const model::Pattern* pattern = model::patternAt(*viewList, editingSeq);
    if (!pattern) return;
    const double cur = selectedStep;
    const int length = windowLength(*pattern);
    for (int d = 0; d < length; ++d) {
        if (model::shiftStep(pattern->start, d) != cur) continue;
        if (d < length - 1) {
            selectedStep = model::shiftStep(pattern->start, d + 1);
            hooks->selectedStepChanged();
            return;
        }
        const model::Pattern* next = nextChain && editingSeq < 16 ? model::patternAt(*viewList, editingSeq + 1) : nullptr;
        if (next) {
            editingSeq += 1;
            selectedStep = windowStart(*next);
            if (play && !transportRunning()) play->cursor = playCursorAt(editingSeq);
            notifyChanged();
            return;
        }
        selectedStep = windowStart(*pattern);
        hooks->selectedStepChanged();
        return;
    }
    // Outside the window the selected step simply moves on, 16 wrapping to 1.
    selectedStep = cur >= 1 && cur < 16 ? cur + 1 : 1;
    hooks->selectedStepChanged();
}

}  // namespace lr8::app
