#pragma once

#include "files/midi/midi_file.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Hand-made Standard MIDI File bytes and a compact text of what was read, for
// MIDI file tests.
namespace lr8::files::midi_test {

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += char(v);
    return out;
}

inline std::string be32(std::uint32_t v) { return bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)}); }

// A chunk whose declared length is the body's, or `declared` when given.
inline std::string chunk(std::string_view id, const std::string& body, std::int64_t declared = -1) {
    return std::string(id) + be32(std::uint32_t(declared < 0 ? body.size() : declared)) + body;
}

inline std::string track(const std::string& events) { return chunk("MTrk", events); }

inline std::string header(int format, int tracks, int division) {
    return chunk("MThd", bytes({format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, division >> 8, division & 0xFF}));
}

// One line per track: its name, then notes as N<start>+<length>:<channel>/<key>/<velocity>,
// controls as C<tick>:<channel>/<controller>=<value>, pitch bends as B<tick>:<channel>=<value>.
inline std::string describe(const MidiTrack& t) {
    std::string out = "\"" + t.name + "\"";
    for (const MidiNote& n : t.notes) {
        out += " N" + std::to_string(n.start) + "+" + std::to_string(n.length) + ":" + std::to_string(n.channel) + "/" +
               std::to_string(n.key) + "/" + std::to_string(n.velocity);
    }
    for (const MidiControl& c : t.controls) {
        out += " C" + std::to_string(c.tick) + ":" + std::to_string(c.channel) + "/" + std::to_string(c.controller) +
               "=" + std::to_string(c.value);
    }
    for (const MidiPitchBend& b : t.pitchBends) {
        out += " B" + std::to_string(b.tick) + ":" + std::to_string(b.channel) + "=" + std::to_string(b.value);
    }
    return out;
}

inline std::string describeTracks(const MidiFile& f) {
    std::string out;
    for (const MidiTrack& t : f.tracks) out += (out.empty() ? "" : " | ") + describe(t);
    return out;
}

}  // namespace lr8::files::midi_test
