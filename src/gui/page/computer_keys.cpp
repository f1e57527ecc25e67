/*
 * Turns typed characters into note numbers and keeps the octave that shifts them within its
 * limits. The octave is added as given when notes are computed, so callers clamp it or read it
 * through storedKeyboardOctave first.
 */
#include "gui/page/computer_keys.h"

#include <algorithm>
#include <cmath>

#include "json/number_text.h"

namespace lr8::gui {

namespace {
struct KeyRow {
    char32_t key;
    int note;  // at octave 0
};

// Searched in this order, first match wins: the lower row, then the upper.
constexpr KeyRow kKeyTable[] = {
    {U'z', 24}, {U's', 25}, {U'x', 26}, {U'd', 27}, {U'c', 28}, {U'v', 29}, {U'g', 30}, {U'b', 31},
    {U'h', 32}, {U'n', 33}, {U'j', 34}, {U'm', 35}, {U',', 36}, {U'l', 37}, {U'.', 38}, {U';', 39},
    {U'/', 40}, {U'q', 36}, {U'2', 37}, {U'w', 38}, {U'3', 39}, {U'e', 40}, {U'r', 41}, {U'5', 42},
    {U't', 43}, {U'6', 44}, {U'y', 45}, {U'7', 46}, {U'u', 47}, {U'i', 48},
};
constexpr int kOctave = 12;
}  // namespace

std::optional<int> computerKeyNote(char32_t character, int octave) {
    // At octave 1, 'z' gives 24 + 12 = 36. Capital letters are not in the table and give no note.
    for (const KeyRow& row : kKeyTable)
        if (row.key == character) return row.note + kOctave * octave;
    return std::nullopt;
}

int clampKeyboardOctave(int octave) {
    return std::clamp(octave, keyboard_octave::kLowest, keyboard_octave::kHighest);
}

int storedKeyboardOctave(const std::optional<std::string>& text) {
    if (!text) return 0;
    const double x = json::parseFloat(*text);
    // NaN would pass through the clamp unchanged, and converting it to int is undefined. For
    // finite input, "2.9" gives 2, "-0.5" gives 0 and "7" gives 3.
    if (!std::isfinite(x)) return 0;
    // Clamped before the conversion, so a huge number cannot overflow it.
    return static_cast<int>(std::clamp(std::trunc(x), double(keyboard_octave::kLowest),
                                       double(keyboard_octave::kHighest)));
}

int lowestKeyboardNote(int octave) { return keyboard_octave::kLowNote + kOctave * octave; }
int highestKeyboardNote(int octave) { return keyboard_octave::kHighNote + kOctave * octave; }

}  // namespace lr8::gui
