#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lr8::synths {

// Pads: 0 tone, 1 space, 2 motion, 3 shape. Directions below.
inline constexpr int kPadCount = 4;
inline constexpr int kPadRight = 0;  // +X
inline constexpr int kPadLeft = 1;   // -X
inline constexpr int kPadUp = 2;     // +Y
inline constexpr int kPadDown = 3;   // -Y

// One engine parameter a pad direction pushes, by |position| x amount.
struct PadTarget {
    std::string param;
    double amount = 0.0;
    bool operator==(const PadTarget&) const = default;
};

// What one direction of one pad moves. A mirrored left (down) direction takes
// the targets of right (up) with every amount negated.
struct PadDirection {
    bool mirror = false;
    std::vector<PadTarget> targets;
    bool operator==(const PadDirection&) const = default;
};

// An engine's pad map: pads[pad][direction].
struct PadMap {
    std::string engine;
    std::array<std::array<PadDirection, 4>, kPadCount> pads{};
};

// A sound's replacements of single pad map entries, keyed by (pad, direction).
using PadOverrides = std::map<std::pair<int, int>, PadDirection>;

// A character pad position, each coordinate -1..1.
struct PadPosition {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PadPosition&) const = default;
};

using PadPositions = std::array<PadPosition, kPadCount>;

}  // namespace lr8::synths
