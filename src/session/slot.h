#pragma once

#include <optional>
#include <vector>

#include "files/slot_settings.h"
#include "files/sound/sound.h"
#include "model/div_view.h"
#include "model/pattern.h"
#include "session/slot_sets.h"

namespace lr8::app {

// A note the sequencer started on a slot, with the clock ticks it still sounds.
struct SoundingNote {
    double pitch = 0;
    double ticksLeft = 0;
};

// What the sequencer keeps per slot.
struct SlotPlayer {
    double step = 0;  // own step of slots 2 to 4; slot 1 follows the master
    std::vector<SoundingNote> sounding;
    model::PlayCounts plays;  // the probability filter's per-note counts
};

// One instrument slot: its patterns, sound and mix state.
struct Slot {
    int number = 1;
    model::PatternSet original = model::makeDefaultPatterns();
    std::optional<SlotSets> sets;  // CAPTURED and BUILD, made on first use
    SlotPlayer player;
    bool single = false;  // kept with the slot; nothing acts on it
    std::string role;     // "BASS", "CHORDS", "LEAD" or "PAD"
    files::Sound sound;
    files::VoiceSettings voice;
    files::ReverbSettings reverb;
    files::ChipSettings chip;
    bool setUp = false;  // the sound is loaded into the current engine
    bool muted = false;
    bool solo = false;
    bool silenced = false;  // derived from off, muted and the solos
    bool off = false;
    double volume = 1.0;  // 0..1.25
    bool levelSent = false;
};

// The played ("src") or, for any other text, the shown set name; ORIGINAL
// without a sets record.
std::string slotSetName(const Slot& slot, const std::string& which);

}  // namespace lr8::app
