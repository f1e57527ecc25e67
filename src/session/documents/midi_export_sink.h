#pragma once

#include "files/midi/midi_export_recorder.h"
#include "session/lyrane.h"

namespace lr8::app {

// What the MIDI export's played-event sink does with one event: steps find
// where the run ends, notes, drum hits and automation values become the file.
void recordForExport(files::MidiExportRecorder& recorder, const Lyrane::PlayedEvent& event);

}  // namespace lr8::app
