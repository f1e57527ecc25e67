#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace lr8::files {

// The part of a Standard MIDI File that the export, the import and the drag-out
// of one slot need. Times are ticks from the start of the track; a quarter note
// is `division` ticks. Everything else in a file is skipped on reading.

// Slot tracks and the channel the drums travel on, in export and import alike.
inline constexpr int kMidiSlots = 4;
inline constexpr std::int32_t kDrumChannel = 9;  // channel 10 as musicians count

struct MidiTempo {
    std::int64_t tick = 0;
    double bpm = 120.0;  // quarter notes per minute
};

struct MidiNote {
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::int32_t channel = 0;   // 0..15
    std::int32_t key = 0;       // 0..127
    std::int32_t velocity = 0;  // 1..127
};

struct MidiControl {
    std::int64_t tick = 0;
    std::int32_t channel = 0;
    std::int32_t controller = 0;
    std::int32_t value = 0;
};

struct MidiPitchBend {
    std::int64_t tick = 0;
    std::int32_t channel = 0;
    std::int32_t value = 8192;  // 14 bits, 0..16383, centre 8192
};

struct MidiTrack {
    std::string name;
    std::vector<MidiNote> notes;
    std::vector<MidiControl> controls;
    std::vector<MidiPitchBend> pitchBends;
};

// The order a track keeps its notes in: by start, then key, equal ones as they came.
inline void sortNotesByStartAndKey(std::vector<MidiNote>& notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
        return a.start != b.start ? a.start < b.start : a.key < b.key;
    });
}

struct MidiFile {
    std::int32_t division = 480;  // ticks per quarter note
    std::vector<MidiTempo> tempos;  // ordered by tick
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;  // a power of two
    std::vector<MidiTrack> tracks;
    std::int32_t format = 1;
};

}  // namespace lr8::files
