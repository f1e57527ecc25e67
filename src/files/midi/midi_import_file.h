#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

// The import keeps at most 1,024 notes a pattern (the safety bound,
// model/note_room.h) in sixteen patterns of each of four slots, some 65,000
// notes, under a megabyte of MIDI events, so no MIDI file worth importing
// comes near this; a larger one is refused unread.
inline constexpr std::uintmax_t kMaxMidiFileBytes = 16u * 1024u * 1024u;
inline constexpr const char* kMidiFileTooLarge = "the file is larger than 16 MB, too large to be a MIDI file";

// The bytes of a MIDI file for Lyrane::importMidiFile. Refuses a file larger
// than kMaxMidiFileBytes before reading it (error kMidiFileTooLarge), and
// anything that is not a regular file ("the file could not be read").
bool readMidiImportFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

}  // namespace lr8::files
