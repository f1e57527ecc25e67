/*
 * Checks how pitches snap onto a key and how doubled notes merge. The first test snaps single
 * pitches, the second whole lines, where the movement of the line decides a tie between two key
 * pitches, and the third merges shared note objects.
 */
#include <gtest/gtest.h>

#include "chaos/key_grid.h"

#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::kCMajor;

TEST(KeyGrid, NearestKeyPitch) {
    struct Case {
        double x;
        int direction;
        std::vector<double> key;
        double expected;
    };
    // Direction 0 settles a tie downwards. Results stay within 12..96, so pitch class 1 alone
    // turns 97 into 85, as 97 lies above the top.
    const Case cases[] = {
        {61, 0, kCMajor, 60}, {61, 1, kCMajor, 62}, {63, -1, kCMajor, 62}, {64, 0, kCMajor, 64}, {5, 0, {}, 12},
        {130, 0, {}, 96},     {61, 0, {}, 61},      {13, -1, kCMajor, 12}, {95, 1, kCMajor, 95}, {97, 1, {1}, 85},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestKeyPitch(c.key, c.x, c.direction), c.expected) << c.x;
}

TEST(KeyGrid, ScaledPitchesFollowTheLinesDirectionAtEqualDistance) {
    struct Case {
        std::vector<double> played, expected;
    };
    const Case cases[] = {
        {{60, 61, 63}, {60, 62, 64}},  // rising into both ties
        {{64, 63, 62}, {64, 62, 62}},  // falling
        {{61, 64}, {62, 64}},          // first note: the line goes on upwards
        {{61, 59}, {60, 59}},          // first note: the line goes on downwards
        {{61}, {60}},                  // alone: down
    };
    for (const Case& c : cases) EXPECT_EQ(scaledPitches(c.played, kCMajor), c.expected);
}

TEST(KeyGrid, MergeKeepsTheLargerValues) {
    model::SharedNotes notes = {
        std::make_shared<model::Note>(model::Note{0, 1, 60, 0.5}),
        std::make_shared<model::Note>(model::Note{0, 2, 60, 0.3, 3}),
        std::make_shared<model::Note>(model::Note{0, 1, 62, 0.4}),
    };
    const model::SharedNotes kept = mergeSameStartAndPitch(notes);
    ASSERT_EQ(kept.size(), 2u);
    // Equal pointers: the first object itself survives, holding maxima gathered from both notes.
    EXPECT_EQ(kept[0], notes[0]);
    EXPECT_EQ(kept[0]->l, 2);
    EXPECT_EQ(kept[0]->v, 0.5);
    EXPECT_EQ(kept[0]->r, 3);
}

}  // namespace
}  // namespace lr8::chaos
