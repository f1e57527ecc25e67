#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lr8::files {

// What a MIDI export reports besides the file's bytes.
struct MidiExportResult {
    double seconds = 0;                     // end time − start time of the run
    double bars = 0;                        // end tick / 480 × 0.25
    std::array<std::int32_t, 5> noteCounts{};  // slots 1..4, then drum hits
    std::int32_t ccEvents = 0;              // control changes and pitch bends written
    std::vector<std::string> ccLines;       // one per automation lane
    std::string error;                      // why nothing was exported; empty on success
};

}  // namespace lr8::files
