#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/kinds.h"
#include "model/note.h"
#include "model/pattern.h"

namespace lr8::app {

// A piano-roll gesture from press to release.
struct NoteDrag {
    double pattern = 1;  // the pattern number the gesture started on
    std::string mode;    // model::kDragMove, kDragSize or kDragNew
    model::NotePtr note;
    double startAtPress = 0;
    double pitchAtPress = 0;
};

// What the last SCALE TO GRID changed, for UNDO SCALE.
struct ScaleUndo {
    std::weak_ptr<model::Pattern> pattern;
    std::vector<model::Note> before;
    std::vector<model::Note> after;
};

}  // namespace lr8::app
