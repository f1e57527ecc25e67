#pragma once

#include "model/note.h"

namespace lr8::gui {

// One note as the piano roll and the velocity lane draw it: a copy of the
// model's note taken under the lock, so painting never reads the model.
struct DrawnNote {
    model::Note note;      // as played (divided notes as their hits)
    model::NotePtr ref;    // the model's note, for edits and deletion
    double displayPitch = 0;  // the row it is drawn in: the pitch snapped to the pattern's scale
    bool selected = false;
    bool muted = false;    // DENSITY leaves it out
};

}  // namespace lr8::gui
