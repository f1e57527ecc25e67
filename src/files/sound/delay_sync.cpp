/*
 * Finds the delay knob position for a note value by turning its length in beats into milliseconds
 * and then inverting the knob's exponential curve.
 */
#include "files/sound/delay_sync.h"

#include <algorithm>
#include <cmath>

namespace lr8::files {

namespace {

struct SyncNote {
    const char* name;
    double beats;
};

constexpr SyncNote syncNotes[kSyncNoteCount] = {
    {"1/32", 0.125},      {"1/16T", 1.0 / 6.0}, {"1/16", 0.25}, {"1/8T", 1.0 / 3.0},
    {"1/16.", 0.375},     {"1/8", 0.5},         {"1/4T", 2.0 / 3.0}, {"1/8.", 0.75},
    {"1/4", 1.0},         {"1/4.", 1.5},        {"1/2", 2.0},
};

const SyncNote& syncNote(int index) { return syncNotes[std::clamp(index, 0, kSyncNoteCount - 1)]; }

constexpr double kMinMs = 2.0;
constexpr double kMaxMs = 2000.0;

}  // namespace

double delayTimeForSync(double bpm, int index) {
    if (!std::isfinite(bpm) || !(bpm > 1.0)) bpm = 120.0;
    // At 120 bpm, "1/8" gives 60000 / 120 x 0.5 = 250 ms, a knob value of about 0.405. "1/2" at 30
    // bpm would be 4000 ms, is held at 2000 and gives 1.
    const double ms = std::clamp(60000.0 / bpm * syncNote(index).beats, kMinMs, kMaxMs);
    const double curve = std::exp(3.0) - 1.0;
    const double knob = std::log(curve * (ms - kMinMs) / (kMaxMs - kMinMs) + 1.0) / 3.0;
    return std::clamp(knob, 0.0, 1.0);
}

std::string syncNoteName(int index) { return syncNote(index).name; }

}  // namespace lr8::files
