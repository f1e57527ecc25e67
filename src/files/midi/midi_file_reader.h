#pragma once

#include "files/midi/midi_file.h"

#include <string>

namespace lr8::files {

// Reads a Standard MIDI File (formats 0, 1 and 2, also inside a RIFF "RMID"
// wrapper) into `file`. Damage inside a track never fails the read: the track
// ends at the damaged event and keeps what came before it.
//
// Returns false with `error` set to one of "not a MIDI file", "SMPTE time (not
// bars and beats) is not supported", "unknown MIDI file format N" or "the MIDI
// file has no tracks"; `file` is then left exactly as it was.
bool readMidiFile(const std::string& data, MidiFile& file, std::string& error);

}  // namespace lr8::files
