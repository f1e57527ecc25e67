/*
 * Builds a MIDI file in memory from a MidiFile. Conductor data and each track first become flat
 * lists of MidiEvent with absolute ticks, in no particular order. writeTrackChunk then sorts a
 * list, turns the ticks into deltas, closes the track and puts the chunk length in front. In a
 * format 0 file the conductor events are merged into the only track; otherwise they form a chunk
 * of their own. All chunks are given the same end tick, taken from the last note end in the file.
 */
#include "files/midi/midi_file_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lr8::files {
namespace {

constexpr std::string_view kConductorName = "Lyrane 8";
constexpr double kDefaultBpm = 120.0;
// The tempo parameter's range: where a tempo lands that a file cannot carry.
constexpr double kSlowestBpm = 40.0;
constexpr double kFastestBpm = 220.0;
constexpr double kMicrosPerMinute = 60'000'000.0;
// The tempo meta stores its value in three bytes, so this is the slowest tempo it can express.
constexpr std::uint32_t kLargestMicrosPerQuarter = 0xFFFFFF;  // three bytes
constexpr std::uint8_t kMidiClocksPerClick = 24;
constexpr std::uint8_t kThirtySecondsPerQuarter = 8;
constexpr std::uint8_t kNoteOffVelocity = 0x40;

constexpr std::uint8_t kMetaTrackName = 0x03;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaTimeSignature = 0x58;

// One message of a track chunk. At one tick the order 0 events (meta) come
// first, then order 1 (note-offs, controls, pitch bends), then order 2
// (note-ons), so a note that ends where the next one on its key begins is
// released before it is struck again.
struct MidiEvent {
    std::int64_t tick = 0;
    std::int32_t order = 0;
    // Status and data only; the delta time is added after sorting, when the preceding event is
    // known.
    std::string bytes;
};

enum EventOrder : std::int32_t { kMeta = 0, kRelease = 1, kStrike = 2 };

// Splits off seven-bit groups from the low end, then writes them in reverse with the top bit set
// on all but the last. 480 yields the groups 0x60 and 0x03 and is written as 0x83 0x60. The do
// loop makes zero produce one byte, and 32 bits need at most five groups.
void appendVarLen(std::string& out, std::uint32_t value) {
    char groups[5];
    int count = 0;
    do {
        groups[count++] = char(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out += char(groups[--count] | 0x80);
    out += groups[0];
}

void appendBe16(std::string& out, std::uint32_t value) {
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void appendBe32(std::string& out, std::uint32_t value) {
    appendBe16(out, value >> 16);
    appendBe16(out, value & 0xFFFF);
}

MidiEvent makeMetaEvent(std::int64_t tick, std::uint8_t type, std::string_view payload) {
    MidiEvent event{tick, kMeta, {}};
    event.bytes += char(0xFF);
    event.bytes += char(type);
    appendVarLen(event.bytes, std::uint32_t(payload.size()));
    event.bytes += payload;
    return event;
}

MidiEvent makeChannelEvent(std::int64_t tick, EventOrder order, std::uint8_t status, std::int32_t channel,
                           std::int32_t data0, std::int32_t data1) {
    // The masks keep a data byte's top bit clear; with it set, a reader would take the byte for a
    // status.
    return {tick, order, {char(status | (channel & 0x0F)), char(data0 & 0x7F), char(data1 & 0x7F)}};
}

// Microseconds per quarter note for the tempo meta. A tempo that three bytes
// cannot carry (not a number, zero, negative, slower than 2^24 − 1 µs or so fast
// that it rounds to 0 µs) takes the nearest tempo the sequencer allows.
std::uint32_t microsPerQuarter(double bpm) {
    // At 97.5 BPM this gives 615,385. At 2 BPM it gives 30,000,000, too much for three bytes, so
    // 40 BPM is written as 1,500,000.
    const double micros = std::round(kMicrosPerMinute / bpm);
    // A NaN fails both comparisons and a tempo of zero gives infinity, so neither reaches the
    // integer cast, which would be undefined for them.
    if (micros >= 1 && micros <= kLargestMicrosPerQuarter) return std::uint32_t(micros);
    const double allowed = std::isnan(bpm) ? kDefaultBpm : std::clamp(bpm, kSlowestBpm, kFastestBpm);
    return std::uint32_t(std::round(kMicrosPerMinute / allowed));
}

std::string tempoPayload(double bpm) {
    const std::uint32_t micros = microsPerQuarter(bpm);
    // Most significant byte first: 500,000 is written as 07 A1 20.
    return {char(micros >> 16), char((micros >> 8) & 0xFF), char(micros & 0xFF)};
}

// The time signature stores its unit as a power of two, so 8 becomes 3. This is the inverse of the
// shift in the reader.
std::uint8_t halvingsToOne(std::int32_t denominator) {
    std::uint8_t halvings = 0;
    for (; denominator > 1; denominator /= 2) ++halvings;
    return halvings;
}

std::vector<MidiEvent> conductorEvents(const MidiFile& file, bool single) {
    std::vector<MidiEvent> events;
    // In a single-track file this name is left out, because trackEvents adds the track's own.
    if (!single) events.push_back(makeMetaEvent(0, kMetaTrackName, kConductorName));
    const std::string signature{char(file.numerator), char(halvingsToOne(file.denominator)),
                                char(kMidiClocksPerClick), char(kThirtySecondsPerQuarter)};
    events.push_back(makeMetaEvent(0, kMetaTimeSignature, signature));
    if (file.tempos.empty()) events.push_back(makeMetaEvent(0, kMetaTempo, tempoPayload(kDefaultBpm)));
    for (const MidiTempo& tempo : file.tempos) {
        events.push_back(makeMetaEvent(tempo.tick, kMetaTempo, tempoPayload(tempo.bpm)));
    }
    return events;
}

std::vector<MidiEvent> trackEvents(const MidiTrack& track) {
    std::vector<MidiEvent> events;
    events.push_back(makeMetaEvent(0, kMetaTrackName, track.name));
    for (const MidiNote& note : track.notes) {
        // Velocity is at least 1, since a note-on with velocity 0 would be read as a release.
        events.push_back(makeChannelEvent(note.start, kStrike, 0x90, note.channel, note.key,
                                          std::clamp(note.velocity, 1, 127)));
        // The release must fall at least one tick after the strike. At the same tick it would sort
        // before its own note-on, and the note would never end.
        events.push_back(makeChannelEvent(note.start + std::max<std::int64_t>(note.length, 1), kRelease, 0x80,
                                          note.channel, note.key, kNoteOffVelocity));
    }
    for (const MidiControl& control : track.controls) {
        // Controls and bends share the release order, so they take effect before a note struck at
        // the same tick.
        events.push_back(makeChannelEvent(control.tick, kRelease, 0xB0, control.channel, control.controller,
                                          std::clamp(control.value, 0, 127)));
    }
    for (const MidiPitchBend& bend : track.pitchBends) {
        const std::int32_t v = std::clamp(bend.value, 0, 16383);
        // Low seven bits first, then the high seven: the centre 8192 becomes 0 and 64.
        events.push_back(makeChannelEvent(bend.tick, kRelease, 0xE0, bend.channel, v & 0x7F, v >> 7));
    }
    return events;
}

std::string writeTrackChunk(std::vector<MidiEvent> events, std::int64_t endTick) {
    // The deltas below are unsigned, so ticks must not decrease. The stable sort leaves events of
    // equal tick and order as they were added.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string body;
    std::int64_t previous = 0;
    for (const MidiEvent& event : events) {
        // Ticks 0, 480 and 480 become the deltas 0, 480 and 0.
        appendVarLen(body, std::uint32_t(event.tick - previous));
        body += event.bytes;
        previous = event.tick;
    }
    // Stretches the track to the common end. A track whose last event is at 960 in a file ending
    // at 1920 waits another 960 ticks; one with events past the end adds none.
    appendVarLen(body, std::uint32_t(std::max<std::int64_t>(endTick - previous, 0)));
    body += "\xFF\x2F";
    // The zero length byte is added by itself because appending a C string stops at its first
    // zero.
    body += '\0';

    std::string chunk = "MTrk";
    appendBe32(chunk, std::uint32_t(body.size()));
    return chunk + body;
}

std::int64_t lastNoteEnd(const MidiFile& file) {
    std::int64_t end = 0;
    for (const MidiTrack& track : file.tracks) {
        for (const MidiNote& note : track.notes) end = std::max(end, note.start + note.length);
    }
    return end;
}

}  // namespace

std::string writeMidiFile(const MidiFile& file) {
    const std::int64_t endTick = lastNoteEnd(file);
    // Format 0 allows only one track, so a model that asks for it with several tracks is written
    // as format 1.
    const bool single = file.format == 0 && file.tracks.size() == 1;

    std::string out = "MThd";
    appendBe32(out, 6);
    appendBe16(out, single ? 0 : 1);
    // The count includes the conductor chunk in format 1 and must match the chunks written below.
    appendBe16(out, std::uint32_t(single ? 1 : file.tracks.size() + 1));
    appendBe16(out, std::uint32_t(file.division));

    std::vector<MidiEvent> conductor = conductorEvents(file, single);
    if (!single) out += writeTrackChunk(conductor, endTick);
    for (const MidiTrack& track : file.tracks) {
        // The conductor is moved from only when there is exactly one track, so the loop cannot use
        // it a second time.
        std::vector<MidiEvent> events = single ? std::move(conductor) : std::vector<MidiEvent>{};
        std::vector<MidiEvent> own = trackEvents(track);
        events.insert(events.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
        out += writeTrackChunk(std::move(events), endTick);
    }
    return out;
}

}  // namespace lr8::files
