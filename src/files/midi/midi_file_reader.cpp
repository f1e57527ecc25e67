/*
 * Parses the bytes of a MIDI file in two layers. The outer layer finds and checks the header, then
 * walks the chunks and gives each "MTrk" body to a fresh TrackReader. That reader steps through
 * the events with one cursor and a running tick, pairs note-ons with note-offs and returns a
 * sorted track. Tempos and the time signature belong to the whole file, so the readers write them
 * straight into the shared MidiFile through references. The caller's result is replaced only after
 * everything has succeeded.
 */
#include "files/midi/midi_file_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace lr8::files {
namespace {

constexpr std::string_view kNotMidi = "not a MIDI file";
constexpr std::string_view kSmpte = "SMPTE time (not bars and beats) is not supported";
constexpr std::string_view kUnknownFormat = "unknown MIDI file format ";
constexpr std::string_view kNoTracks = "the MIDI file has no tracks";

constexpr std::size_t kHeaderBytes = 14;      // "MThd", length, format, tracks, division
constexpr std::size_t kChunkHeaderBytes = 8;  // id and length
constexpr int kLongestVarLen = 4;
constexpr int kLargestBeatUnitShift = 6;

// The cast to uint8_t comes before widening because char may be signed, and a byte such as 0x80
// would otherwise spread its sign over the upper bits. The caller must make sure both bytes exist.
std::uint32_t readBe16(std::string_view data, std::size_t at) {
    return (std::uint32_t(std::uint8_t(data[at])) << 8) | std::uint8_t(data[at + 1]);
}

std::uint32_t readBe32(std::string_view data, std::size_t at) {
    return (readBe16(data, at) << 16) | readBe16(data, at + 2);
}

// Where "MThd" starts: 0 for a plain file, its first occurrence inside a RIFF
// "RMID" wrapper, nothing when the wrapper holds none.
std::optional<std::size_t> headerOffset(std::string_view data) {
    // The size test comes first so that the wrapper's fixed fields are present before they are
    // compared.
    const bool riff = data.size() >= 20 && data.substr(0, 4) == "RIFF" && data.substr(8, 4) == "RMID";
    if (!riff) return 0;
    const std::size_t at = data.find("MThd");
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

// One "MTrk" chunk's events, read up to the first damaged one.
class TrackReader {
public:
    // The body is a view into the caller's bytes, and both references must outlive the reader. The
    // flag is shared by the readers of one file, which is how a later track knows that a time
    // signature was already taken.
    TrackReader(std::string_view body, MidiFile& file, bool& timeSignatureSeen)
        : body_(body), file_(file), timeSignatureSeen_(timeSignatureSeen) {}

    // May be called once per reader, since it moves the track out. Sorting comes last because
    // notes are stored when they end, not when they start: a long note that began first can be
    // added after several short ones.
    MidiTrack read() {
        while (pos_ < body_.size() && readEvent()) {
        }
        // Notes still sounding end at the last tick reached, which includes the delta before the
        // end-of-track event. A note struck at tick 0 in a track that ends at tick 960 gets length
        // 960.
        closeOpenNotes();
        sortNotesByStartAndKey(track_.notes);
        return std::move(track_);
    }

private:
    struct OpenNote {
        std::int64_t start;
        std::int32_t velocity;
    };

    // Relies on pos_ never passing the end of the body; each advance is preceded by a bounds
    // check.
    std::size_t remaining() const { return body_.size() - pos_; }
    std::uint8_t byteAt(std::size_t at) const { return std::uint8_t(body_[at]); }

    // A variable-length quantity of at most four bytes; false when the chunk
    // ends inside it or the fourth byte still announces a fifth.
    bool readVarLen(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < kLongestVarLen; ++i) {
            if (pos_ >= body_.size()) return false;
            const std::uint8_t b = byteAt(pos_++);
            // Seven bits a byte, most significant group first. The bytes 0x83 0x60 give 3, then 3
            // × 128 + 96 = 480.
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }

    // False when the track ends at this event.
    bool readEvent() {
        std::uint32_t delta = 0;
        if (!readVarLen(delta)) return false;
        // Deltas add up across all events, including skipped ones, so an ignored message still
        // moves time on for those after it.
        tick_ += delta;
        if (pos_ >= body_.size()) return false;
        std::uint8_t status = byteAt(pos_);
        // A byte with the top bit set is a new status and is consumed. Otherwise it is already the
        // first data byte of a message that repeats the previous status, so the cursor stays on
        // it. Without a previous status the byte has no meaning and the track ends.
        if (status & 0x80) {
            ++pos_;
        } else if (runningStatus_ == 0) {
            return false;
        } else {
            status = runningStatus_;
        }
        // Meta and sysex events return before runningStatus_ is updated, so a channel message
        // after them can still lean on the status from before.
        if (status == 0xFF) return readMeta();
        if (status == 0xF0 || status == 0xF7) return skipSysex();
        runningStatus_ = status;
        return readChannelMessage(status);
    }

    bool readMeta() {
        if (pos_ >= body_.size()) return false;
        const std::uint8_t type = byteAt(pos_++);
        std::uint32_t length = 0;
        if (!readVarLen(length) || length > remaining()) return false;
        const std::string_view payload = body_.substr(pos_, length);
        // The cursor moves past the payload before the type is looked at, so unknown types and
        // payloads of unexpected size are skipped whole.
        pos_ += length;
        switch (type) {
            case 0x2F:
                return false;
            case 0x03:
                // The first name that is not empty wins.
                if (track_.name.empty()) track_.name = std::string(payload);
                break;
            case 0x51:
                addTempo(payload);
                break;
            case 0x58:
                setTimeSignature(payload);
                break;
            default:
                break;
        }
        return true;
    }

    void addTempo(std::string_view payload) {
        if (payload.size() != 3) return;
        const std::uint32_t micros = (std::uint32_t(std::uint8_t(payload[0])) << 16) | readBe16(payload, 1);
        // Converts microseconds per quarter note to BPM: 500,000 gives 120. Zero is dropped, as it
        // would divide by zero.
        if (micros != 0) file_.tempos.push_back({tick_, 60'000'000.0 / micros});
    }

    // Only the file's first time signature counts.
    void setTimeSignature(std::string_view payload) {
        if (payload.size() < 2 || timeSignatureSeen_) return;
        file_.numerator = std::uint8_t(payload[0]);
        // The file stores the unit as a power of two, so 3 means 1 << 3 = 8. The cap keeps the
        // shift small and the denominator at 64 or below.
        file_.denominator = 1 << std::min<int>(std::uint8_t(payload[1]), kLargestBeatUnitShift);
        timeSignatureSeen_ = true;
    }

    bool skipSysex() {
        std::uint32_t length = 0;
        if (!readVarLen(length) || length > remaining()) return false;
        pos_ += length;
        return true;
    }

    // Statuses 80..EF and the system messages F1..FE (other than F7), whose
    // data is read and ignored. A data byte with its top bit set is damage: the
    // track ends there, so keys, velocities and values stay within 0..127.
    bool readChannelMessage(std::uint8_t status) {
        const int kind = status >> 4;
        // Program change (C) and channel pressure (D) carry one data byte, the others handled here
        // two. A wrong count would misalign every event after it.
        const std::size_t dataBytes = (kind == 0xC || kind == 0xD) ? 1 : 2;
        if (dataBytes > remaining()) return false;
        const std::uint8_t d0 = byteAt(pos_);
        const std::uint8_t d1 = dataBytes == 2 ? byteAt(pos_ + 1) : 0;
        if ((d0 | d1) & 0x80) return false;
        pos_ += dataBytes;
        const int channel = status & 0x0F;
        switch (kind) {
            case 0xB:
                track_.controls.push_back({tick_, channel, d0, d1});
                break;
            case 0xE:
                // The low seven bits come first: data bytes 0 and 64 give 64 × 128 + 0 = 8192, the
                // centre.
                track_.pitchBends.push_back({tick_, channel, d1 * 128 + d0});
                break;
            case 0x9:
                // A note-on with velocity 0 is a release, so it falls through to the note-off
                // case.
                if (d1 > 0) {
                    // One number stands for channel and key: channel 9, key 36 is 9 × 128 + 36 =
                    // 1188. addNote takes it apart again by division and remainder.
                    openNotes_[channel * 128 + d0].push_back({tick_, d1});
                    break;
                }
                [[fallthrough]];
            case 0x8:
                closeOldest(channel * 128 + d0);
                break;
            default:
                break;
        }
        return true;
    }

    // Notes on one key pair first in, first out.
    void closeOldest(int channelKey) {
        const auto open = openNotes_.find(channelKey);
        // A release without a matching note-on is ignored.
        if (open == openNotes_.end() || open->second.empty()) return;
        addNote(channelKey, open->second.front());
        open->second.pop_front();
    }

    void addNote(int channelKey, const OpenNote& open) {
        // A note released at the tick where it was struck still gets length 1.
        track_.notes.push_back({open.start, std::max<std::int64_t>(tick_ - open.start, 1), channelKey / 128,
                                channelKey % 128, open.velocity});
    }

    void closeOpenNotes() {
        for (const auto& [channelKey, notes] : openNotes_) {
            for (const OpenNote& open : notes) addNote(channelKey, open);
        }
        openNotes_.clear();
    }

    std::string_view body_;
    std::size_t pos_ = 0;
    MidiFile& file_;
    bool& timeSignatureSeen_;
    MidiTrack track_;
    std::int64_t tick_ = 0;
    std::uint8_t runningStatus_ = 0;
    std::map<int, std::deque<OpenNote>> openNotes_;  // by channel × 128 + key
};

bool fail(std::string& error, std::string_view message) {
    error = message;
    return false;
}

}  // namespace

bool readMidiFile(const std::string& bytes, MidiFile& result, std::string& error) {
    const std::string_view data(bytes);
    const std::optional<std::size_t> offset = headerOffset(data);
    // The offset never exceeds the size, so the subtraction cannot wrap, and the size test makes
    // the fixed header reads below valid.
    if (!offset || data.size() - *offset < kHeaderBytes || data.substr(*offset, 4) != "MThd") {
        return fail(error, kNotMidi);
    }

    MidiFile file;
    const std::uint32_t headerLength = readBe32(data, *offset + 4);
    file.format = std::int32_t(readBe16(data, *offset + 8));
    const std::uint32_t announcedTracks = readBe16(data, *offset + 10);
    const std::uint32_t divisionWord = readBe16(data, *offset + 12);
    // A set top bit marks a division in SMPTE frames, which cannot be turned into quarter notes.
    if (divisionWord & 0x8000) return fail(error, kSmpte);
    if (file.format > 2) return fail(error, std::string(kUnknownFormat) + std::to_string(file.format));
    // A division of zero would make later tick-to-step conversions divide by zero, so it is
    // replaced by 480.
    file.division = divisionWord == 0 ? 480 : std::int32_t(divisionWord);

    // Positions are 64-bit: a declared length near 4 GiB must not wrap around.
    bool timeSignatureSeen = false;
    // Uses the declared header length, so a header with extra bytes is stepped over correctly.
    std::uint64_t pos = std::uint64_t(*offset) + kChunkHeaderBytes + headerLength;
    while (file.tracks.size() < announcedTracks && pos + kChunkHeaderBytes <= data.size()) {
        const std::uint64_t length = readBe32(data, pos + 4);
        const std::uint64_t bodyStart = pos + kChunkHeaderBytes;
        // A last chunk that is cut short is read as far as its bytes go.
        const std::uint64_t bodyEnd = std::min<std::uint64_t>(bodyStart + length, data.size());
        // Chunks of another type are skipped and do not count towards the announced number of
        // tracks.
        if (data.substr(pos, 4) == "MTrk") {
            TrackReader reader(data.substr(bodyStart, bodyEnd - bodyStart), file, timeSignatureSeen);
            file.tracks.push_back(reader.read());
        }
        // Advances by the declared length, not the clipped one; for a chunk that is cut short this
        // lands beyond the data and ends the loop.
        pos = bodyStart + length;
    }

    // Tempos were collected track after track, so their ticks can run backwards between tracks.
    // The stable sort keeps track order for equal ticks.
    std::stable_sort(file.tempos.begin(), file.tempos.end(),
                     [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
    if (file.tracks.empty()) return fail(error, kNoTracks);
    result = std::move(file);
    return true;
}

}  // namespace lr8::files
