#pragma once

#include "files/midi/midi_file.h"

#include <string>

namespace lr8::files {

// The bytes of a Standard MIDI File for `file`: format 0 when the model asks for
// it and holds exactly one track, else format 1 with a conductor track named
// "Lyrane 8" before the others. The conductor carries the time signature and the
// tempos (120 BPM when there are none). Cannot fail.
std::string writeMidiFile(const MidiFile& file);

}  // namespace lr8::files
