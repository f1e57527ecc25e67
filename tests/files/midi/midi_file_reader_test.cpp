#include "files/midi/midi_file_reader.h"

#include "support/midi_test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lr8::files {
namespace {

using midi_test::bytes;
using midi_test::chunk;
using midi_test::describe;
using midi_test::describeTracks;
using midi_test::header;
using midi_test::track;

MidiFile readOk(const std::string& data) {
    MidiFile file;
    std::string error;
    EXPECT_TRUE(readMidiFile(data, file, error)) << error;
    return file;
}

// Running status across meta and sysex events, note-on with velocity 0 as a
// note-off, controls, pitch bends, the first name and the first time signature
// of the file, tempos from every track sorted by tick, an unknown chunk skipped.
TEST(MidiFileReader, ReadsEveryKindOfEventTheModelKeeps) {
    const std::string lead = bytes({
        0x00, 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd',        // name
        0x00, 0xFF, 0x03, 0x03, 'T', 'w', 'o',             // a second name is ignored
        0x00, 0xFF, 0x58, 0x04, 0x03, 0x03, 0x18, 0x08,    // 3/8
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,          // 120 BPM at 0
        0x00, 0x90, 0x3C, 0x64,                            // note on 60
        0x00, 0x40, 0x50,                                  // running status: note on 64
        0x60, 0xF0, 0x03, 0x01, 0x02, 0xF7,                // sysex at 96, skipped
        0x00, 0x3C, 0x00,                                  // running status survives: 60 off at 96
        0x81, 0x00, 0xB1, 0x07, 0x64,                      // control at 224
        0x00, 0xE2, 0x00, 0x40,                            // pitch bend centre
        0x00, 0xFF, 0x01, 0x02, 'h', 'i',                  // text, skipped
        0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,          // 240 BPM at 224
        0x00, 0x80, 0x40, 0x00,                            // 64 off at 224
        0x10, 0xF7, 0x02, 0xAA, 0xBB,                      // escaped sysex, skipped
        0x00, 0xFF, 0x2F, 0x00,                            // end of track at 240
        0x00, 0x90, 0x30, 0x64,                            // after the end: never read
    });
    const std::string bass = bytes({
        0x00, 0xFF, 0x58, 0x04, 0x06, 0x02, 0x18, 0x08,    // a later time signature is ignored
        0x64, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,          // 60 BPM at 100
        0x00, 0x91, 0x30, 0x7F,                            // note on, never released
        0x83, 0x60, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00,    // a zero tempo at 580 is ignored
    });
    const MidiFile file = readOk(header(2, 2, 96) + track(lead) + chunk("XYZW", "junk") + track(bass));

    EXPECT_EQ(file.format, 2);
    EXPECT_EQ(file.division, 96);
    EXPECT_EQ(file.numerator, 3);
    EXPECT_EQ(file.denominator, 8);
    ASSERT_EQ(file.tracks.size(), 2u);
    EXPECT_EQ(describe(file.tracks[0]), "\"Lead\" N0+96:0/60/100 N0+224:0/64/80 C224:1/7=100 B224:2=8192");
    EXPECT_EQ(describe(file.tracks[1]), "\"\" N100+480:1/48/127");
    ASSERT_EQ(file.tempos.size(), 3u);
    const double expected[][2] = {{0, 120.0}, {100, 60.0}, {224, 240.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(file.tempos[i].tick, expected[i][0]);
        EXPECT_DOUBLE_EQ(file.tempos[i].bpm, expected[i][1]);
    }
}

// Notes on one key pair first in, first out; notes still open at the end close
// at the last tick reached, oldest first; a note released at its own tick
// lasts one tick; notes come out ordered by start, then key.
TEST(MidiFileReader, PairsNotesFirstInFirstOut) {
    const MidiFile file = readOk(header(0, 1, 480) + track(bytes({
                                     0x00, 0x90, 0x3C, 0x40,  // 60 on at 0
                                     0x0A, 0x90, 0x3C, 0x50,  // 60 on again at 10
                                     0x0A, 0x80, 0x3C, 0x00,  // first off ends the first on
                                     0x00, 0x90, 0x3C, 0x00,  // velocity 0 ends the second
                                     0x00, 0x91, 0x3E, 0x30,  // on and off at one tick
                                     0x00, 0x81, 0x3E, 0x00,
                                     0x05, 0x92, 0x40, 0x20,  // left open
                                     0x00, 0x90, 0x45, 0x21,  // left open twice on one key
                                     0x00, 0x90, 0x45, 0x22,
                                     0x07, 0xFF, 0x2F, 0x00,  // end at 32
                                 })));
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_EQ(describe(file.tracks[0]),
              "\"\" N0+20:0/60/64 N10+10:0/60/80 N20+1:1/62/48 N25+7:2/64/32 N25+7:0/69/33 N25+7:0/69/34");
}

TEST(MidiFileReader, HeaderVariants) {
    const std::string events = bytes({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00});
    const std::string smf = header(1, 1, 96) + track(events);
    const std::string expected = "\"\" N0+96:0/60/100";

    // Inside a RIFF "RMID" wrapper.
    const std::string riff = "RIFF" + bytes({0, 0, 0, 0}) + "RMIDdata" + bytes({0, 0, 0, 0}) + smf;
    EXPECT_EQ(describeTracks(readOk(riff)), expected);

    // A longer header than usual: its declared length is trusted.
    const std::string longHeader =
        chunk("MThd", bytes({0, 1, 0, 1, 0, 96, 0xEE, 0xEE})) + track(events);
    EXPECT_EQ(describeTracks(readOk(longHeader)), expected);

    // Division 0 reads as 480.
    EXPECT_EQ(readOk(header(1, 1, 0) + track(events)).division, 480);

    // More tracks announced than present: the ones present; fewer: only as many as announced.
    EXPECT_EQ(describeTracks(readOk(header(1, 3, 96) + track(events))), expected);
    EXPECT_EQ(readOk(header(1, 1, 96) + track(events) + track(events)).tracks.size(), 1u);

    // No time signature and no tempo: 4/4 and no tempo added.
    const MidiFile plain = readOk(smf);
    EXPECT_EQ(plain.numerator, 4);
    EXPECT_EQ(plain.denominator, 4);
    EXPECT_TRUE(plain.tempos.empty());
}

// Every refusal, with its message; the model handed in is left exactly as it was.
TEST(MidiFileReader, RefusesWithOneMessageAndLeavesTheResultAlone) {
    const std::string events = track(bytes({0x00, 0x90, 0x3C, 0x64}));
    struct Case {
        const char* what;
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {"empty", "", "not a MIDI file"},
        {"13 bytes", header(1, 1, 96).substr(0, 13), "not a MIDI file"},
        {"no MThd at the start", events, "not a MIDI file"},
        {"RIFF without MThd", "RIFF" + bytes({0, 0, 0, 0}) + "RMIDdata" + bytes({0, 0, 0, 0}) + events,
         "not a MIDI file"},
        {"SMPTE division", header(1, 1, 0xE728) + events, "SMPTE time (not bars and beats) is not supported"},
        {"format 3", header(3, 1, 96) + events, "unknown MIDI file format 3"},
        {"format 65535", header(0xFFFF, 1, 96) + events, "unknown MIDI file format 65535"},
        {"zero tracks announced", header(1, 0, 96) + events, "the MIDI file has no tracks"},
        {"no MTrk chunk", header(1, 2, 96) + chunk("XYZW", "abc"), "the MIDI file has no tracks"},
        {"header length past the data", chunk("MThd", bytes({0, 1, 0, 1, 0, 96}), 0xFFFFFFF0) + events,
         "the MIDI file has no tracks"},
    };
    for (const Case& c : cases) {
        MidiFile file;
        file.division = 7;
        file.tracks.push_back({"kept", {{1, 2, 3, 4, 5}}, {}, {}});
        std::string error = "stale";
        EXPECT_FALSE(readMidiFile(c.data, file, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        EXPECT_EQ(file.division, 7) << c.what;
        EXPECT_EQ(describeTracks(file), "\"kept\" N1+2:3/4/5") << c.what;
    }
}

// Damage inside a track ends that track at the damaged event, keeps what came
// before it and closes its open notes at the last tick reached; the read
// itself succeeds and the chunks after it are still read.
TEST(MidiFileReader, ReadsDamagedFilesAsFarAsTheDataAllows) {
    const std::string onOff = bytes({0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C, 0x00});  // N0+16 of key 60
    const std::string named = track(bytes({0x00, 0xFF, 0x03, 0x01, 'B'}));
    struct Case {
        const char* what;
        std::string data;
        std::string tracks;
    };
    const Case cases[] = {
        {"truncated chunk",
         header(1, 1, 96) + chunk("MTrk", onOff + bytes({0x00, 0x90, 0x3E, 0x64, 0x08}), 40),
         "\"\" N0+16:0/60/100 N16+8:0/62/100"},
        {"chunk length past the end of the data",
         header(1, 2, 96) + chunk("MTrk", onOff, 0xFFFFFFFF),
         "\"\" N0+16:0/60/100"},
        {"chunk length that wraps a 32-bit position back to the header",
         header(1, 2, 96) + chunk("MTrk", onOff, 0xFFFFFFEA),
         "\"\" N0+16:0/60/100"},
        {"5-byte variable-length delta",
         header(1, 1, 96) + track(onOff + bytes({0x00, 0x90, 0x3E, 0x64, 0x81, 0x80, 0x80, 0x80, 0x00, 0x80, 0x3E, 0x00})),
         "\"\" N0+16:0/60/100 N16+1:0/62/100"},
        {"largest 4-byte delta",
         header(1, 1, 96) + track(bytes({0x00, 0x90, 0x3C, 0x64, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x00})),
         "\"\" N0+268435455:0/60/100"},
        {"running status at the track's start",
         header(1, 2, 96) + track(bytes({0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00})) + track(onOff),
         "\"\" | \"\" N0+16:0/60/100"},
        {"meta payload past its chunk",
         header(1, 2, 96) + track(bytes({0x00, 0xFF, 0x03, 0x20, 'A', 'B'})) + named,
         "\"\" | \"B\""},
        {"meta length not well formed",
         header(1, 2, 96) + track(onOff + bytes({0x00, 0xFF, 0x03, 0x80, 0x80, 0x80, 0x80})) + named,
         "\"\" N0+16:0/60/100 | \"B\""},
        {"meta type missing", header(1, 1, 96) + track(onOff + bytes({0x00, 0xFF})), "\"\" N0+16:0/60/100"},
        {"sysex past its chunk",
         header(1, 2, 96) + track(bytes({0x00, 0x90, 0x3C, 0x64, 0x08, 0xF0, 0x7F, 0x01, 0x02})) + named,
         "\"\" N0+8:0/60/100 | \"B\""},
        {"channel message cut short",
         header(1, 1, 96) + track(bytes({0x00, 0x90, 0x3C, 0x64, 0x08, 0x80, 0x3C})),
         "\"\" N0+8:0/60/100"},
        {"data byte with its top bit set",
         header(1, 1, 96) + track(bytes({0x00, 0x90, 0x3C, 0x64, 0x08, 0x80, 0xBC, 0x00, 0x08, 0x80, 0x3C, 0x00})),
         "\"\" N0+8:0/60/100"},
    };
    for (const Case& c : cases) {
        MidiFile file;
        std::string error;
        EXPECT_TRUE(readMidiFile(c.data, file, error)) << c.what << ": " << error;
        EXPECT_EQ(describeTracks(file), c.tracks) << c.what;
    }
}

}  // namespace
}  // namespace lr8::files
