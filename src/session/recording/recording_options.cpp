/*
 * Changes the recording switches and tells the hooks after each change. Switching recording on
 * while the transport is stopped also settles the pattern and step that recordStepNote() writes
 * to. The last two methods only read this state.
 */
#include "model/kinds.h"
#include "model/note_room.h"
#include "model/player/play_direction.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

// REC and the recording switches of the transport bar.
namespace lr8::app {

void Lyrane::setRecording(bool on) {
    recording = on;
    if (on && !transportRunning()) {
        // Step recording starts on the pattern the roll shows.
        const double n = rollPatternNumber();
        const model::Pattern* pattern = model::patternAt(*viewList, n);
        // When the roll's pattern is already the edited one, the selected step keeps its place;
        // otherwise it goes to the new pattern's start.
        if (n != editingSeq && pattern) {
            editingSeq = n;
            selectedStep = model::shiftStep(pattern->start, 0);
            setPatternSelection(n, n);
            notifyChanged();
        }
    }
    if (!on && nextChain && play) play->cursor.cue.reset();
    hooks->transportOptionsChanged();
    hooks->selectedStepChanged();
}

void Lyrane::toggleRecMode() {
    recMode = recMode == model::kRecReplace ? model::kRecOverdub : model::kRecReplace;
    hooks->transportOptionsChanged();
}

void Lyrane::toggleRecQuantize() {
    recQuantize = !recQuantize;
    hooks->transportOptionsChanged();
    hooks->selectedStepChanged();
}

void Lyrane::toggleVelocityMode() {
    velocityMode = !velocityMode;
    hooks->transportOptionsChanged();
}

// A note drag comes first, so the number holds still while followed playback moves to another
// pattern.
double Lyrane::rollPatternNumber() const {
    if (noteDrag) return noteDrag->pattern;
    return followPlayback && play ? play->cursor.pattern : editingSeq;
}

bool Lyrane::writingIntoFullPattern() const {
    const model::Pattern* pattern = nullptr;
    if (recording) {
        const bool live = transportRunning();
        // play is read unchecked: transportRunning() must be true only while it is set.
        pattern = model::patternAt(*viewList, live ? play->cursor.pattern : editingSeq);
    } else if (rollEditMode() == 2) {
        pattern = currentPattern();
    }
    return pattern && model::isPatternFull(*pattern);
}

}  // namespace lr8::app
