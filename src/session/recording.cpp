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

}  // namespace lr8::app
