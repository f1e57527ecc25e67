#include "files/midi/midi_export_automation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace lr8::files {
namespace {

constexpr const char* kPitchBendParam = "knobPitchBend";
constexpr const char* kModWheelParam = "knobModWheel";
constexpr int kModWheelController = 1;
constexpr int kPitchBend = -1;  // a lane's number when it is written as pitch bend
constexpr int kLeftOut = -2;    // no controller was free for it
constexpr int kPitchBendSteps = 16384;
constexpr int kControllerSteps = 127;

std::vector<int> buildControllerPool() {
    std::vector<int> pool = {14, 15};
    for (const auto& [first, last] : {std::pair{20, 31}, {75, 83}, {85, 90}, {102, 119}}) {
        for (int number = first; number <= last; ++number) pool.push_back(number);
    }
    return pool;
}

// A value the player applied, within 0..1; one that is not a number reads as 0.
double unitValue(double value) { return value > 0 ? std::min(value, 1.0) : 0.0; }

int midiValue(int number, double value) {
    const double v = unitValue(value);
    if (number == kPitchBend) return std::min(int(std::round(v * kPitchBendSteps)), kPitchBendSteps - 1);
    return int(std::round(v * kControllerSteps));
}

std::string ccText(int number) {
    if (number == kPitchBend) return "pitch bend";
    char text[16];
    std::snprintf(text, sizeof text, "CC %3d", number);
    return text;
}

// Where a parameter stands among the automatable ones and what it is called;
// ids that are not automatable come after all of them and are their own label.
struct ParamTable {
    const std::vector<AutomatableParam>& params;

    std::size_t position(const std::string& id) const {
        const auto found =
            std::find_if(params.begin(), params.end(), [&](const AutomatableParam& p) { return p.id == id; });
        return std::size_t(found - params.begin());
    }
    std::string label(const std::string& id) const {
        const std::size_t at = position(id);
        return at < params.size() ? params[at].fullLabel : id;
    }
};

// Pitch bend and the fixed controller first, then the pool in lane order; each
// slot has its own channel, so each starts the pool afresh.
std::map<std::string, int> assignNumbers(const std::vector<std::string>& lanes) {
    std::map<std::string, int> numbers;
    std::set<int> used;
    for (const std::string& id : lanes) {
        if (id == kPitchBendParam) {
            numbers[id] = kPitchBend;
        } else if (id == kModWheelParam && used.insert(kModWheelController).second) {
            numbers[id] = kModWheelController;
        }
    }
    const std::vector<int>& pool = exportControllerPool();
    for (const std::string& id : lanes) {
        if (numbers.count(id)) continue;
        const auto free = std::find_if(pool.begin(), pool.end(), [&](int n) { return !used.count(n); });
        numbers[id] = free == pool.end() ? kLeftOut : *free;
        if (free != pool.end()) used.insert(*free);
    }
    return numbers;
}

// Lanes left out first, in lane order; then the others by number, then label.
void addLaneLines(int slot, const std::vector<std::string>& lanes, const std::map<std::string, int>& numbers,
                  const ParamTable& table, std::vector<std::string>& lines) {
    const std::string prefix = "SLOT " + std::to_string(slot + 1) + ":  ";
    std::vector<std::pair<int, std::string>> assigned;
    for (const std::string& id : lanes) {
        const int n = numbers.at(id);
        if (n == kLeftOut) {
            lines.push_back(prefix + "no free CC for " + table.label(id) + " (left out)");
        } else {
            assigned.emplace_back(n, table.label(id));
        }
    }
    std::sort(assigned.begin(), assigned.end());
    for (const auto& [n, label] : assigned) lines.push_back(prefix + ccText(n) + "  " + label);
}

}  // namespace

const std::vector<int>& exportControllerPool() {
    static const std::vector<int> pool = buildControllerPool();
    return pool;
}

void ExportAutomation::add(int slot, std::int64_t tick, const std::string& paramId, double value,
                           std::int64_t endTick) {
    if (slot < 0 || slot >= int(slots_.size())) return;
    Slot& s = slots_[std::size_t(slot)];
    if (tick == endTick) {
        s.endValues.emplace(paramId, value);
        return;
    }
    if (tick < 0 || tick > endTick) return;
    s.points.push_back({tick, paramId, value});
    if (std::find(s.lanes.begin(), s.lanes.end(), paramId) == s.lanes.end()) s.lanes.push_back(paramId);
}

void ExportAutomation::write(const std::vector<AutomatableParam>& params, MidiFile& file,
                             MidiExportResult& result) const {
    for (std::size_t slot = 0; slot < slots_.size() && slot < file.tracks.size(); ++slot) {
        writeSlot(int(slot), params, file.tracks[slot], result);
    }
}

void ExportAutomation::writeSlot(int slot, const std::vector<AutomatableParam>& params, MidiTrack& track,
                                 MidiExportResult& result) const {
    const Slot& s = slots_[std::size_t(slot)];
    if (s.lanes.empty()) return;
    const ParamTable table{params};
    std::vector<std::string> lanes = s.lanes;
    std::stable_sort(lanes.begin(), lanes.end(),
                     [&](const std::string& a, const std::string& b) { return table.position(a) < table.position(b); });
    std::map<std::string, int> numbers = assignNumbers(lanes);
    addLaneLines(slot, lanes, numbers, table, result.ccLines);

    // A lane that reached the end tick with a value but had none at the start
    // starts from that value.
    std::vector<Point> points = s.points;
    for (const std::string& id : lanes) {
        const auto end = s.endValues.find(id);
        if (end == s.endValues.end()) continue;
        const bool startsAtZero = std::any_of(s.points.begin(), s.points.end(),
                                              [&](const Point& p) { return p.tick == 0 && p.paramId == id; });
        if (!startsAtZero) points.push_back({0, id, end->second});
    }
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.tick < b.tick; });

    // Each change once: a value equal to the lane's last written one is skipped.
    std::map<std::string, int> lastWritten;
    for (const Point& p : points) {
        const int n = numbers[p.paramId];
        if (n == kLeftOut) continue;
        const int value = midiValue(n, p.value);
        const auto last = lastWritten.find(p.paramId);
        if (last != lastWritten.end() && last->second == value) continue;
        lastWritten[p.paramId] = value;
        if (n == kPitchBend) {
            track.pitchBends.push_back({p.tick, slot, value});
        } else {
            track.controls.push_back({p.tick, slot, n, value});
        }
        ++result.ccEvents;
    }
}

}  // namespace lr8::files
