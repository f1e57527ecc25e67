#pragma once

#include <string>
#include <vector>

namespace lr8::tools {

// One lane of a beat: its id (BD .. RD) and one character per step, "X" accent,
// "x" hit, "o" ghost, "." rest.
struct BeatLane {
    const char* id;
    const char* steps;
};

struct Beat {
    const char* style;
    const char* name;
    int bpm;
    std::vector<BeatLane> lanes;
};

// The mix ("params") and FM voice ("fm") of one kit lane, in the text's member order.
struct KitLane {
    double level, tune, tone, decay, send;
    int algo;
    double pEnv, pTime, ratio, fmAmt, fmDec, fb, warp, noise, dec, drive, blend;
};

struct Kit {
    const char* name;
    const char* about;
    std::vector<KitLane> lanes;  // BD .. RD
    double echoWet;              // the only echo parameter the kits set
};

// The beat library in the order the drum view lists it.
const std::vector<Beat>& drumBeats();

// The kit library.
const std::vector<Kit>& drumKits();

// The library texts as carried in src/resources/drums. They throw
// std::invalid_argument naming the beat or kit when the table breaks a rule of
// the format (a lane text not 16 of "Xxo.", an unknown or repeated lane, no BD).
std::string drumBeatsText(const std::vector<Beat>& beats);
std::string drumKitsText(const std::vector<Kit>& kits);

}  // namespace lr8::tools
