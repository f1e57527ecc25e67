#include "model/play_direction.h"
#include "session/lyrane.h"

namespace lr8::app {

// Played notes are heard but not yet written into patterns.
void Lyrane::recordLiveNote(int, bool, double) {}
void Lyrane::recordStepNote(int, bool, double) {}
void Lyrane::endLiveNote(int) {}
void Lyrane::releaseStepChordKey(int) {}

model::SharedNotes& Lyrane::enterNoteMode(model::Pattern& pattern) {
    if (!pattern.part.usesNotes) {
        pattern.part.notes.clear();
        pattern.part.usesNotes = true;
    }
    return pattern.part.notes;
}

void Lyrane::setRecording(bool on) {
    recording = on;
    if (on && !transportRunning()) {
        const double n = rollPatternNumber();
        if (n != editingSeq) {
            editingSeq = n;
            if (const model::Pattern* pattern = model::patternAt(*viewList, n)) {
                selectedStep = model::shiftStep(pattern->start, 0);
            }
            setPatternSelection(n, n);
            notifyChanged();
        }
    }
    if (!on && nextChain && play) play->cursor.cue.reset();
    hooks->transportOptionsChanged();
    hooks->selectedStepChanged();
}

}  // namespace lr8::app
