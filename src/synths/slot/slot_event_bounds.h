#pragma once

namespace lr8::synths {

// How many events a slot's event ring and its pending list hold: all that
// the sequencer sends a slot in one pass of a pattern at the note bound, so
// that none is lost (a lost note off would leave its note ringing).
//
// A pattern holds at most this many notes (the session's safety bound).
inline constexpr int kMostNotesInAPattern = 1024;
// Within a pass a note sends at most its note on, three repeats of a note off
// and a note on (REPEAT goes to 4) and its note off; one that starts or ends
// inside a step sends just its on and its off.
inline constexpr int kMostEventsPerNote = 8;
inline constexpr int kMostEventsPerPass = kMostNotesInAPattern * kMostEventsPerNote;
// Room beside a pass for the keys, wheels and pedal played meanwhile and the
// note offs of the pass before.
inline constexpr int kLiveEventRoom = 1024;
inline constexpr int kMostEventsQueued = kMostEventsPerPass + kLiveEventRoom;

}  // namespace lr8::synths
