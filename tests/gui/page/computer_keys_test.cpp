/*
 * Pins how a typed character and the keyboard octave give a note number, how stored text becomes
 * an octave, and which notes the on-screen keyboard spans.
 */
#include "gui/page/computer_keys.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(ComputerKeys, RowsPlayFromTheirTableNoteMovedByTheOctave) {
    struct Case {
        char32_t key;
        int octave;
        std::optional<int> note;
    };
    // Each octave adds 12 to the key's table note: z is 24, so octave 3 gives 24 + 36 = 60.
    // Capital Z has no note.
    const Case cases[] = {
        {U'z', 0, 24}, {U'i', 0, 48}, {U'z', 3, 60}, {U'i', 3, 84}, {U'z', -1, 12},
        // The rows overlap from C2 to E2: the lower row's keys and the upper row's give the same notes.
        {U',', 0, 36}, {U'q', 0, 36}, {U'/', 0, 40}, {U'e', 0, 40},
        {U'2', 1, 49}, {U'7', 0, 46}, {U'm', 0, 35},
        {U'a', 0, std::nullopt}, {U'Z', 0, std::nullopt}, {U'1', 0, std::nullopt}, {U' ', 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(computerKeyNote(c.key, c.octave), c.note) << char(c.key) << c.octave;
}

TEST(ComputerKeys, StoredOctaveReadsLeniently) {
    struct Case {
        std::optional<std::string> text;
        int octave;
    };
    // A leading number is enough; its fraction is cut toward zero and the result held to -1 to 3,
    // so 1e300 gives 3.
    const Case cases[] = {
        {std::nullopt, 0}, {"2", 2},  {"-1", -1}, {"3", 3},    {"9", 3},   {"-7", -1},
        {"2.9", 2},        {"-0.5", 0}, {"1abc", 1}, {"abc", 0}, {"", 0},   {"Infinity", 0},
        {"1e300", 3},      {" 2", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(storedKeyboardOctave(c.text), c.octave) << c.text.value_or("<none>");
}

TEST(ComputerKeys, OnScreenRangeFollowsTheOctave) {
    EXPECT_EQ(lowestKeyboardNote(0), 24);
    // Three octaves above the lowest note: 24 + 36 = 60.
    EXPECT_EQ(highestKeyboardNote(0), 60);
    EXPECT_EQ(lowestKeyboardNote(-1), 12);
    EXPECT_EQ(highestKeyboardNote(3), 96);
    EXPECT_EQ(clampKeyboardOctave(-2), -1);
    EXPECT_EQ(clampKeyboardOctave(4), 3);
}

}  // namespace
}  // namespace lr8::gui
