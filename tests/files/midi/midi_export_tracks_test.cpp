#include "files/midi/midi_export_tracks.h"

#include "support/midi_test_files.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace lr8::files {
namespace {

using midi_test::describe;

constexpr std::int64_t kPatternEndTick = 1920;  // one 16-step pattern at 120 ticks per step

TEST(ExportTracks, TicksAndDrumLength) {
    EXPECT_EQ(exportTick(12.0, 10.0, 120), 1920);
    EXPECT_EQ(exportTick(1, 0, 0.0625), 1);  // half a tick: away from zero
    EXPECT_EQ(exportTick(-1, 0, 0.0625), -1);
    EXPECT_EQ(exportTick(10.0, 10.0, 97), 0);
    EXPECT_EQ(exportDrumLength(6), 120);
    EXPECT_EQ(exportDrumLength(3), 60);
    EXPECT_EQ(exportDrumLength(0.25), 10);
}

TEST(ExportTracks, FileLayout) {
    const MidiFile file = makeExportFile(97, {"bass", "chords", "", "Pad"});
    EXPECT_EQ(file.division, 480);
    EXPECT_EQ(file.format, 1);
    ASSERT_EQ(file.tempos.size(), 1u);
    EXPECT_EQ(file.tempos[0].bpm, 97);
    std::vector<std::string> names;
    for (const MidiTrack& t : file.tracks) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SLOT 1 BASS", "SLOT 2 CHORDS", "SLOT 3", "SLOT 4 PAD", "DRUMS"}));
}

TEST(ExportTracks, NotesOfTheSlots) {
    MidiFile file = makeExportFile(120, {});
    ExportNoteTracks notes(file, kPatternEndTick, exportDrumLength(6));
    notes.noteOn(0, 0, 60, 100.4);
    notes.noteOff(0, 240, 60);
    notes.noteOn(0, 480, 62, 0);        // velocity at least 1
    notes.noteOn(0, 600, 62, 90);       // struck again: the first ends here
    notes.noteOff(0, 600, 62);          // released at its own tick: length 1
    notes.noteOn(1, 1800, 200, 127.6);  // key and velocity clamped, cut at the end
    notes.noteOn(2, 1900, 64, 80);
    notes.noteOff(2, 2000, 64);                // a release after the end ends at the end
    notes.noteOn(3, kPatternEndTick, 65, 80);  // at the end tick: left out
    notes.noteOn(3, -1, 65, 80);               // before the start: left out
    notes.noteOn(4, 0, 65, 80);                // no such slot
    notes.noteOn(3, 100, 67, 80);              // never released
    notes.noteOn(3, 100, 66, 80);
    MidiExportResult result;
    notes.finish(result);
    EXPECT_EQ(describe(file.tracks[0]), "\"SLOT 1\" N0+240:0/60/100 N480+120:0/62/1 N600+1:0/62/90");
    EXPECT_EQ(describe(file.tracks[1]), "\"SLOT 2\" N1800+120:1/127/127");
    EXPECT_EQ(describe(file.tracks[2]), "\"SLOT 3\" N1900+20:2/64/80");
    EXPECT_EQ(describe(file.tracks[3]), "\"SLOT 4\" N100+1820:3/66/80 N100+1820:3/67/80");
    EXPECT_EQ(result.noteCounts, (std::array<std::int32_t, 5>{3, 1, 1, 2, 0}));
}

TEST(ExportTracks, DrumHitsLastOneStep) {
    MidiFile file = makeExportFile(120, {});
    ExportNoteTracks notes(file, kPatternEndTick, exportDrumLength(6));
    notes.drumHit(0, 0, 1);
    notes.drumHit(2, 240, 0.5);
    notes.drumHit(10, 1900, 0);            // shortened to the end; velocity at least 1
    notes.drumHit(11, 0, 1);               // no such lane
    notes.drumHit(1, kPatternEndTick, 1);  // at the end tick
    MidiExportResult result;
    notes.finish(result);
    EXPECT_EQ(describe(file.tracks[4]), "\"DRUMS\" N0+120:9/36/127 N240+120:9/45/64 N1900+20:9/51/1");
    EXPECT_EQ(result.noteCounts[4], 3);
}

}  // namespace
}  // namespace lr8::files
