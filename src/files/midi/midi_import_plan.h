#pragma once

#include "files/midi/midi_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lr8::files {

// The notes of one (track, channel) of a MIDI file, as the import places them.
struct ImportPart {
    std::string name;  // the track's name, or "channel 1".."channel 16"
    std::vector<MidiNote> notes;
    bool drum = false;       // channel 10, or a name that speaks of drums or percussion
    std::int32_t slot = -1;  // 0..3 once placed
};

// A melodic note in slot pattern terms: the fields of a pattern note.
struct ImportedNote {
    std::int32_t pattern = 0;  // ORIGINAL pattern index 0..15
    double step = 0;           // 0 <= step < 16, three decimals
    double length = 0.25;      // steps, never past the pattern's end
    std::int32_t pitch = 0;
    double velocity = 0;  // 0..1, three decimals
};

// A drum hit on the grid: lane 0..10 (BD..RD), whole step 0..15.
struct ImportedDrumHit {
    std::int32_t pattern = 0;
    std::int32_t lane = 0;
    std::int32_t step = 0;
    double velocity = 0;
};

struct SlotImport {
    std::string partName;
    std::int32_t noteCount = 0;       // all of the part's notes, also those left out
    std::vector<ImportedNote> notes;  // by pattern, then step, then pitch
    // By pattern: the notes past the safety bound on a pattern's notes (the
    // latest by step, then pitch), left out.
    std::array<std::int32_t, 16> beyondFull{};
};

// Everything a MIDI file gives the four slots, the drum grid and the tempo,
// and what it leaves out. Applying it to the session is the caller's part.
struct MidiImportPlan {
    std::vector<std::string> partsLeftOut;  // lines for parts beyond the four slots
    std::array<std::optional<SlotImport>, 4> slots;
    bool hasDrums = false;
    std::vector<ImportedDrumHit> drumHits;  // in file order; a later hit overwrites the velocity
    std::int32_t unmatchedDrumNotes = 0;    // keys without a drum lane
    std::int32_t afterPattern16 = 0;        // melodic and drum notes
    std::int32_t controlChanges = 0;
    std::int32_t pitchBends = 0;
    std::optional<double> tempo;  // the first tempo, whole and within 20..300
    std::int32_t tempoCount = 0;
    std::int32_t patterns = 1;  // highest pattern used, at least 1
};

// 0..10 for a General MIDI percussion key that has a drum lane, else -1.
int drumLaneForKey(int key);

// One part per (track, channel) with notes: tracks in file order, channels ascending.
std::vector<ImportPart> makeImportParts(const MidiFile& file);

// `clockDiv` is the sequencer's clock ticks per step at 24 per quarter note.
// Nothing when the file has no notes at all.
std::optional<MidiImportPlan> planMidiImport(const MidiFile& file, double clockDiv);

// "SLOT 1: 130 notes beyond 1024 in a pattern left out (P1 100, P3 30)", or
// empty when the part's patterns took every note: the line the import also
// writes on standard error.
std::string beyondBoundLine(int slot, const SlotImport& part);

// The import report: parts left out, the slots' parts, drums, notes after
// pattern 16, automation, tempo changes (with the tempo the session ended on).
std::vector<std::string> importReportLines(const MidiImportPlan& plan, double bpmAfter);

}  // namespace lr8::files
