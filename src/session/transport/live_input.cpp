/*
 * Plays keys and MIDI messages on the active slot and keeps the key display in step. liveHolds
 * says who holds a pitch, while heldNotes is the set shown as down, which preview notes join too.
 * A key-up must first be released in liveHolds and then go through letGoOfKey, because noteOff
 * does nothing for a pitch that is still held. Recording is told of key-ups separately from the
 * engine, so it hears of them even when the note has already ended.
 */
#include "json/ecma_math.h"
#include "session/lyrane.h"
#include "synths/slot/note_stage_probe.h"

namespace lr8::app {

namespace {

// Pressure events reach the engine bridge, which does not pass them on.
constexpr auto kChannelPressure = static_cast<synths::SlotEventType>(8);
constexpr auto kKeyPressure = static_cast<synths::SlotEventType>(9);

bool isNote(int note) { return note >= 0 && note <= 127; }

double unitVelocity(double velocity) { return json::mathMax(0, json::mathMin(1, velocity / 127)); }

}  // namespace

void Lyrane::clearNoteDisplayTimer() {
    timers->clear(noteDisplayTimer);
    noteDisplayTimer = 0;
}

void Lyrane::restartNoteDisplayTimer() {
    clearNoteDisplayTimer();
    noteDisplayTimer = timers->setTimeout(
        [this] {
            // The timer has run, so its id is dropped before the display is blanked.
            noteDisplayTimer = 0;
            hooks->noteShown(-1, false);
        },
        kNoteDisplayMs);
}

void Lyrane::setNoteHeld(int note, bool down) {
    if (!isNote(note)) return;
    if (down) {
        heldNotes.insert(note);
    } else if (!liveHolds.held(note)) {
        heldNotes.erase(note);
    }
    hooks->keyHeld(note, heldNotes.count(note) != 0);
}

void Lyrane::noteOn(int note, double velocity) {
    if (!isNote(note)) return;
    // Before the silence test, so the key shows as down even when no sound is sent.
    setNoteHeld(note, true);
    if (slots[activeSlot].silenced || !engineLive) return;
    synths::NoteStageProbe::global().stamp(synths::NoteStage::NoteOn, note);
    io->sendEvent(activeSlot, {synths::SlotEventType::NoteOn, note, unitVelocity(velocity), 0});
    hooks->noteShown(note, true);
    // Otherwise the timer of an earlier release could blank the note just shown.
    clearNoteDisplayTimer();
}

void Lyrane::noteOff(int note) {
    if (!isNote(note) || liveHolds.held(note)) return;
    setNoteHeld(note, false);
    // Silence is not tested here, so a note begun before the slot was silenced still gets its note
    // off.
    if (!engineLive) return;
    io->sendEvent(activeSlot, {synths::SlotEventType::NoteOff, note, 0, 0});
    restartNoteDisplayTimer();
}

void Lyrane::sendNoteOn(int note, double velocity, std::optional<double> time) {
    // A silenced slot stays silent while recording; the notes are still written.
    if (!engineLive || slots[activeSlot].silenced) return;
    io->sendEvent(activeSlot, {synths::SlotEventType::NoteOn, note, unitVelocity(velocity), time.value_or(0)});
    hooks->noteShown(note, true);
    clearNoteDisplayTimer();
}

void Lyrane::sendNoteRelease(std::optional<int> note, std::optional<double> time) {
    if (!engineLive) return;
    if (note) {
        io->sendEvent(activeSlot, {synths::SlotEventType::NoteOff, *note, 0, time.value_or(0)});
    } else {
        // Without a note, the whole slot is released.
        io->sendEvent(activeSlot, {synths::SlotEventType::AllNotesOff, 0, 0, time.value_or(0)});
    }
    restartNoteDisplayTimer();
}

void Lyrane::allNotesOff() {
    // First, since noteOff would otherwise return early for the pitches still held.
    liveHolds.clear();
    // A copy, because noteOff erases from heldNotes and would invalidate the loop's iterator.
    const std::set<int> held = heldNotes;
    for (int note : held) {
        noteOff(note);
        endLiveNote(note);
        releaseStepChordKey(note);
    }
    if (sustain) {
        // Changed directly instead of through setSustainPedal, so the stored pedal setting stays.
        sustain = false;
        if (engineLive) io->sendEvent(activeSlot, {synths::SlotEventType::Sustain, 0, 0, 0});
    }
    if (engineLive) {
        for (int i = 0; i < kSlots; ++i) {
            // Reaches the other slots too, and notes that heldNotes does not list.
            if (slots[i].setUp) io->sendEvent(i, {synths::SlotEventType::AllNotesOff, 0, 0, 0});
        }
    }
    heldNotes.clear();
    hooks->allKeysReleased();
}

void Lyrane::letGoOfKey(LiveHolds::KeyUp keyUp, int note) {
    switch (keyUp) {
        case LiveHolds::KeyUp::StillHeld: return;
        case LiveHolds::KeyUp::LastHold: noteOff(note); break;
        case LiveHolds::KeyUp::EndedByClear: break;
    }
    endLiveNote(note);
    releaseStepChordKey(note);
}

void Lyrane::releaseEndedKey(int note) {
    if (liveHolds.held(note)) return;  // a key pressed since the clear holds it
    letGoOfKey(LiveHolds::KeyUp::EndedByClear, note);
}

void Lyrane::handleMidiMessage(const unsigned char* bytes, int length) {
    if (!bytes || length < 1) return;
    const int status = bytes[0];
    // Missing data bytes read as 0, so a note on cut short after its pitch counts as a key-up.
    const int data1 = length >= 2 ? bytes[1] : 0;
    const int data2 = length >= 3 ? bytes[2] : 0;
    // The low four bits, the MIDI channel, are dropped: messages on any channel play the active
    // slot.
    switch (status & 0xF0) {
        case 0x90:
            if (data2 > 0) {
                liveHolds.press(LiveHolds::Source::Midi, data1);
                noteOn(data1, data2);
                if (recording && isNote(data1)) {
                    // With velocityMode off the note is written at full velocity, though it was
                    // heard as played.
                    const double velocity = velocityMode ? data2 / 127.0 : 1.0;
                    // A running transport records the note live; a stopped one enters it at a
                    // step.
                    if (transportRunning()) {
                        recordLiveNote(data1, false, velocity);
                    } else {
                        recordStepNote(data1, false, velocity);
                    }
                }
                return;
            }
            [[fallthrough]];
        case 0x80: letGoOfKey(liveHolds.release(LiveHolds::Source::Midi, data1), data1); return;
        // Two 7-bit halves, low one first, centred on 8192: bytes 0 and 64 give 0, 0 and 0 give
        // -1, and 127 and 127 give 8191 / 8192, just under 1.
        case 0xE0: setParam("knobPitchBend", (data2 * 128 + data1 - 8192) / 8192.0); return;
        case 0xB0:
            switch (data1) {
                case 64: setSustainPedal(data2 >= 64, true); return;
                case 123: allNotesOff(); return;
                case 120: allSoundOff(); return;
                // Goes through the knob, so unlike the pedal above its position is stored.
                case 1: setParam("knobModWheel", data2 / 127.0); return;
                default: return;
            }
        case 0xD0:
            // Channel pressure has a single data byte, so data1 is the amount and no pitch is
            // named.
            if (engineLive) io->sendEvent(activeSlot, {kChannelPressure, data1, data1 / 127.0, 0});
            return;
        case 0xA0:
            if (engineLive) io->sendEvent(activeSlot, {kKeyPressure, data1, data2 / 127.0, 0});
            return;
        default: return;
    }
}

}  // namespace lr8::app
