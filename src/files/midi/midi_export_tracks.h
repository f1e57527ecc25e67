#pragma once

#include "files/midi/midi_export_result.h"
#include "files/midi/midi_file.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace lr8::files {

inline constexpr std::int32_t kExportDivision = 480;

// Ticks from the run's start time at the export's tempo, halves away from zero.
std::int64_t exportTick(double time, double startTime, double bpm);

// A drum note lasts one step of `clockDiv` clock ticks (24 per quarter note),
// at least 10 ticks.
std::int64_t exportDrumLength(double clockDiv);

// The export's file before any note: 480 ticks per quarter, one tempo, 4/4,
// tracks "SLOT 1".."SLOT 4" (with the upper-cased role after a blank when the
// slot has one) and "DRUMS".
MidiFile makeExportFile(double bpm, const std::array<std::string, 4>& roles);

// Turns what the sequencer played into the notes of the export's tracks:
// slot i plays on channel i, drums on channel 10 with General MIDI keys.
// Events come in time order; nothing starts at or after the end tick.
class ExportNoteTracks {
public:
    ExportNoteTracks(MidiFile& file, std::int64_t endTick, std::int64_t drumLength)
        : file_(file), endTick_(endTick), drumLength_(drumLength) {}

    // `velocity` on the MIDI scale 0..127.
    void noteOn(int slot, std::int64_t tick, int note, double velocity);
    void noteOff(int slot, std::int64_t tick, int note);
    // `lane` 0..10 (BD..RD), `velocity` 0..1.
    void drumHit(int lane, std::int64_t tick, double velocity);

    // Ends the notes still sounding at the end tick (slot by slot, keys
    // ascending), orders every track's notes by start and key and counts them.
    void finish(MidiExportResult& result);

private:
    struct Sounding {
        std::int64_t start;
        std::int32_t velocity;
    };

    void end(int slot, int key, std::int64_t tick);

    MidiFile& file_;
    std::int64_t endTick_;
    std::int64_t drumLength_;
    std::array<std::map<int, Sounding>, 4> sounding_;  // by key
};

}  // namespace lr8::files
