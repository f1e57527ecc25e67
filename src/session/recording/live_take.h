#pragma once

#include "model/note.h"

namespace lr8::app {

// A note recorded live whose key is still down; its length is measured in
// clock ticks from startTick when the key comes up.
struct LiveTake {
    model::NotePtr note;
    double startTick = 0;
};

// A note recorded live in REPLACE mode, with the tick at which it went in:
// notes of the same step within one step's ticks form a chord instead of
// clearing each other.
struct RecentTake {
    model::NotePtr note;
    double tick = 0;
};

}  // namespace lr8::app
