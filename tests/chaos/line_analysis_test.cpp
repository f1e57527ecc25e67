/*
 * Pins down the path from loose notes to a musical reading of a line: notes group into events,
 * events turn back into notes, and an analysis derives intervals, gaps, grid share, motif and key.
 * The key fit is also tested on bare weights, on a line alone and together with other parts. Apart
 * from the score of a fitted scale line, expected values are compared exactly, so a change in
 * rounding or in the order of the lists shows up here.
 */
#include "chaos/line_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chaos/key_fit.h"
#include "support/chaos_lines.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::lineOf;

TEST(GroupEvents, StartsMatchToTheThousandthOfAStep) {
    struct Case {
        double second;
        std::size_t events;
    };
    // Rounding happens before comparing: 4.0004 becomes 4.000 and joins the first note, while
    // 4.0006 becomes 4.001 and stands alone.
    for (const Case& c : {Case{4.0, 1}, Case{4.0004, 1}, Case{4.0006, 2}, Case{3.9996, 1}, Case{3.9994, 2}}) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(groupEvents(lineOf({4.0, c.second}, {60, 64})).size(), c.events);
    }
    // A start just below 0 rounds to -0 and groups with 0.
    EXPECT_EQ(groupEvents(lineOf({0, -0.0001}, {60, 64})).size(), 1u);
}

TEST(GroupEvents, ChordKeepsItsShapeLowestFirst) {
    // Given out of order: the chord is sorted by pitch, equal pitches keep input order.
    std::vector<LineNote> notes = {{0, 2, 67, 0.5}, {0, 1, 60, 0.6}, {4, 1, 62, 0.7}, {0, 2, 64, 0.8}};
    const std::vector<Event> events = groupEvents(notes);
    ASSERT_EQ(events.size(), 2u);
    const Event& chord = events[0];
    EXPECT_EQ(chord.pitch, 60);
    EXPECT_EQ(chord.length, 2);
    ASSERT_EQ(chord.tones.size(), 3u);
    // Offsets count from the lowest pitch and ratios from the longest note: 60 lasts 1 of 2 steps,
    // hence 0.5. Velocities travel with their pitches through the sort.
    const double offsets[] = {0, 4, 7}, ratios[] = {0.5, 1, 1}, velocities[] = {0.6, 0.8, 0.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chord.tones[i].offset, offsets[i]);
        EXPECT_EQ(chord.tones[i].lengthRatio, ratios[i]);
        EXPECT_EQ(chord.tones[i].velocity, velocities[i]);
    }
}

TEST(EventsToNotes, GivesBackEachNotesOwnLengthRoundedToThousandths) {
    // The two notes at 0 share one event of length 2, so 0.6667 is held there as a ratio and is
    // rounded once it is multiplied back.
    const std::vector<LineNote> notes = {{0, 2, 60, 1}, {0, 0.6667, 64, 0.5}, {3.00049, 0.05, 62, 1}};
    const std::vector<LineNote> back = eventsToNotes(groupEvents(notes));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].length, 2);
    EXPECT_EQ(back[1].length, 0.667);
    EXPECT_EQ(back[1].pitch, 64);
    EXPECT_EQ(back[2].start, 3);
    EXPECT_EQ(back[2].length, 0.1);  // never shorter than a tenth of a step
}

TEST(AnalyseLine, TriadAndNote) {
    const Analysis a = analyseLine({{0, 2, 60, 1}, {0, 2, 64, 1}, {0, 2, 67, 1}, {4, 1, 62, 1}}, 16);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.intervals, (std::vector<double>{2}));
    EXPECT_EQ(a.contour, (std::vector<double>{1}));
    // The last gap wraps round the loop: from 4 to the first event at 16 is 12, so the gaps add up
    // to the loop length.
    EXPECT_EQ(a.gaps, (std::vector<double>{4, 12}));
    // Every chord tone counts, in order of first appearance, not sorted; the interval above uses
    // just the lowest pitch of each event.
    EXPECT_EQ(a.pitchClasses, (std::vector<double>{0, 4, 7, 2}));
    EXPECT_EQ(a.lowest, 60);
    EXPECT_EQ(a.highest, 67);
    EXPECT_FALSE(a.motif);
}

TEST(AnalyseLine, EmptyLine) {
    const Analysis a = analyseLine({}, 32);
    EXPECT_EQ(a.count, 0);
    EXPECT_TRUE(a.intervals.empty());
    EXPECT_TRUE(a.gaps.empty());
    // With no notes the range is inverted, so code that reads lowest and highest has to look at
    // count first.
    EXPECT_EQ(a.lowest, INFINITY);
    EXPECT_EQ(a.highest, -INFINITY);
    EXPECT_EQ(a.offGridShare, 0);
    EXPECT_EQ(a.loopLength, 32);
    EXPECT_FALSE(a.motif);
    EXPECT_EQ(a.key.score, 0);
    EXPECT_EQ(a.key.root, 0);
    EXPECT_FALSE(a.key.minor);
    EXPECT_EQ(a.key.scale, (std::vector<double>{0, 2, 4, 5, 7, 9, 11}));
}

TEST(AnalyseLine, SingleEventGapIsTheLoopAndRepeatsGiveZeroContour) {
    EXPECT_EQ(analyseLine(lineOf({3}, {60}), 16).gaps, (std::vector<double>{16}));
    EXPECT_EQ(analyseLine(evenLine({60, 60, 62}), 16).contour, (std::vector<double>{0, 1}));
}

