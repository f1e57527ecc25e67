// Mutated MIDI files (bits flipped, bytes replaced, cut, inserted, deleted,
// repeated, lengths made huge) go through the reader. Run under the sanitizers
// this shows that no damaged file makes it read outside the data; every read
// either refuses with one of its messages, leaving the result alone, or gives a
// model whose values are all in range and that the writer turns into a file
// the reader accepts again.
#include "files/midi/midi_file_reader.h"
#include "files/midi/midi_file_writer.h"
#include "support/midi_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace lr8::files {
namespace {

using midi_test::bytes;
using midi_test::header;
using midi_test::track;

// A fixed seed repeats the same mutations with the same standard library, so the round number in a
// failure message is enough to find the file again.
constexpr unsigned kSeed = 0x3a1d'f11e;
constexpr int kRounds = 200000;

// Four starting points: a file with several tracks and one with a single track, both from the
// writer, a hand-made file with events the writer's model does not hold, and that file inside a
// RIFF wrapper.
std::vector<std::string> seedFiles() {
    MidiFile exported;
    exported.tempos = {{0, 120}, {960, 90}};
    exported.numerator = 3;
    exported.tracks.push_back({"SLOT 1 BASS", {{0, 240, 0, 36, 100}, {240, 240, 0, 38, 90}}, {{0, 0, 1, 64}},
                               {{120, 0, 9000}}});
    exported.tracks.push_back({"DRUMS", {{0, 120, 9, 36, 110}, {120, 120, 9, 42, 64}}, {}, {}});
    MidiFile single = exported;
    single.format = 0;
    single.tracks.resize(1);

    // Covers what the writer's files do not. 0x40 0x50 reuses the note-on status before it, a
    // SysEx event stands between notes, a note-on with velocity 0 acts as a release, and 0x81 0x00
    // is a two-byte delta of 128. Program and pressure events have to be stepped over. The second
    // track sets 0x0F4240 = 1000000 microseconds a quarter, 60 BPM, and leaves key 48 without a
    // release.
    const std::string handMade =
        header(1, 2, 96) +
        track(bytes({0x00, 0xFF, 0x03, 0x02, 'h', 'm', 0x00, 0x90, 0x3C, 0x64, 0x00, 0x40, 0x50, 0x60, 0xF0, 0x03,
                     0x01, 0x02, 0xF7, 0x00, 0x3C, 0x00, 0x81, 0x00, 0xB1, 0x07, 0x64, 0x00, 0xE2, 0x00, 0x40,
                     0x00, 0xC3, 0x05, 0x00, 0xD4, 0x10, 0x00, 0xA5, 0x3C, 0x10, 0x00, 0xFF, 0x58, 0x04, 0x05,
                     0x03, 0x18, 0x08, 0x00, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00})) +
        track(bytes({0x64, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0x91, 0x30, 0x7F}));
    // Both RIFF sizes are written as 0, so they do not match the data that follows.
    const std::string riff = "RIFF" + bytes({0, 0, 0, 0}) + "RMIDdata" + bytes({0, 0, 0, 0}) + handMade;
    return {writeMidiFile(exported), writeMidiFile(single), handMade, riff};
}

// Makes a damaged copy of a file by applying small random changes one after another, all drawn
// from one generator. The result of a round therefore depends on the rounds before it.
class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    std::string mutate(std::string data) {
        // One to four changes, each made to the outcome of the last. The data is a copy, so the
        // seed file stays intact.
        for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) mutateOnce(data);
        return data;
    }

private:
    void mutateOnce(std::string& data) {
        static const int interesting[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF, 0xF0, 0xF7,
                                          0x2F, 0x51, 0x58, 0x03, 0x90, 0x80, 0xB0, 0xE0};
        // The large values aim at sums of a position and a length: 0xFFFFFFFF plus a small offset
        // wraps round in 32 bits.
        static const std::uint32_t lengths[] = {0, 1, 3, 0x7F, 0x80, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFEA, 0xFFFFFFFF};
        // An earlier cut at position 0 or a deletion can leave nothing. Then there is no position
        // to pick, and pick(0) must not be called.
        if (data.empty()) {
            data += char(pick(256));
            return;
        }
        const std::size_t at = pick(data.size());
        switch (pick(7)) {
            case 0:
                data[at] = char(data[at] ^ (1 << pick(8)));
                break;
            case 1:
                data[at] = char(interesting[pick(std::size(interesting))]);
                break;
            case 2:
                data.resize(at);
                break;
            case 3:
                // begin() is taken anew for each byte because an insertion may move the string's
                // storage.
                for (std::size_t i = 0, n = 1 + pick(8); i < n; ++i) data.insert(data.begin() + at, char(pick(256)));
                break;
            case 4:
                // The count may reach past the end; erase stops there, as substr does in the next
                // case.
                data.erase(at, 1 + pick(16));
                break;
            case 5:
                data.insert(at, data.substr(pick(data.size()), 1 + pick(24)));
                break;
            default:
                // Overwrites four bytes without changing the size. In the last three positions
                // nothing fits and the data stays as it is, so a round can pass a seed on
                // unchanged.
                if (at + 4 <= data.size()) data.replace(at, 4, midi_test::be32(lengths[pick(std::size(lengths))]));
                break;
        }
    }

    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 wraps to the largest size.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    std::mt19937 rng_;
};

