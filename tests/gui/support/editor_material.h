#pragma once

#include <cmath>

#include "model/note.h"
#include "session/lyrane.h"

namespace lr8::gui {

// A bar a musician might draw into slot 1's ORIGINAL pattern 1, in C major,
// within the fifteen semitones the roll shows below its top: a rising line,
// an F major chord, a long note divided into three hits, a note off the KEY
// (C#) starting between two steps, at varied velocities.
// extraNotes adds a run of eighth notes on the key's pitches after them (for
// benchmarks with a fixed note count). Returns the note off the KEY.
inline model::NotePtr drawEditorMaterial(app::Lyrane& model, int extraNotes = 0) {
    model.setKey(0, 1);  // C major
    const model::Note notes[] = {
        {0, 1, 60, 1},    {2, 0.5, 62, 0.6}, {3, 1, 64, 0.8},    {4, 2, 65, 0.9},
        {4, 2, 69, 0.7},  {4, 2, 72, 0.5},   {6.5, 1, 61, 0.85}, {8, 3, 67, 0.75, 3},
        {11, 1, 71, 0.4}, {12, 0.25, 74, 1}, {13, 1, 69, 0.3},   {14, 2, 72, 0.95},
    };
    for (const model::Note& note : notes) model.addNote(0, 1, note);
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    for (int i = 0; i < extraNotes; ++i) {
        const double pitch = 60 + kMajor[i % 7] + 12 * ((i / 7) % 2);
        model.addNote(0, 1, {std::fmod(i * 0.5, 16), 0.5, pitch, 0.3 + 0.07 * (i % 10)});
    }
    for (const model::NotePtr& note : model.slots[0].original[0]->part.notes) {
        if (note->p == 61) return note;
    }
    return nullptr;
}

}  // namespace lr8::gui
