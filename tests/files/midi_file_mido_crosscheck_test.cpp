// Files our writer and export make, read by an independent Standard MIDI File reader
// (Debian's python3-mido, which scripts/install-deps.sh installs): it must
// find the same tracks, notes (time, pitch, velocity, length, channel),
// controls, pitch bends, time signature, tempos and track ends as the model
// that was written.
#include "files/midi_export_recorder.h"
#include "files/midi_file_writer.h"
#include "played_pattern.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace lr8::files {
namespace {

// The system's own Python, where Debian installs its python3-mido.
constexpr const char* kPython = "/usr/bin/python3";

// Prints what mido reads, one fact per line; notes are paired first in, first
// out per channel and key, as a musician's tool plays them.
constexpr const char* kMidoScript = R"py(
import sys
import mido

mid = mido.MidiFile(sys.argv[1])
print('type', mid.type)
print('division', mid.ticks_per_beat)
for index, track in enumerate(mid.tracks):
    tick = 0
    name = None
    sounding = {}
    for msg in track:
        tick += msg.time
        if msg.type == 'track_name' and name is None:
            name = msg.name
        elif msg.type == 'set_tempo':
            print('tempo', tick, msg.tempo)
        elif msg.type == 'time_signature':
            print('timesig', msg.numerator, msg.denominator)
        elif msg.type == 'note_on' and msg.velocity > 0:
            sounding.setdefault((msg.channel, msg.note), []).append((tick, msg.velocity))
        elif msg.type in ('note_on', 'note_off'):
            start, velocity = sounding[(msg.channel, msg.note)].pop(0)
            print('note', index, start, tick - start, msg.channel, msg.note, velocity)
        elif msg.type == 'control_change':
            print('cc', index, tick, msg.channel, msg.control, msg.value)
        elif msg.type == 'pitchwheel':
            print('bend', index, tick, msg.channel, msg.pitch + 8192)
        elif msg.type == 'end_of_track':
            print('end', index, tick)
    print('track', index, name)
    for (channel, key), left in sounding.items():
        for start, velocity in left:
            print('unreleased', index, start, channel, key, velocity)
)py";

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

template <typename... Parts>
std::string line(const Parts&... parts) {
    std::ostringstream out;
    ((out << parts << ' '), ...);
    std::string text = out.str();
    text.pop_back();
    return text;
}

// What mido must print for `file`, given values already within their ranges.
std::vector<std::string> expectedLines(const MidiFile& file) {
    const bool single = file.format == 0 && file.tracks.size() == 1;
    std::int64_t endTick = 0;
    for (const MidiTrack& track : file.tracks) {
        for (const MidiNote& n : track.notes) endTick = std::max(endTick, n.start + n.length);
    }
    std::vector<std::string> lines = {line("type", single ? 0 : 1), line("division", file.division),
                                      line("timesig", file.numerator, file.denominator)};
    for (const MidiTempo& t : file.tempos) lines.push_back(line("tempo", t.tick, std::llround(60'000'000.0 / t.bpm)));
    if (file.tempos.empty()) lines.push_back(line("tempo", 0, 500000));
    int index = 0;
    if (!single) {
        lines.push_back(line("track", index, "Lyrane 8"));
        lines.push_back(line("end", index++, endTick));
    }
    for (const MidiTrack& track : file.tracks) {
        lines.push_back(line("track", index, track.name));
        lines.push_back(line("end", index, endTick));
        for (const MidiNote& n : track.notes) lines.push_back(line("note", index, n.start, n.length, n.channel, n.key, n.velocity));
        for (const MidiControl& c : track.controls) lines.push_back(line("cc", index, c.tick, c.channel, c.controller, c.value));
        for (const MidiPitchBend& b : track.pitchBends) lines.push_back(line("bend", index, b.tick, b.channel, b.value));
        ++index;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class MidiFileMidoCrossCheck : public ::testing::Test {
protected:
    void expectMidoReads(const MidiFile& file) { expectMidoReads(writeMidiFile(file), file); }

    // `bytes` must read as `expected` written by our writer would.
    void expectMidoReads(const std::string& bytes, const MidiFile& expected) {
        const test::ScratchDir dir("midi-crosscheck");
        ASSERT_FALSE(dir.path().empty()) << "cannot create a temp directory";
        const auto script = dir.path() / "read.py";
        const auto midi = dir.path() / "written.mid";
        const auto answer = dir.path() / "answer.txt";
        test::writeWholeFile(script, kMidoScript);
        test::writeWholeFile(midi, bytes);
        std::string command = kPython;
        for (const auto& argument : {script, midi}) command += " '" + argument.string() + "'";
        command += " > '" + answer.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << command << " failed: this check needs Debian's python3-mido (scripts/install-deps.sh installs it)";
        EXPECT_EQ(joined(sortedLines(test::readWholeFile(answer))), joined(expectedLines(expected)));
    }
};

// Shaped like an exported project: four slot tracks on channels 1 to 4, drums
// on channel 10, a mod wheel lane as controller 1, a pitch bend lane, a chord,
// a key struck again where it was released, an empty slot, two tempos.
TEST_F(MidiFileMidoCrossCheck, FormatOneProjectShape) {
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

TEST_F(MidiFileMidoCrossCheck, FormatZeroSingleTrackInThreeFour) {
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
TEST_F(MidiFileMidoCrossCheck, ExportOfAPlayedPattern) {
    MidiExportRecorder recorder(1, false);
    played_pattern::play(recorder);
    MidiExportResult result;
    expectMidoReads(recorder.finish(played_pattern::settings(), 99, result), played_pattern::expected());
}

}  // namespace
}  // namespace lr8::files
