/*
 * Splits a pitch into an index into the names and an octave, and joins their texts.
 */
#include "session/note_name.h"

#include <array>
#include <cmath>

#include "json/number_text.h"

namespace lr8::app {

std::string noteName(int pitch) {
    static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                          "F#", "G",  "G#", "A",  "A#", "B"};
    // The remainder keeps the sign: -1 gives -1, then 11, so B.
    const int index = ((pitch % 12) + 12) % 12;
    const double octave = std::floor(pitch / 12.0) - 1;
    return std::string(kNames[static_cast<std::size_t>(index)]) + json::numberToString(octave);
}

}  // namespace lr8::app
