/*
 * Turns patterns into timed note events, one slot and one clock tick per call of tickSlot. Each
 * call first counts down and releases the sounding notes, then, on a step, starts the notes of
 * that step. Notes on whole steps wait in player.sounding for their release, while others have
 * both events booked at once. Both kinds leave through sequencerNoteOn and sequencerNoteOff, which
 * feed playedSink and the engine. Lengths are counted in calls, so a skipped or doubled tick would
 * change them.
 */
#include <cmath>

#include "json/ecma_math.h"
#include "model/div_view.h"
#include "model/pattern.h"
#include "session/lyrane.h"
#include "synths/slot/slot_event_bounds.h"

namespace lr8::app {

using json::mathMax;
using json::mathMin;

namespace {

// How many steps ahead of its start a note books its later events: its length,
// and no more than a pattern holds (only a file gives a note more), so that
// the slot's queues can hold all that waits (synths/slot/slot_event_bounds.h).
double bookedSteps(double length) { return mathMin(length, synths::kLongestBookingSteps); }

}  // namespace

void Lyrane::tickSlot(int slot, bool atStep, double step, double patternNumber, std::optional<double> time) {
    if (!isSlotIndex(slot)) return;
    SlotPlayer& player = slots[slot].player;
    // Backwards, so that an erase does not shift the entries still to be visited.
    for (std::size_t k = player.sounding.size(); k-- > 0;) {
        SoundingNote& entry = player.sounding[k];
        // Counted on calls between steps too. A one-step note with clockDiv 6 ends on the sixth
        // call after its start, before that call's new notes begin.
        entry.ticksLeft -= 1;
        if (entry.ticksLeft > 0) continue;
        // Copied out, as the erase leaves the reference pointing at another entry or past the end.
        const SoundingNote released = entry;
        player.sounding.erase(player.sounding.begin() + static_cast<std::ptrdiff_t>(k));
        sequencerNoteOff(slot, released, time);
    }
    if (!atStep) return;
    // A fresh start forgets the play records that the probability test below uses.
    if (play && play->cursor.count == 0 && player.plays) player.plays->clear();

    model::Pattern* pattern = model::patternAt(playedSet(slots[slot]), patternNumber);
    if (!pattern || !pattern->part.usesNotes || pattern->part.notes.empty()) return;
    const auto index = model::stepIndex(step);
    if (!index) return;

    const model::SharedNotes& view = pattern->divView();
    const model::XfState* xf = pattern->xfBlock ? &*pattern->xfBlock : nullptr;
    // Left empty at full density, which means no note is filtered out.
    const auto keep = xf && xf->density < 100 ? model::densityKeepSet(*pattern) : std::nullopt;
    for (const model::NotePtr& note : view) {
        // The floor lets a note that starts inside the step through: one at 4.5 belongs to step 4.
        if (note->rec || std::floor(note->s) != static_cast<double>(*index)) continue;
        if (keep && !keep->count(note.get())) continue;
        if (xf && xf->prob < 100 && !model::notePassesProb(player.plays, *pattern, note)) continue;

        const double pitch = soundingPitch(*pattern, note->p);
        if (std::isnan(pitch)) continue;  // never sent
        // A pitch still sounding is let go first; otherwise its old countdown would cut the new
        // note short.
        for (std::size_t k = player.sounding.size(); k-- > 0;) {
            if (player.sounding[k].pitch != pitch) continue;
            const SoundingNote released = player.sounding[k];
            player.sounding.erase(player.sounding.begin() + static_cast<std::ptrdiff_t>(k));
            sequencerNoteOff(slot, released, time);
        }
        // Tested after the release above, so silencing a slot does not leave an old note hanging.
        if (slots[slot].silenced) continue;
        const double velocity = json::mathRound(note->v * 127);
        if (std::trunc(note->s) == note->s && std::trunc(note->l) == note->l) {
            sequencerNoteOn(slot, static_cast<int>(pitch), velocity, time);
            // One step at least, in ticks: length 2 with clockDiv 6 gives 12.
            player.sounding.push_back({pitch, mathMax(1, note->l) * clockDiv});
            if (note->r > 1 && time) playDivisions(slot, player.sounding.back(), *note, velocity, *time);
        } else {
            const double stepSeconds = 60 / bpm / kTicksPerBeat * clockDiv;
            const double base = time ? *time : io->currentTime();
            // Off the grid, ticks are too coarse. With steps of 0.125 s, a note at 4.5 of length
            // 0.5 starts 0.0625 s after the tick and ends 0.0585 s later, 4 ms early. It never
            // enters player.sounding, as its release is already booked.
            const double on = (note->s - std::floor(note->s)) * stepSeconds + base;
            sequencerNoteOn(slot, static_cast<int>(pitch), velocity, on);
            sequencerNoteOff(slot, {pitch, 0}, on + mathMax(0.01, stepSeconds * bookedSteps(note->l) - 0.004));
        }
    }
}

// The division count is kept as read, but a note is struck no more often than
// REPEAT can (what the program itself writes), so one tick's work stays
// small whatever a file says.
void Lyrane::playDivisions(int slot, const SoundingNote& entry, const model::Note& note, double velocity, double time) {
    const double ticks = bookedSteps(mathMax(1, note.l)) * clockDiv;
    const double hits = mathMin(note.r, synths::kMostHitsPerNote);
    const double division = ticks * (60 / bpm / kTicksPerBeat) / hits;
    // Each hit is released just before the next, at most 12 ms and at most a quarter of the
    // spacing. Two hits over 0.125 s are 0.0625 s apart, so the release falls at 0.0505 s.
    const double gap = mathMin(0.012, division * 0.25);
    // From 1, as the caller has struck the first hit. The last one is ended by the countdown of
    // entry.
    for (double h = 1; h < hits; ++h) {
        const double at = time + h * division;
        sequencerNoteOff(slot, entry, at - gap);
        sequencerNoteOn(slot, static_cast<int>(entry.pitch), velocity, at);
    }
}

void Lyrane::sequencerNoteOn(int slot, int pitch, double velocity, std::optional<double> time) {
    // The sink hears the note whether or not the engine gets it, with velocity as 0 to 127; the
    // engine takes 0 to 1. Without a time, the sink gets the current one and the engine 0.
    if (playedSink) {
        PlayedEvent on;
        on.type = PlayedEvent::NoteOn;
        on.slot = slot;
        on.time = time ? *time : io->currentTime();
        on.note = pitch;
        on.velocity = velocity;
        playedSink(on);
    }
    if (!slots[slot].silenced && slots[slot].setUp && engineLive) {
        io->sendEvent(slot,
                      {synths::SlotEventType::NoteOn, pitch, mathMax(0, mathMin(1, velocity / 127)), time.value_or(0)});
    }
}

void Lyrane::sequencerNoteOff(int slot, const SoundingNote& note, std::optional<double> time) {
    const int pitch = static_cast<int>(note.pitch);
    if (playedSink) {
        PlayedEvent off;
        off.type = PlayedEvent::NoteOff;
        off.slot = slot;
        off.time = time ? *time : io->currentTime();
        off.note = pitch;
        playedSink(off);
    }
    // A silenced slot still receives its note offs.
    if (slots[slot].setUp && engineLive) {
        io->sendEvent(slot, {synths::SlotEventType::NoteOff, pitch, 0, time.value_or(0)});
    }
}

void Lyrane::stopSequencerNotes() {
    for (int i = 0; i < kSlots; ++i) {
        SlotPlayer& player = slots[i].player;
        std::vector<SoundingNote> taken;
        // Emptied before the releases are sent, so no later tick can release these notes again.
        taken.swap(player.sounding);
        if (player.plays) player.plays->clear();
        for (std::size_t k = taken.size(); k-- > 0;) sequencerNoteOff(i, taken[k], std::nullopt);
    }
}

}  // namespace lr8::app
