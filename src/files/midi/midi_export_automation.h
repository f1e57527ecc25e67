#pragma once

#include "files/midi/midi_file.h"
#include "files/midi/midi_export_result.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lr8::files {

// An automatable parameter of the session, in the order it was registered;
// the full label is its group and label joined by one blank ("PERF BEND").
struct AutomatableParam {
    std::string id;
    std::string fullLabel;
};

// The controller numbers MIDI 1.0 leaves unassigned, in the order lanes
// take them: 14, 15, 20–31, 75–83, 85–90, 102–119 (47 numbers). Built once.
const std::vector<int>& exportControllerPool();

// The automation values a slot played during an export, turned into control
// changes (pitch bend for "knobPitchBend", controller 1 for "knobModWheel",
// the pool for the rest) on the slot's own channel.
class ExportAutomation {
public:
    // One value the player applied, in time order. Values at the end tick only
    // give a lane its start value when it has none at tick 0.
    void add(int slot, std::int64_t tick, const std::string& paramId, double value, std::int64_t endTick);

    // Appends every slot's controls and pitch bends to its track (tracks 0..3 of
    // `file`), counts them in `result.ccEvents` and adds one line per lane.
    void write(const std::vector<AutomatableParam>& params, MidiFile& file, MidiExportResult& result) const;

private:
    struct Point {
        std::int64_t tick;
        std::string paramId;
        double value;
    };
    struct Slot {
        std::vector<std::string> lanes;  // in the order first seen
        std::vector<Point> points;
        std::map<std::string, double> endValues;
    };

    void writeSlot(int slot, const std::vector<AutomatableParam>& params, MidiTrack& track,
                   MidiExportResult& result) const;

    std::array<Slot, 4> slots_;
};

}  // namespace lr8::files