// The format message ends with the number found, so only its beginning is compared; the other
// messages must match in full.
bool isKnownRefusal(const std::string& error) {
    return error == "not a MIDI file" || error == "SMPTE time (not bars and beats) is not supported" ||
           error == "the MIDI file has no tracks" || error.rfind("unknown MIDI file format ", 0) == 0;
}

// Empty when every value of the model is within its range.
std::string outOfRange(const MidiFile& file) {
    if (file.format < 0 || file.format > 2) return "format";
    if (file.division < 1 || file.division > 0x7FFF) return "division";
    if (file.numerator < 0 || file.numerator > 255) return "numerator";
    // The last test lets only powers of two through: 8 & 7 is 0, while 6 & 5 is 4.
    if (file.denominator < 1 || file.denominator > 64 || (file.denominator & (file.denominator - 1))) return "denominator";
    for (std::size_t i = 0; i < file.tempos.size(); ++i) {
        const MidiTempo& t = file.tempos[i];
        if (t.tick < 0 || !std::isfinite(t.bpm) || t.bpm <= 0) return "tempo";
        // Two tempos may share a tick; only going backwards is an error.
        if (i > 0 && t.tick < file.tempos[i - 1].tick) return "tempo order";
    }
    for (const MidiTrack& track : file.tracks) {
        for (std::size_t i = 0; i < track.notes.size(); ++i) {
            const MidiNote& n = track.notes[i];
            if (n.start < 0 || n.length < 1 || n.channel < 0 || n.channel > 15 || n.key < 0 || n.key > 127 ||
                n.velocity < 1 || n.velocity > 127) {
                return "note";
            }
            if (i > 0) {
                const MidiNote& p = track.notes[i - 1];
                // Notes are ordered by start and then by key; equal pairs are allowed.
                if (p.start > n.start || (p.start == n.start && p.key > n.key)) return "note order";
            }
        }
        for (const MidiControl& c : track.controls) {
            if (c.tick < 0 || c.channel < 0 || c.channel > 15 || c.controller < 0 || c.controller > 127 ||
                c.value < 0 || c.value > 127) {
                return "control";
            }
        }
        for (const MidiPitchBend& b : track.pitchBends) {
            if (b.tick < 0 || b.channel < 0 || b.channel > 15 || b.value < 0 || b.value > 16383) return "pitch bend";
        }
    }
    return "";
}

TEST(MidiFileFuzz, MutatedFilesReadWithoutAFault) {
    const std::vector<std::string> seeds = seedFiles();
    Mutator mutator(kSeed);
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The seeds take turns, 50000 rounds each.
        const std::string data = mutator.mutate(seeds[round % seeds.size()]);
        MidiFile file;
        // A marker value: if the reader refuses the data, it must still be 7, which shows that the
        // caller's model was not touched.
        file.division = 7;
        std::string error;
        if (!readMidiFile(data, file, error)) {
            ASSERT_TRUE(isKnownRefusal(error)) << "round " << round << ": " << error;
            ASSERT_EQ(file.division, 7) << "round " << round;
            continue;
        }
        ++accepted;
        ASSERT_EQ(outOfRange(file), "") << "round " << round;

        MidiFile again;
        // Whatever the reader accepts must survive being written and read again, including models
        // that only a damaged file can produce.
        ASSERT_TRUE(readMidiFile(writeMidiFile(file), again, error)) << "round " << round << ": " << error;
        // The writer puts a conductor track in front, except for a format 0 file with exactly one
        // track, so the file read back has one track more in all other cases.
        const std::size_t conductor = (file.format == 0 && file.tracks.size() == 1) ? 0 : 1;
        ASSERT_EQ(again.tracks.size(), file.tracks.size() + conductor) << "round " << round;
    }
    // Most mutations leave a readable file: the rounds exercised the track reader.
    EXPECT_GT(accepted, kRounds / 2);
}

}  // namespace
}  // namespace lr8::files
