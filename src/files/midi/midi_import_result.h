#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lr8::files {

// What a MIDI import reports.
struct MidiImportResult {
    bool ok = false;
    std::string error;               // why not, when `ok` is false
    std::vector<std::string> lines;  // placed parts and what was left out
    std::int32_t patterns = 0;       // patterns that received material, at least 1
    double bpm = 0;                  // the tempo after the import
};

}  // namespace lr8::files
