#pragma once

namespace lr8::synths {

// What a slot event asks of the slot instrument host.
enum class SlotEventType : int {
    NoteOn = 0,
    NoteOff = 1,
    AllNotesOff = 2,
    DropPending = 3,     // drops queued events that are not yet due
    AllNotesOffNow = 4,  // drops everything queued and silences at once
    PitchBend = 5,
    ModWheel = 6,
    Sustain = 7,
};

// One timed event for a slot, copied into the slot's event ring.
struct SlotEvent {
    SlotEventType type = SlotEventType::NoteOn;
    int key = 0;
    // Velocity 0..1 for NoteOn, -1..1 for PitchBend, 0..1 for ModWheel, 0 or 1 for Sustain.
    double value = 0.0;
    // Engine time in seconds; a time already past takes effect at the next quantum.
    double time = 0.0;
};

}  // namespace lr8::synths
