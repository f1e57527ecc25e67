#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "synths/pad_adjusted_params.h"
#include "synths/pad_map.h"

namespace lr8::files {

using synths::PadDirection;
using synths::PadMap;
using synths::PadOverrides;
using synths::PadPosition;
using synths::PadPositions;
using synths::PadTarget;
using synths::ParamValues;

// The names a macro may carry.
inline constexpr std::array<std::string_view, 7> macroNames{"Bright", "Punch", "Move", "Grit",
                                                           "Length", "Chaos", "Width"};

// Pad words by pad index (0 tone .. 3 shape) and direction words by direction
// index (0 right +X, 1 left -X, 2 up +Y, 3 down -Y).
inline constexpr std::array<std::string_view, 4> padNames{"tone", "space", "motion", "shape"};
inline constexpr std::array<std::string_view, 4> padDirectionNames{"right", "left", "up", "down"};

struct MacroTarget {
    std::string param;
    double at0 = 0.0;
    double at1 = 0.0;
    bool operator==(const MacroTarget&) const = default;
};

// Read, kept with the sound, compared and written back; nothing else uses it.
struct SoundMacro {
    std::string name;
    double value = 0.5;
    std::vector<MacroTarget> targets;
    bool operator==(const SoundMacro&) const = default;
};

// One preset of an instrument. Two sounds are the same sound when name and
// engine are equal; the library, slots and styles each keep their own copies.
struct Sound {
    std::string name = "Init";
    std::string engine = "bobby";
    std::vector<std::string> tags;  // stored order
    ParamValues params;             // engine parameter id -> 0..1
    std::vector<SoundMacro> macros; // at most four after reading
    PadPositions pads{};            // resting pad positions, each coordinate -1..1
    PadOverrides padOverrides;      // this sound's replacements of pad map entries

    // Drops parameters that are not finite; a pad coordinate that is not
    // finite becomes 0, any other is clamped to -1..1.
    void sanitize();
    // True when some stored tag, lower-cased, equals word.
    bool hasTag(const std::string& word) const;
    // Appends normalizeTag(text) unless it is empty or already carried.
    void addTag(const std::string& text);
    // Whether the sound suits the role ("BASS", "CHORDS", "LEAD", "PAD"); see
    // sound_roles.cpp.
    bool fitsRole(const std::string& role) const;

    bool operator==(const Sound&) const = default;
};

// ASCII lower case of text when it is one of the role words "bass", "keys",
// "lead", "pad"; otherwise an empty text.
std::string normalizeTag(const std::string& text);

}  // namespace lr8::files
