#include "files/midi/midi_file_writer.h"

#include "files/midi/midi_file_reader.h"
#include "support/midi_test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace lr8::files {
namespace {

using midi_test::bytes;
using midi_test::describeTracks;

std::string hex(const std::string& data) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : data) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// One bass note on channel 2 with a mod wheel move half-way, 96 ticks per quarter.
MidiFile oneBassNote(int format) {
    MidiFile file;
    file.format = format;
    file.division = 96;
    file.tracks.push_back({"Bass", {{0, 96, 1, 36, 100}}, {{48, 1, 1, 64}}, {}});
    return file;
}

TEST(MidiFileWriter, FormatOneByteLayout) {
    const std::string expected =
        "MThd" + bytes({0, 0, 0, 6, 0, 1, 0, 2, 0, 0x60}) +
        // Conductor: its name, 4/4 with 24 clocks per click and 8 32nds per quarter,
        // 120 BPM as 500000 µs, then the end of track at the last note's end.
        "MTrk" + bytes({0, 0, 0, 0x1F}) + bytes({0x00, 0xFF, 0x03, 0x08}) + "Lyrane 8" +
        bytes({0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}) + bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
        bytes({0x60, 0xFF, 0x2F, 0x00}) +
        // The track: its name, the note-on, the control, the note-off, the end.
        "MTrk" + bytes({0, 0, 0, 0x18}) + bytes({0x00, 0xFF, 0x03, 0x04}) + "Bass" +
        bytes({0x00, 0x91, 0x24, 0x64, 0x30, 0xB1, 0x01, 0x40, 0x30, 0x81, 0x24, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(hex(writeMidiFile(oneBassNote(1))), hex(expected));
}

TEST(MidiFileWriter, FormatZeroCarriesTheConductorEventsInItsOnlyTrack) {
    const std::string expected =
        "MThd" + bytes({0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60}) + "MTrk" + bytes({0, 0, 0, 0x27}) +
        bytes({0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}) + bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
        bytes({0x00, 0xFF, 0x03, 0x04}) + "Bass" +
        bytes({0x00, 0x91, 0x24, 0x64, 0x30, 0xB1, 0x01, 0x40, 0x30, 0x81, 0x24, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(hex(writeMidiFile(oneBassNote(0))), hex(expected));

    // Format 0 needs exactly one track; with two the file is format 1 with a conductor.
    MidiFile two = oneBassNote(0);
    two.tracks.push_back({"Lead", {}, {}, {}});
    const std::string written = writeMidiFile(two);
    EXPECT_EQ(hex(written.substr(8, 4)), "00 01 00 03");
}

// At one tick: note-offs, controls and pitch bends in the order they were
// added, then note-ons, so a repeated key is released before it is struck again.
TEST(MidiFileWriter, OrdersEventsAtOneTick) {
    MidiFile file;
    file.format = 0;
    file.tracks.push_back({"", {{0, 96, 0, 60, 90}, {96, 96, 0, 60, 91}}, {{96, 0, 7, 100}}, {{96, 0, 8192}}});
    const std::string written = writeMidiFile(file);
    const std::string body = bytes({0x00, 0x90, 0x3C, 0x5A,                      // first on at 0
                                    0x60, 0x80, 0x3C, 0x40,                      // its off at 96
                                    0x00, 0xB0, 0x07, 0x64, 0x00, 0xE0, 0x00, 0x40,  // control, bend
                                    0x00, 0x90, 0x3C, 0x5B,                      // second on at 96
                                    0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(hex(written.substr(written.size() - body.size())), hex(body));
}

// Each tempo written as its 24-bit microseconds per quarter note; a tempo that
// three bytes cannot carry takes the nearest one the sequencer allows (40..220),
// and one that is not a number the default 120.
TEST(MidiFileWriter, WritesEveryTempoAsThreeBytes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double bpm;
        std::uint32_t micros;
    };
    const Case cases[] = {
        {120, 500000},   {97.5, 615385},  {300, 200000},   {10, 6000000},  {3.6, 16666667},
        {3.5, 1500000},  {0, 1500000},    {-120, 1500000}, {-inf, 1500000}, {inf, 272727},
        {1e9, 272727},   {std::nan(""), 500000},
    };
    for (const Case& c : cases) {
        MidiFile file;
        file.tempos = {{0, c.bpm}};
        const std::string written = writeMidiFile(file);
        const std::size_t at = written.find("\xFF\x51\x03");
        ASSERT_NE(at, std::string::npos) << c.bpm;
        const std::uint32_t micros = (std::uint8_t(written[at + 3]) << 16) | (std::uint8_t(written[at + 4]) << 8) |
                                     std::uint8_t(written[at + 5]);
        EXPECT_EQ(micros, c.micros) << c.bpm;
    }
}

TEST(MidiFileWriter, TimeSignatureCarriesTheDenominatorAsAPowerOfTwo) {
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}};
    for (const auto& [denominator, power] : cases) {
        MidiFile file;
        file.numerator = 7;
        file.denominator = denominator;
        const std::string written = writeMidiFile(file);
        EXPECT_NE(written.find(bytes({0xFF, 0x58, 0x04, 0x07, power, 0x18, 0x08})), std::string::npos) << denominator;
    }
}

// What the writer writes reads back as the same model: values clamped into
// their ranges, tempos as 60,000,000 / the rounded microseconds, the conductor as
// a track "Lyrane 8" without notes.
TEST(MidiFileWriter, RoundTripsThroughTheReader) {
    MidiFile file;
    file.division = 480;
    file.numerator = 6;
    file.denominator = 8;
    file.tempos = {{0, 120}, {960, 97.5}};
    file.tracks.push_back({"SLOT 1 BASS",
                           {{0, 240, 0, 36, 100}, {0, 0, 0, 40, 0}, {480, 480, 0, 43, 127}, {480, 120, 0, 48, 200}},
                           {{0, 0, 1, 0}, {240, 0, 74, 300}},
                           {{0, 0, 8192}, {120, 0, -5}, {360, 0, 20000}}});
    file.tracks.push_back({"", {}, {}, {}});
    file.tracks.push_back({"DRUMS", {{0, 120, 9, 36, 110}, {120, 120, 9, 42, 64}}, {}, {}});

    MidiFile back;
    std::string error;
    ASSERT_TRUE(readMidiFile(writeMidiFile(file), back, error)) << error;
    EXPECT_EQ(back.format, 1);
    EXPECT_EQ(back.division, 480);
    EXPECT_EQ(back.numerator, 6);
    EXPECT_EQ(back.denominator, 8);
    EXPECT_EQ(describeTracks(back),
              "\"Lyrane 8\" | "
              "\"SLOT 1 BASS\" N0+240:0/36/100 N0+1:0/40/1 N480+480:0/43/127 N480+120:0/48/127 "
              "C0:0/1=0 C240:0/74=127 B0:0=8192 B120:0=0 B360:0=16383 | "
              "\"\" | "
              "\"DRUMS\" N0+120:9/36/110 N120+120:9/42/64");
    ASSERT_EQ(back.tempos.size(), 2u);
    EXPECT_EQ(back.tempos[0].tick, 0);
    EXPECT_EQ(back.tempos[0].bpm, 120.0);
    EXPECT_EQ(back.tempos[1].tick, 960);
    EXPECT_DOUBLE_EQ(back.tempos[1].bpm, 60'000'000.0 / 615385);
}

TEST(MidiFileWriter, FormatZeroFileWrittenBackStaysFormatZero) {
    const std::string original = writeMidiFile(oneBassNote(0));
    MidiFile read;
    std::string error;
    ASSERT_TRUE(readMidiFile(original, read, error)) << error;
    EXPECT_EQ(read.format, 0);
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_EQ(hex(writeMidiFile(read)), hex(original));

    read.format = 1;
    MidiFile asFormatOne;
    ASSERT_TRUE(readMidiFile(writeMidiFile(read), asFormatOne, error)) << error;
    EXPECT_EQ(describeTracks(asFormatOne), "\"Lyrane 8\" | \"Bass\" N0+96:1/36/100 C48:1/1=64");
}

}  // namespace
}  // namespace lr8::files