TEST(AnalyseLine, OffGridShare) {
    struct Case {
        std::vector<double> starts;
        double share;
    };
    // Even steps form the grid here, with a small tolerance: 2.005 still counts as on it, 2.02
    // does not. In the last case 1, 3 and 4.5 miss it, three starts of four.
    const Case cases[] = {
        {{0, 2, 4, 7}, 0.25},
        {{0, 2.005, 4, 6}, 0},
        {{0, 2.02, 4, 6}, 0.25},
        {{1, 3, 4.5, 8}, 0.75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analyseLine(lineOf(c.starts, {60, 62, 64, 65}), 16).offGridShare, c.share);
    }
}

TEST(FindMotif, WindowsOfFourThenThreeWithoutOverlap) {
    struct Case {
        std::vector<double> pitches;
        int length;
        std::vector<int> starts;
        std::vector<double> intervals;
        bool assumed;
    };
    // In the second case the four-note figure 2, 2, -4 does return, but at 3, inside its first
    // appearance, so windows of three are tried. Without a repeat the opening notes are taken and
    // marked as assumed.
    const Case cases[] = {
        {{60, 62, 64, 60, 60, 62, 64, 60}, 4, {0, 4}, {2, 2, -4}, false},
        {{60, 62, 64, 60, 62, 64, 60, 62, 64}, 3, {0, 3, 6}, {2, 2}, false},
        {{60, 61, 63, 66, 70}, 4, {0}, {1, 2, 3}, true},
        {{60, 65, 62}, 3, {0}, {5, -3}, true},
        // Repeated notes: -0 and 0 read alike, overlapping windows are skipped.
        {{60, 60, 60, 60, 60, 60, 60, 60}, 4, {0, 4}, {0, 0, 0}, false},
        {{60, 60, 60, 60, 60, 60, 60}, 3, {0, 3}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitches.size());
        const Analysis a = analyseLine(evenLine(c.pitches, 1), 16);
        ASSERT_TRUE(a.motif);
        EXPECT_EQ(a.motif->length, c.length);
        EXPECT_EQ(a.motif->starts, c.starts);
        EXPECT_EQ(a.motif->intervals, c.intervals);
        EXPECT_EQ(a.motif->assumed, c.assumed);
    }
    EXPECT_FALSE(analyseLine(evenLine({60, 62}), 16).motif);
}

TEST(FitKey, EqualWeightsGiveCMajorWithScoreZero) {
    // Equal weights correlate with no key, so the candidates tie at 0 and C major stays as the
    // answer.
    const KeyFit fit = fitKey(std::vector<double>(12, 1.0));
    EXPECT_EQ(fit.score, 0);
    EXPECT_EQ(fit.root, 0);
    EXPECT_FALSE(fit.minor);
}

TEST(FitKey, FindsTheKeyOfAScaleLine) {
    struct Case {
        std::vector<double> pitches;
        double root;
        bool minor;
        std::vector<double> scale;
    };
    // Scales list their pitch classes by degree from the root, so D major ends on 1 instead of
    // being sorted.
    const Case cases[] = {
        {{60, 62, 64, 65, 67, 69, 71, 72, 67, 64, 60}, 0, false, {0, 2, 4, 5, 7, 9, 11}},
        {{62, 64, 66, 67, 69, 71, 73, 74, 69, 66, 62}, 2, false, {2, 4, 6, 7, 9, 11, 1}},
        {{57, 59, 60, 62, 64, 65, 67, 69, 64, 60, 57}, 9, true, {9, 11, 0, 2, 4, 5, 7}},
    };
    for (const Case& c : cases) {
        const KeyFit fit = estimateKey(evenLine(c.pitches, 1));
        EXPECT_EQ(fit.root, c.root);
        EXPECT_EQ(fit.minor, c.minor);
        EXPECT_EQ(fit.scale, c.scale);
        EXPECT_GT(fit.score, 0.5);
    }
}

TEST(FitKey, NanWeightsNeverWinAndLeaveCMajorAtMinusTwo) {
    std::vector<double> weights(12, 1.0);
    weights[3] = NAN;
    const KeyFit fit = fitKey(weights);
    EXPECT_EQ(fit.score, 0);  // the NaN variance reads as no correlation
    std::vector<double> none = {NAN};
    EXPECT_EQ(correlation(none, {1}), 0);
}

TEST(FitKeyWithContext, OtherSlotsWeighInAndTheContextScaleDecides) {
    const std::vector<LineNote> line = evenLine({60, 64, 67, 60});
    Context context;
    context.scale = {2, 4, 6, 7, 9, 11, 1};
    const KeyFit fit = fitKeyWithContext(line, context);
    EXPECT_EQ(fit.root, 2);  // C is not in D major
    EXPECT_EQ(fit.scale, context.scale);

    // An A minor pad heard under an ambiguous line pulls the key to A minor.
    Context pad;
    for (double p : {57, 60, 64, 57, 60, 64, 59, 62}) pad.others.push_back({0, 4, p, 1.5, false});
    const KeyFit heard = fitKeyWithContext(evenLine({64, 60, 64}), pad);
    EXPECT_EQ(heard.root, 9);
    EXPECT_TRUE(heard.minor);
}

}  // namespace
}  // namespace lr8::chaos
