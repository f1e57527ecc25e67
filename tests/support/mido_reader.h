#pragma once

// An independent reader for the MIDI files we write: Debian's python3-mido,
// which scripts/install-deps.sh installs, run on a file in a temporary folder.
#include "files/midi/midi_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace lr8::test {
namespace mido_detail {

// The system's own Python, where Debian installs its python3-mido.
inline constexpr const char* kPython = "/usr/bin/python3";

// Prints what mido reads, one fact per line; notes are paired first in, first
// out per channel and key, as a musician's tool plays them.
inline constexpr const char* kMidoScript = R"py(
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

inline std::vector<std::string> sortedLines(const std::string& text) {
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

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// What mido must print for the file our writer makes of `file`, given values
// already within their ranges.
inline std::vector<std::string> expectedLines(const files::MidiFile& file) {
    using namespace files;
    const bool single = file.format == 0 && file.tracks.size() == 1;
    std::int64_t endTick = 0;
    for (const MidiTrack& track : file.tracks) {
        for (const MidiNote& n : track.notes) endTick = std::max(endTick, n.start + n.length);
    }
    // A track ends at the last note's end, or at its own last event when later.
    std::int64_t lastTempo = 0;
    for (const MidiTempo& t : file.tempos) lastTempo = std::max(lastTempo, t.tick);
    const auto trackEnd = [&](const MidiTrack& track, bool carriesTempos) {
        std::int64_t end = carriesTempos ? std::max(endTick, lastTempo) : endTick;
        for (const MidiControl& c : track.controls) end = std::max(end, c.tick);
        for (const MidiPitchBend& b : track.pitchBends) end = std::max(end, b.tick);
        return end;
    };

    std::vector<std::string> lines = {line("type", single ? 0 : 1), line("division", file.division),
                                      line("timesig", file.numerator, file.denominator)};
    for (const MidiTempo& t : file.tempos) lines.push_back(line("tempo", t.tick, std::llround(60'000'000.0 / t.bpm)));
    if (file.tempos.empty()) lines.push_back(line("tempo", 0, 500000));
    int index = 0;
    if (!single) {
        lines.push_back(line("track", index, "Lyrane 8"));
        lines.push_back(line("end", index++, trackEnd(MidiTrack{}, true)));
    }
    for (const MidiTrack& track : file.tracks) {
        lines.push_back(line("track", index, track.name));
        lines.push_back(line("end", index, trackEnd(track, single)));
        for (const MidiNote& n : track.notes) {
            lines.push_back(line("note", index, n.start, n.length, n.channel, n.key, n.velocity));
        }
        for (const MidiControl& c : track.controls) {
            lines.push_back(line("cc", index, c.tick, c.channel, c.controller, c.value));
        }
        for (const MidiPitchBend& b : track.pitchBends) lines.push_back(line("bend", index, b.tick, b.channel, b.value));
        ++index;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace mido_detail

// `bytes` must read, in Debian's python3-mido, as the file our writer makes of
// `expected`: the same tracks, notes, controls, pitch bends, time signature,
// tempos and track ends.
inline void expectMidoReads(const std::string& bytes, const files::MidiFile& expected) {
    using namespace mido_detail;
    const TempFolder folder;
    std::string command = kPython;
    for (const auto& argument : {folder.write("read.py", kMidoScript), folder.write("written.mid", bytes)}) {
        command += " '" + argument.string() + "'";
    }
    command += " > '" + (folder.path() / "answer.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << command << " failed: this check needs Debian's python3-mido (scripts/install-deps.sh installs it)";
    EXPECT_EQ(joined(sortedLines(folder.read("answer.txt"))), joined(expectedLines(expected)));
}

}  // namespace lr8::test
