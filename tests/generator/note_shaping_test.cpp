#include "generator/note_shaping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/idea_builder.h"

namespace lr8::app {
namespace {

TEST(ClampRange, EcmaScriptMinAndMax) {
    EXPECT_EQ(clampRange(3, -1, 1), 1);
    EXPECT_EQ(clampRange(-3, -1, 1), -1);
    EXPECT_EQ(clampRange(0.5, -1, 1), 0.5);
    EXPECT_TRUE(std::isnan(clampRange(NAN, -1, 1)));
}

TEST(NotesBefore, KeepsOrderAndDropsLaterStarts) {
    const IdeaNotes notes = {test::ideaNote(4, 1, 60), test::ideaNote(8, 1, 62), test::ideaNote(1, 1, 64)};
    const IdeaNotes before = notesBefore(notes, 8);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].pitch, 60);
    EXPECT_EQ(before[1].pitch, 64);
}

TEST(LegatoLengths, HeldToTheGapTimesTheFactor) {
    const IdeaNotes notes = {test::ideaNote(4, 0, 62), test::ideaNote(0, 1, 60), {0, NAN, 59, 1},
                             test::ideaNote(10, 8, 64)};
    const IdeaNotes out = legatoLengths(notes, 16, 0.9);
    ASSERT_EQ(out.size(), 4u);
    // Sorted stably by start: 60 and 59 share start 0.
    EXPECT_EQ(out[0].pitch, 60);
    EXPECT_EQ(out[1].pitch, 59);
    EXPECT_EQ(out[2].pitch, 62);
    EXPECT_EQ(out[3].pitch, 64);
    EXPECT_EQ(out[0].length, 1);      // next starts together: untouched
    EXPECT_EQ(out[1].length, 3.6);    // NaN counts as 99, held to 4 × 0.9
    EXPECT_EQ(out[2].length, 5.4);    // 0 counts as 99, held to 6 × 0.9
    EXPECT_EQ(out[3].length, 5.4);    // the last is held by the bar's end
    // Never below half a step, in thousandths.
    const IdeaNotes tight = legatoLengths({test::ideaNote(0, 4, 60), test::ideaNote(0.25, 4, 62),
                                           test::ideaNote(1, 4, 64)}, 2, 0.777);
    EXPECT_EQ(tight[0].length, 0.5);
    EXPECT_EQ(tight[1].length, 0.583);
    EXPECT_EQ(tight[2].length, 0.777);
}

TEST(GenVelocity, EnergyAndBeatWithinLimits) {
    struct Case {
        double energy, base, start, expected;
    };
    const Case cases[] = {
        {1, 0.78, 0, 1},        // limited
        {-1, 0.78, 1, 0.66},    // off the beat
        {0, 0.72, 8, 0.82},     // on the beat
        {-1, 0.2, 2, 0.25},     // floor
        {0.5, 0.6, 3.995, 0.76},
        {0.333, 0.5, 1, 0.54},  // thousandths
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(genVelocity({0, c.energy}, c.base, c.start), c.expected) << c.base << " " << c.start;
    }
}

}  // namespace
}  // namespace lr8::app
