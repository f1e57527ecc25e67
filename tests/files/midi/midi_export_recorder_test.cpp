/*
 * Plays short runs into a MidiExportRecorder and checks the file and the figures that finish
 * returns. The steps set where the run starts and ends, the notes are placed relative to that
 * start, and finish builds the MIDI bytes, which are read back here to compare their content. The
 * caller's stop time counts only for a run that did not end by itself.
 */
#include "files/midi/midi_export_recorder.h"

#include "files/midi/midi_file_reader.h"
#include "support/midi_test_files.h"
#include "played_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace lr8::files {
namespace {

using midi_test::describeTracks;

// One pattern of 16 sixteenth steps at 120 BPM: end tick 1920, one bar, two
// seconds, a conductor and five tracks; the notes as they sounded.
TEST(MidiExportRecorder, OnePatternAtOneTwenty) {
    MidiExportRecorder recorder(1, false);
    played_pattern::play(recorder);
    EXPECT_TRUE(recorder.ended());
    MidiExportResult result;
    // The stop time 99 has no effect because the run has already ended: the length stays 2
    // seconds.
    const std::string bytes = recorder.finish(played_pattern::settings(), 99, result);
    EXPECT_EQ(result.error, "");
    EXPECT_DOUBLE_EQ(result.seconds, 2.0);
    EXPECT_DOUBLE_EQ(result.bars, 1.0);
    EXPECT_EQ(result.noteCounts, (std::array<std::int32_t, 5>{4, 0, 0, 2, 5}));
    EXPECT_EQ(result.ccEvents, 2);
    EXPECT_EQ(result.ccLines, std::vector<std::string>{"SLOT 1:  CC   1  PERF MOD WHEEL"});

    MidiFile read;
    std::string error;
    ASSERT_TRUE(readMidiFile(bytes, read, error)) << error;
    ASSERT_EQ(read.tracks.size(), 6u);
    MidiFile expected = played_pattern::expected();
    // The expected model holds only the slot and drum tracks; the written file has the conductor
    // track in front of them.
    expected.tracks.insert(expected.tracks.begin(), MidiTrack{"Lyrane 8", {}, {}, {}});
    EXPECT_EQ(describeTracks(read), describeTracks(expected));
    ASSERT_EQ(read.tempos.size(), 1u);
    EXPECT_EQ(read.tempos[0].bpm, 120);
}

TEST(MidiExportRecorder, NothingPlayed) {
    MidiExportRecorder recorder(1, false);
    // A note without any step does not start a run, so finish returns no bytes and sets the error.
    recorder.noteOn(0, 1, 60, 100);
    MidiExportResult result;
    EXPECT_EQ(recorder.finish(played_pattern::settings(), 10, result), "");
    EXPECT_EQ(result.error, "nothing played");
}

// A run that never comes back to its start ends where the caller stopped it.
TEST(MidiExportRecorder, RunWithoutAnEndStopsWhereTheCallerStopped) {
    MidiExportRecorder recorder(3, false);
    recorder.step(3, 0, 1.0);
    recorder.step(4, 0, 1.125);
    recorder.noteOn(0, 1.0, 60, 100);
    EXPECT_FALSE(recorder.ended());
    MidiExportResult result;
    const std::string bytes = recorder.finish(played_pattern::settings(), 3.0, result);
    EXPECT_DOUBLE_EQ(result.seconds, 2.0);
    EXPECT_DOUBLE_EQ(result.bars, 1.0);
    MidiFile read;
    std::string error;
    ASSERT_TRUE(readMidiFile(bytes, read, error)) << error;
    // The note is never released and is held to the end: from 1.0 to 3.0 is 2 seconds, or 1920
    // ticks at 120 BPM with 480 ticks a quarter.
    EXPECT_EQ(midi_test::describe(read.tracks[1]), "\"SLOT 1 BASS\" N0+1920:0/60/100");
}

}  // namespace
}  // namespace lr8::files
