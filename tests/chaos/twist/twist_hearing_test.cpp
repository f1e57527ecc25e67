/*
 * Checks how heardContext turns a TwistHearing into the Context a twist works from. Slots that are
 * on become notes with a weight and a bass flag, and given key pitch classes become the scale as
 * they stand. Without them the scale is estimated from the pattern's own notes and the other
 * slots, while ownScale is an estimate that leaves the other slots out.
 */
#include "chaos/twist/twist_hearing.h"

#include <gtest/gtest.h>

#include "support/chaos_lines.h"

namespace lr8::chaos {
namespace {

using test::evenLine;

const std::vector<double> kHearingCMajor = {0, 2, 4, 5, 7, 9, 11};
// The tonic comes first, so D major ends on 1 (13 mod 12) instead of being sorted. Vectors compare
// in order, which makes the tonic part of every scale check below.
const std::vector<double> kDMajor = {2, 4, 6, 7, 9, 11, 1};

HeardSlot slot(const char* role, std::vector<double> pitches, bool off = false) {
    return HeardSlot{role, off, evenLine(pitches, 4)};
}

TEST(HeardContext, OtherSlotsByRoleWeightAndFrame) {
    TwistHearing h;
    h.keyPitchClasses = {0, 2, 4};
    h.role = "LEAD";
    h.noteOffset = 12;
    // With noteOffset 12 subtracted, 60, 48 and 50 are expected as 48, 36 and 38. The lower-case
    // "bass" gets neither the bass flag nor the 1.2 weight, so roles match by exact case.
    h.otherSlots = {slot("CHORDS", {60}), slot("BASS", {48}), slot("bass", {50}), slot("PAD", {62}, true)};
    const Context c = heardContext(h);
    EXPECT_EQ(c.role, "LEAD");
    EXPECT_EQ(c.scale, (std::vector<double>{0, 2, 4}));
    EXPECT_FALSE(c.scaleEstimated);
    EXPECT_TRUE(c.ownScale.empty());
    ASSERT_EQ(c.others.size(), 3u);  // the switched-off PAD is not heard
    struct Expected {
        double pitch, weight;
        bool isBass;
    };
    const Expected expected[] = {{48, 1.5, false}, {36, 1.2, true}, {38, 1.0, false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.others[i].pitch, expected[i].pitch);  // the sounding pitch in this pattern's frame
        EXPECT_EQ(c.others[i].weight, expected[i].weight);
        EXPECT_EQ(c.others[i].isBass, expected[i].isBass);
    }
}

TEST(HeardContext, KickStepsOnlyFromAUsedLane) {
    TwistHearing h;
    h.keyPitchClasses = {0};
    h.kickOn[0] = h.kickOn[6] = h.kickOn[12] = true;
    EXPECT_TRUE(heardContext(h).kickSteps.empty());
    h.kickLaneUsed = true;
    EXPECT_EQ(heardContext(h).kickSteps, (std::vector<double>{0, 6, 12}));
}

TEST(HeardContext, WithoutAKeyTheScaleIsEstimated) {
    const std::vector<LineNote> cLine = evenLine({60, 62, 64, 65, 67, 69, 71, 72, 67, 64, 60}, 1);
    // The same line two semitones higher: it has 1 and 6 where the C line has 0 and 5, so the
    // result shows which line was used.
    const std::vector<LineNote> dLine = evenLine({62, 64, 66, 67, 69, 71, 73, 74, 69, 66, 62}, 1);
    struct Case {
        const char* what;
        std::vector<LineNote> original, twisted;
        std::vector<double> scale;
    };
    const Case cases[] = {
        {"from the pattern being twisted when ORIGINAL is empty", {}, cLine, kHearingCMajor},
        {"from ORIGINAL when it has notes", dLine, cLine, kDMajor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwistHearing h;
        h.ownOriginal = c.original;
        h.twisted = c.twisted;
        const Context context = heardContext(h);
        EXPECT_EQ(context.scale, c.scale);
        EXPECT_TRUE(context.scaleEstimated);
        EXPECT_EQ(context.ownScale, c.scale);
    }

    // An A minor pad under an ambiguous line: the estimate hears it, the own scale does not.
    TwistHearing heard;
    heard.twisted = evenLine({64, 60, 64});
    heard.otherSlots = {slot("PAD", {57, 60, 64, 57, 60, 64, 59, 62})};
    const Context context = heardContext(heard);
    // C major has the same seven pitch classes; only the order, starting from 9, marks this as A
    // minor.
    EXPECT_EQ(context.scale, (std::vector<double>{9, 11, 0, 2, 4, 5, 7}));
    EXPECT_NE(context.ownScale, context.scale);

    // Nothing to estimate from: no scale at all.
    const Context empty = heardContext(TwistHearing{});
    EXPECT_TRUE(empty.scale.empty());
    EXPECT_FALSE(empty.scaleEstimated);
    EXPECT_TRUE(empty.ownScale.empty());
}

}  // namespace
}  // namespace lr8::chaos
