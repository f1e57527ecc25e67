// Files our writer and export make, read by an independent Standard MIDI File
// reader: it must find the same tracks, notes (time, pitch, velocity, length,
// channel), controls, pitch bends, time signature, tempos and track ends as
// the model that was written.
#include "files/midi/midi_export_recorder.h"
#include "files/midi/midi_file_writer.h"
#include "played_pattern.h"
#include "support/mido_reader.h"

#include <gtest/gtest.h>

namespace lr8::files {
namespace {

void expectMidoReads(const MidiFile& file) { test::expectMidoReads(writeMidiFile(file), file); }

// Shaped like an exported project: four slot tracks on channels 1 to 4, drums
// on channel 10, a mod wheel lane as controller 1, a pitch bend lane, a chord,
// a key struck again where it was released, an empty slot, two tempos.
TEST(MidiFileMidoCrossCheck, FormatOneProjectShape) {
    MidiFile file;
    file.tempos = {{0, 120}, {1920, 97.5}};
    file.tracks = {
        {"SLOT 1 BASS",
         {{0, 240, 0, 36, 100}, {240, 240, 0, 36, 90}, {480, 120, 0, 43, 127}},
         {{0, 0, 1, 0}, {480, 0, 1, 64}, {960, 0, 1, 127}},
         {{0, 0, 8192}, {120, 0, 0}, {240, 0, 16383}}},
        {"SLOT 2 CHORDS", {{0, 960, 1, 60, 80}, {0, 960, 1, 64, 80}, {0, 960, 1, 67, 80}}, {}, {}},
        {"SLOT 3 LEAD", {{960, 60, 2, 72, 1}, {1020, 900, 2, 74, 64}}, {{1000, 2, 74, 33}}, {}},
        {"SLOT 4 PAD", {}, {}, {}},
        {"DRUMS", {{0, 120, 9, 36, 110}, {120, 120, 9, 42, 70}, {1800, 120, 9, 38, 100}}, {}, {}},
    };
    expectMidoReads(file);
}

TEST(MidiFileMidoCrossCheck, FormatZeroSingleTrackInThreeFour) {
    MidiFile file;
    file.format = 0;
    file.division = 96;
    file.numerator = 3;
    file.denominator = 4;
    file.tracks = {{"SLOT 2 LEAD", {{0, 96, 1, 60, 100}, {96, 48, 1, 62, 90}, {288, 1, 1, 64, 80}}, {}, {}}};
    expectMidoReads(file);
}

// What the export makes of a played pattern, against the notes, controls and
// tempo the sequencer played.
TEST(MidiFileMidoCrossCheck, ExportOfAPlayedPattern) {
    MidiExportRecorder recorder(1, false);
    played_pattern::play(recorder);
    MidiExportResult result;
    test::expectMidoReads(recorder.finish(played_pattern::settings(), 99, result), played_pattern::expected());
}

}  // namespace
}  // namespace lr8::files
