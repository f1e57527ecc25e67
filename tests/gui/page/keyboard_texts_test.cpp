/*
 * Compares the keyboard's display texts with the exact wording the user reads: the octave range
 * and typing hint, the recording status line, and the mod and bend wheel values. The texts come
 * from plain arguments, with no page or model set up. The status cases fill a RecordingFacts by
 * position, so reordering its fields would change what each row means.
 */
#include "gui/page/keyboard_texts.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

// The expected texts hold dashes, dots and bullets outside ASCII, so they are decoded as UTF-8
// explicitly, not through the plain char pointer constructor.
juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

TEST(KeyboardTexts, OctaveRangeAndHintNameTheOctaves) {
    // Octave 0 starts at C1 and each octave step moves both ends by one, so 3 gives C4 to C7.
    EXPECT_EQ(octaveRangeText(0), utf8("C1\u2013C4"));
    EXPECT_EQ(octaveRangeText(-1), utf8("C0\u2013C3"));
    EXPECT_EQ(octaveRangeText(3), utf8("C4\u2013C7"));
    const juce::String hint = keyboardHintText(2);
    // Only the start and the end of the hint are pinned; the text between them may change freely.
    EXPECT_TRUE(hint.startsWith(utf8("3 octaves, C3\u2013C6 (or type: Z S X D C V G B H N J M = C3 octave, "
                                     "Q 2 W 3 E R 5 T 6 Y 7 U = C4 octave; OCT - / OCT + move them)")))
        << hint;
    EXPECT_TRUE(hint.endsWith("always plays the instrument live"));
}

TEST(KeyboardTexts, StatusLineSaysWhatAKeyWillDo) {
    struct Case {
        RecordingFacts facts;
        const char* text;
    };
    // The first two flags choose the text: REC off wins whatever the second says, then true gives
    // the live line and false the step line. The live line names the first of the three numbers as
    // its seq, the step line the second as seq and the third as step. Step recording shows neither
    // the mode nor quantize and chain. The last flag, left out in the earlier rows, adds the note
    // limit.
    const Case cases[] = {
        {{false, true, "replace", true, true, 3, 2, 5},
         "REC off \u2014 the keyboard just plays the instrument, nothing is written. Press REC to record into steps."},
        {{true, true, "replace", true, false, 3, 2, 5},
         "\u25cf REC REPLACE \u00b7 quantized \u2014 notes land on the step the transport is on, in seq 3"},
        {{true, true, "overdub", false, true, 12, 2, 5},
         "\u25cf REC OVERDUB \u00b7 unquantized \u00b7 chain \u2014 notes land on the step the transport is on, in "
         "seq 12"},
        // Anything but exactly "replace" overdubs.
        {{true, true, "Replace", true, false, 1, 2, 5},
         "\u25cf REC OVERDUB \u00b7 quantized \u2014 notes land on the step the transport is on, in seq 1"},
        {{true, false, "replace", true, true, 3, 2, 5},
         "\u25cf REC step \u2014 seq 2 \u00b7 step 5 selected; play a key (or type Z-row / Q-row) to write it and "
         "advance"},
        {{true, false, "overdub", true, false, 3, 16, 16},
         "\u25cf REC step \u2014 seq 16 \u00b7 step 16 selected; play a key (or type Z-row / Q-row) to write it and "
         "advance"},
        // The pattern written into now is at the safety bound.
        {{true, true, "overdub", true, false, 4, 2, 5, true},
         "\u25cf REC OVERDUB \u00b7 quantized \u2014 notes land on the step the transport is on, in seq 4 \u00b7 "
         "the pattern holds 1024 notes, the most it takes: more are not written"},
        {{true, false, "overdub", true, false, 3, 2, 5, true},
         "\u25cf REC step \u2014 seq 2 \u00b7 step 5 selected; play a key (or type Z-row / Q-row) to write it and "
         "advance \u00b7 the pattern holds 1024 notes, the most it takes: more are not written"},
        // With REC off the roll draws into it.
        {{false, false, "overdub", true, false, 3, 2, 5, true},
         "REC off \u2014 the keyboard just plays the instrument, nothing is written. Press REC to record into steps. "
         "\u00b7 the pattern holds 1024 notes, the most it takes: more are not drawn"},
    };
    for (const Case& c : cases) EXPECT_EQ(keyboardStatusText(c.facts), utf8(c.text));
}

TEST(KeyboardTexts, WheelValuesRoundHalfToEven) {
    struct Case {
        double value;
        const char* mod;
        const char* bend;
    };
    // Values whose products are exact, so the halves are true halves.
    const Case cases[] = {
        {0.5, "50 %", "100 ct"},     {0.125, "12 %", "25 ct"},   {0.375, "38 %", "75 ct"},
        {0.0625, "6 %", "12 ct"},    {0.1875, "19 %", "38 ct"},  {-0.0625, "-6 %", "-12 ct"},
        {1.0, "100 %", "200 ct"},    {-1.0, "-100 %", "-200 ct"}, {0.0, "0 %", "0 ct"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modWheelText(c.value), c.mod) << c.value;
        // A default BendRange reaches 200 cents at full travel, so 0.0625 gives 12.5 and shows 12
        // ct.
        EXPECT_EQ(pitchBendText(c.value, synths::BendRange{}), c.bend) << c.value;
    }
}

}  // namespace
}  // namespace lr8::gui
