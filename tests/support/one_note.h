#pragma once

#include <memory>

#include "model/pattern.h"

namespace lr8::test {

// The pattern in note mode holding one note of length 1 at step 0.
inline void giveOneNote(model::Pattern& pattern, double pitch) {
    auto note = std::make_shared<model::Note>();
    note->p = pitch;
    note->l = 1;
    pattern.part.usesNotes = true;
    pattern.part.notes = {note};
}

}  // namespace lr8::test
