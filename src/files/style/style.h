#pragma once

#include <array>
#include <optional>
#include <string>

#include "files/slot_settings.h"
#include "files/sound/sound.h"
#include "mix/drums/drum_records.h"

// A style: the starting point of a whole arrangement (the four slots' sounds
// with their CHIP MODE, the drums' CHIP settings, a drum kit, a tempo and
// maybe a beat of the drum library).
namespace lr8::files {

inline constexpr int kStyleSlots = 4;

struct Style {
    std::string name;
    double tempo = 0.0;     // BPM; 0 or less: none
    std::string kit;        // "Lyrane" is the default kit, any other a library kit's "name"
    std::string beatStyle;  // "style" of a library beat; empty: no beat
    std::string beatName;   // "name" of that beat
    std::array<Sound, kStyleSlots> sounds{};
    std::array<bool, kStyleSlots> hasSound{};
    std::array<std::optional<ChipSettings>, kStyleSlots> chip{};
    std::optional<mix::DrumChip> drumChip;
    bool factory = false;     // listStyles: stands in a factory row; never written
    bool overridden = false;  // listStyles: a user file replaces that row; never written
};

// What applyStyle did.
struct StyleApplyResult {
    int soundsLoaded = 0;
    int chipOff = 0;  // CHIP modes switched off
    int chipOn = 0;   // CHIP modes the style switched on
    bool beatWritten = false;
    bool beatSkipped = false;
};

}  // namespace lr8::files
