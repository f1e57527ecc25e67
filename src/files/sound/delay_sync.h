#pragma once

#include <string>

// The slot delay's time when it follows the tempo (SYNC), by note value.
namespace lr8::files {

inline constexpr int kSyncNoteCount = 11;
inline constexpr int kSyncEighth = 5;  // "1/8"

// The delay time knob value 0..1 of note value index (clamped to 0..10) at
// bpm; a bpm that is not finite or not above 1 counts as 120. The knob's curve
// is ms = 2 + 1998 x (e^(3k) - 1) / (e^3 - 1), the time clamped to 2..2000 ms.
double delayTimeForSync(double bpm, int index);

// "1/32", "1/16T", ... "1/2" by index, clamped to 0..10.
std::string syncNoteName(int index);

}  // namespace lr8::files
