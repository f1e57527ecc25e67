#include "chaos/similarity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/chaos_lines.h"

namespace lr8::chaos {
namespace {

using test::lineOf;

Analysis analysed(const std::vector<double>& starts, const std::vector<double>& pitches) {
    return analyseLine(lineOf(starts, pitches), 16);
}

TEST(Similarity, ALineIsItselfForEveryFamily) {
    const Analysis a = analysed({0, 2, 3, 6, 8, 11}, {60, 62, 64, 60, 67, 65});
    for (const char* family : {"rhythm", "melody", "", "motif"}) EXPECT_DOUBLE_EQ(similarity(a, a, family), 1) << family;
}

TEST(Similarity, RhythmMovedByAStepKeepsOnlyTheGapShape) {
    // Every onset a step later: no onset matches, the gaps 2, 2, 4, 8 stay the same.
    const Analysis a = analysed({0, 2, 4, 8}, {60, 62, 64, 65});
    const Analysis b = analysed({1, 3, 5, 9}, {60, 62, 64, 65});
    EXPECT_DOUBLE_EQ(similarity(a, b, "rhythm"), 0.35 * rhythmSimilarity(a, b));
    EXPECT_DOUBLE_EQ(rhythmSimilarity(a, b), 1);
}

TEST(Similarity, GapHistogramCosine) {
    // Gap keys 4, 4, 8 against 4, 8, 8 (in quarter steps): cosine of (2, 1) and (1, 2).
    const Analysis a = analyseLine(lineOf({0, 1, 2}, {60, 62, 64}), 4);
    const Analysis b = analyseLine(lineOf({0, 1, 3}, {60, 62, 64}), 5);
    EXPECT_DOUBLE_EQ(rhythmSimilarity(a, b), 0.8);
    // A gap of 1.1 shares the key 4 with a gap of 1.
    const Analysis c = analyseLine(lineOf({0, 1.1, 2.1}, {60, 62, 64}), 4.1);
    EXPECT_DOUBLE_EQ(rhythmSimilarity(a, c), 1);
}

TEST(Similarity, EdgeMeasures) {
    // Fractional intervals leave both interval histograms empty: that score is 1.
    const Analysis f1 = analysed({0, 4, 8}, {60, 60.5, 61});
    const Analysis f2 = analysed({0, 4, 8}, {61, 61.5, 62});
    // Contour alike, no pitch alike, classes {0, 0.5, 1} and {1, 1.5, 2} share one of
    // five, and the ranges 60..61 and 61..62 only touch.
    EXPECT_DOUBLE_EQ(similarity(f1, f2, "melody"), 0.2 * 1 + 0.35 * 0 + 0.2 * 1 + 0.15 * (1.0 / 5) + 0.1 * (0.0 / 2));

    // One event against another: both contours (and interval histograms) empty count 1;
    // ranges apart count 0.
    const Analysis one = analysed({0}, {60});
    const Analysis far = analysed({0}, {80});
    EXPECT_DOUBLE_EQ(similarity(one, far, "melody"), 0.2 * 1 + 0.35 * 0 + 0.2 * 1 + 0.15 * 0 + 0.1 * 0);
    const Analysis low = analysed({0, 4}, {60, 62});
    const Analysis high = analysed({0, 4}, {70, 72});
    EXPECT_DOUBLE_EQ(similarity(low, high, "melody"), 0.2 * 1 + 0.35 * 0 + 0.2 * 1 + 0.15 / 3 + 0.1 * 0);
}

TEST(Similarity, MixedFamiliesWeighTheMotif) {
    const Analysis a = analysed({0, 1, 2, 3, 4, 5, 6, 7}, {60, 62, 64, 60, 60, 62, 64, 60});
    // Same onsets and a different figure: the motif 2, 2, -4 no longer appears.
    const Analysis b = analysed({0, 1, 2, 3, 4, 5, 6, 7}, {60, 61, 62, 63, 64, 65, 66, 67});
    const Analysis kept = analysed({0, 1, 2, 3, 4, 5, 6, 7}, {60, 65, 67, 63, 64, 66, 68, 64});
    const double without = similarity(a, b, "");
    EXPECT_LT(without, similarity(a, kept, ""));
    EXPECT_GT(without, 0);
    EXPECT_LT(without, 1);
}

TEST(Similarity, Helpers) {
    EXPECT_DOUBLE_EQ(cosineSimilarity({2, 1}, {1, 2}), 0.8);
    EXPECT_EQ(cosineSimilarity({}, {}), 1);
    EXPECT_EQ(cosineSimilarity({0, 0}, {0, 0}), 1);
    EXPECT_EQ(cosineSimilarity({0, 0}, {1, 0}), 0);
    EXPECT_EQ(cosineSimilarity({NAN}, {1}), 0);

    EXPECT_EQ(lcsLength({1, -1, 1, 0}, {1, 1, 0}), 3);
    EXPECT_EQ(lcsLength({}, {1}), 0);
    EXPECT_EQ(lcsLength({NAN, 1}, {NAN, 1}), 1);  // NaN never matches

    EXPECT_EQ(orderedKeys({8, 4, -4, 2.5, 4, 0, -0.0, 1e10}),
              (std::vector<double>{0, 4, 8, -4, 2.5, 1e10}));
    const std::vector<double> withNan = orderedKeys({NAN, 3, NAN});
    ASSERT_EQ(withNan.size(), 2u);
    EXPECT_EQ(withNan[0], 3);
    EXPECT_TRUE(std::isnan(withNan[1]));
}

}  // namespace
}  // namespace lr8::chaos
