#pragma once

#include <array>
#include <string>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/twist_context.h"

namespace lr8::chaos {

// Another slot as a twist hears it at one position.
struct HeardSlot {
    std::string role;
    bool off = false;  // switched off: not heard (muted or soloed away still is)
    std::vector<LineNote> notes;  // every note of its ORIGINAL pattern there, pitch as it sounds
};

// Everything the application object gathers for one twist, as plain values.
struct TwistHearing {
    std::vector<double> keyPitchClasses;  // the KEY in the twisted pattern's frame; empty without a KEY scale
    std::string role;                     // the twisted slot's role
    double noteOffset = 0;                // the twisted pattern's NOTE OFFSET
    std::vector<HeardSlot> otherSlots;    // in slot order, the twisted slot left out
    bool kickLaneUsed = false;            // the BD lane of the drum pattern at the position
    std::array<bool, 16> kickOn{};
    std::vector<LineNote> ownOriginal;  // the twisted slot's ORIGINAL pattern at the position
    std::vector<LineNote> twisted;      // the pattern being twisted
};

// 1.5 for "PAD" and "CHORDS", 1.2 for "BASS", 1 otherwise (the text compared exactly).
double roleWeight(const std::string& role);

// The context of a twist: the other slots' notes in the twisted pattern's
// frame, the kick steps, the role, and the KEY's scale, or, without one, a
// scale estimated from the slot's line (its ORIGINAL pattern when that has
// notes) together with the other slots.
Context heardContext(const TwistHearing& hearing);

}  // namespace lr8::chaos
