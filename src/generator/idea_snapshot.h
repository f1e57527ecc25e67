#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "generator/parts/drum_bar.h"
#include "generator/idea_note.h"
#include "model/pattern.h"

namespace lr8::app {

inline constexpr int kIdeaBars = 16;

// What one slot plays, position by position.
struct IdeaPart {
    int slot = 0;
    std::string roleName;  // as the slot keeps it, e.g. "BASS"
    std::string roleWord;  // "bass", "chords", "melody", "pad" or empty
    model::PatternSet played;  // copies of the slot's played list when the snapshot was taken
    std::array<IdeaNotes, kIdeaBars> bars;
};

// Where a role of the generator lives in the idea.
struct RoleInfo {
    std::vector<int> slots;  // slots of the role that have notes
    int slot = -1;           // the slot the role is generated into
    bool hasMaterial = false;
    int firstBar = 0;  // 1-based, 0 none
    int lastBar = 0;
};

// The idea frozen: what the four slots and the drums play right now.
// Immutable once made.
struct IdeaSnapshot {
    std::vector<IdeaPart> parts;  // slots 1..4 in order
    int barCount = 0;             // positions 1..barCount hold material
    std::array<double, kIdeaBars> barLengths{};  // steps of each position, 1..16
    std::map<std::string, RoleInfo> roles;       // always the six role words
    DrumBars drums = DrumBars(kIdeaBars);
};

}  // namespace lr8::app
