#pragma once

#include <array>

#include "mix/drums/drum_defaults.h"

namespace lr8::mix {

// Fixed per-lane settings of the FM hit.
struct FmLaneRow {
    double freq;  // Hz
    double ratio2;
    int noiseMode;
    double noiseFreq;  // Hz
    double noiseQ;
    double noiseDecay;
    double noiseLevel;
    double lowCut;  // Hz
    double outGain;
    double bursts;
    double burstGap;  // s
};

inline constexpr std::array<FmLaneRow, kDrumLanes> kFmLanes = {{
    // freq ratio2  noiseMode noiseFreq noiseQ noiseDecay noiseLevel lowCut outGain bursts burstGap
    {48, 2, 0, 2600, 0.8, 0.06, 1.6, 20, 1.1, 0, 0},          // BD
    {176, 1.6, 1, 1700, 0.7, 0.8, 1.3, 90, 0.9, 0, 0},        // SD
    {95, 2, 0, 1800, 0.8, 0.12, 1.4, 30, 1, 0, 0},            // LT
    {142, 2, 0, 2100, 0.8, 0.12, 1.4, 40, 0.95, 0, 0},        // MT
    {190, 2, 0, 2500, 0.8, 0.12, 1.4, 50, 0.9, 0, 0},         // HT
    {900, 2.76, 0, 3200, 1.2, 0.5, 1.4, 400, 0.5, 0, 0},      // RS
    {640, 1.33, 0, 1500, 0.8, 1, 3.6, 300, 0.7, 3, 0.011},    // HC
    {440, 1.4142, 1, 6500, 0.7, 1, 1.2, 3200, 0.45, 0, 0},    // CH
    {440, 1.4142, 1, 6000, 0.7, 1, 1.2, 3000, 0.45, 0, 0},    // OH
    {310, 1.7321, 1, 4800, 0.7, 0.9, 1.1, 1600, 0.75, 0, 0},  // CY
    {540, 2.41, 1, 5500, 0.7, 0.8, 1, 900, 0.35, 0, 0},       // RD
}};

// Fixed per-lane settings of the chip hit.
struct ChipLaneRow {
    int voiceType;
    double baseFrequency;  // Hz
    double level;
};

inline constexpr std::array<ChipLaneRow, kDrumLanes> kChipLanes = {{
    {0, 52, 0.9},     // BD
    {1, 190, 0.55},   // SD
    {2, 95, 0.75},    // LT
    {2, 135, 0.75},   // MT
    {2, 185, 0.75},   // HT
    {3, 880, 0.45},   // RS
    {4, 1000, 0.5},   // HC
    {5, 1000, 0.35},  // CH
    {6, 1000, 0.35},  // OH
    {7, 1000, 0.35},  // CY
    {8, 2600, 0.3},   // RD
}};

}  // namespace lr8::mix
