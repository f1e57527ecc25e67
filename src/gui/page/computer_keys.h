#pragma once

#include <optional>
#include <string>

#include "session/settings_apart_from_work.h"

namespace lr8::gui {

// Two rows of the computer keyboard play notes: Z to / from C1, Q to I from
// C2 (the rows overlap from C2 to E2). The keyboard octave moves both rows
// and the on-screen keys by whole octaves.
namespace keyboard_octave {
inline constexpr int kLowest = -1;
inline constexpr int kHighest = 3;
// The on-screen keyboard's range at octave 0.
inline constexpr int kLowNote = 24;
inline constexpr int kHighNote = 60;
inline constexpr const char* kSettingName = app::kKeyboardOctaveSetting;
}  // namespace keyboard_octave

// The note a typed character (in lower case) plays at this octave, or none
// for a character that is no note key.
std::optional<int> computerKeyNote(char32_t lowerCaseCharacter, int octave);

int clampKeyboardOctave(int octave);

// The octave as stored: a number read the way the settings were always
// read (leading number, anything after it ignored), truncated and clamped;
// missing or unreadable text gives 0.
int storedKeyboardOctave(const std::optional<std::string>& text);

int lowestKeyboardNote(int octave);
int highestKeyboardNote(int octave);

}  // namespace lr8::gui
