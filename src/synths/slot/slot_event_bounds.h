#pragma once

#include "model/pattern.h"

namespace lr8::synths {

// How many events a slot's event ring and its pending list hold, worked out
// from what the sequencer can have sent a slot and not yet seen played, so
// that every event keeps its own frame while the audio device keeps pace.
// What finds no room past that (a stalled device, a tempo raised while
// passes wait) is owed by the ring's release ledger, or by the pending list
// in place of a note on: no note off and no pedal up is ever lost (a lost one
// leaves its note ringing).

// REPEAT strikes a note at most this many times; playback strikes a note
// whose division count says more (from a file) this many times.
inline constexpr int kMostHitsPerNote = 4;
// A note sends its note on and its note off per hit (one that starts or ends
// inside a step just its on and its off).
inline constexpr int kMostEventsPerNote = 2 * kMostHitsPerNote;
inline constexpr int kMostEventsPerPass = static_cast<int>(model::kPatternNoteLimit) * kMostEventsPerNote;
// Room beside a pass for the keys, wheels and pedal played meanwhile.
inline constexpr int kLiveEventRoom = 1024;
// The ring is emptied every quantum: it holds what one pass sends, and the
// live input beside it.
inline constexpr int kMostEventsQueued = kMostEventsPerPass + kLiveEventRoom;

// Events booked ahead of their pass wait beside the passes after it: a note
// that starts or ends inside a step books its note off up to its length
// ahead, REPEAT its later hits. Playback books nothing further ahead than
// this many steps, so with a loop window of one step as many earlier passes
// wait beside the one playing, each with every hit but the first of each
// note (the last note off goes by the clock's count, not booked).
inline constexpr int kLongestBookingSteps = model::kStepCount;
inline constexpr int kMostEventsBookedAhead =
    kLongestBookingSteps * static_cast<int>(model::kPatternNoteLimit) * (kMostEventsPerNote - 2);
inline constexpr int kMostEventsPending = kMostEventsQueued + kMostEventsBookedAhead;

}  // namespace lr8::synths
