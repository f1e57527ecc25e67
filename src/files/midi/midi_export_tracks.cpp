/*
 * Converts run times to ticks and builds the notes of the slot and drum tracks. A slot note waits
 * in its slot's map from note-on until a note-off, a repeat of its key or finish ends it, and only
 * then reaches the track. Drum hits have a known length and are written at once.
 */
#include "files/midi/midi_export_tracks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lr8::files {
namespace {

constexpr std::size_t kDrumTrack = 4;
constexpr std::int64_t kShortestDrumNote = 10;
// General MIDI percussion keys of the drum lanes BD SD LT MT HT RS HC CH OH CY RD.
constexpr int kDrumLaneKeys[] = {36, 38, 45, 47, 50, 37, 39, 42, 46, 49, 51};

// 1..127, halves away from zero; a value that is not a number plays at 1.
std::int32_t midiVelocity(double velocity) {
    return velocity > 1 ? std::int32_t(std::min(std::round(velocity), 127.0)) : 1;
}

}  // namespace

std::int64_t exportTick(double time, double startTime, double bpm) {
    // At 120 bpm, 0.5 seconds after the start is tick 480.
    return std::llround((time - startTime) * bpm / 60 * kExportDivision);
}

std::int64_t exportDrumLength(double clockDiv) {
    // A clockDiv of 6 gives 120 ticks; 0.25 would give 5 and is raised to 10.
    return std::max<std::int64_t>(std::llround(clockDiv * kExportDivision / 24), kShortestDrumNote);
}

MidiFile makeExportFile(double bpm, const std::array<std::string, 4>& roles) {
    MidiFile file;
    file.division = kExportDivision;
    file.tempos = {{0, bpm}};
    for (int slot = 0; slot < kMidiSlots; ++slot) {
        std::string name = "SLOT " + std::to_string(slot + 1);
        if (!roles[std::size_t(slot)].empty()) {
            name += ' ';
            // The unsigned char matters: std::toupper is undefined for negative values other than
            // EOF.
            for (unsigned char c : roles[std::size_t(slot)]) name += char(std::toupper(c));
        }
        file.tracks.push_back({std::move(name), {}, {}, {}});
    }
    // Added after the four slots, so it lands at the index kDrumTrack expects.
    file.tracks.push_back({"DRUMS", {}, {}, {}});
    return file;
}

void ExportNoteTracks::noteOn(int slot, std::int64_t tick, int note, double velocity) {
    if (slot < 0 || slot >= kMidiSlots || tick < 0 || tick >= endTick_) return;
    const int key = std::clamp(note, 0, 127);
    // The map holds one note per key, so a repeated key ends the earlier note here before its
    // entry is overwritten.
    if (sounding_[std::size_t(slot)].count(key)) end(slot, key, tick);
    sounding_[std::size_t(slot)][key] = {tick, midiVelocity(velocity)};
}

void ExportNoteTracks::noteOff(int slot, std::int64_t tick, int note) {
    if (slot < 0 || slot >= kMidiSlots) return;
    const int key = std::clamp(note, 0, 127);
    // A note-off without a sounding note is ignored, for instance when its note-on fell at or
    // after the end tick.
    if (sounding_[std::size_t(slot)].count(key)) end(slot, key, tick);
}

void ExportNoteTracks::drumHit(int lane, std::int64_t tick, double velocity) {
    if (lane < 0 || lane >= int(std::size(kDrumLaneKeys)) || tick < 0 || tick >= endTick_) return;
    // A hit 60 ticks before the end with a drum length of 120 is cut to 60.
    file_.tracks[kDrumTrack].notes.push_back({tick, std::min(endTick_ - tick, drumLength_), kDrumChannel,
                                              kDrumLaneKeys[lane], midiVelocity(velocity * 127)});
}

// The key must be sounding, since the lookup result is used unchecked; callers test that first.
void ExportNoteTracks::end(int slot, int key, std::int64_t tick) {
    auto& sounding = sounding_[std::size_t(slot)];
    const auto note = sounding.find(key);
    // A late note-off is cut to the end tick, and a note ended on its own start tick still gets
    // length 1.
    const std::int64_t length = std::min(tick, endTick_) - note->second.start;
    file_.tracks[std::size_t(slot)].notes.push_back(
        {note->second.start, length > 0 ? length : 1, slot, key, note->second.velocity});
    sounding.erase(note);
}

void ExportNoteTracks::finish(MidiExportResult& result) {
    for (int slot = 0; slot < kMidiSlots; ++slot) {
        while (!sounding_[std::size_t(slot)].empty()) end(slot, sounding_[std::size_t(slot)].begin()->first, endTick_);
    }
    // Tracks and counts share one index: slots at 0..3, drums at 4.
    for (std::size_t track = 0; track < file_.tracks.size() && track < result.noteCounts.size(); ++track) {
        sortNotesByStartAndKey(file_.tracks[track].notes);
        result.noteCounts[track] = std::int32_t(file_.tracks[track].notes.size());
    }
}

}  // namespace lr8::files
