#pragma once

#include <array>

namespace lr8::app {

// The parts the generator makes, by the words its switches and role map use.
inline constexpr const char* kRoleBass = "bass";
inline constexpr const char* kRoleChords = "chords";
inline constexpr const char* kRoleMelody = "melody";
inline constexpr const char* kRolePad = "pad";
inline constexpr const char* kRolePerc = "perc";
inline constexpr const char* kRoleDrums = "drums";

// Every role word, in the order the panel lists the parts.
inline constexpr std::array<const char*, 6> kRoleWords = {kRoleBass, kRoleChords, kRoleMelody,
                                                          kRolePad,  kRolePerc,   kRoleDrums};

}  // namespace lr8::app
