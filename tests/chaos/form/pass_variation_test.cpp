/*
 * Checks how rendered passes are varied, from the single shaping functions up to
 * applyPassVariation. The first tests feed plain note lists to the metric helpers, grooveVariation
 * and energyVariation, using fixed seeds so that results repeat. The later ones build Passes, a
 * set of patterns with identical notes, and let applyPassVariation change them in place, twisting
 * first and then shaping by the energy curve. A shared concern is the limit of 64 notes, which the
 * fill respects and reports through a flag or a PassFit record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "chaos/form/pass_variation.h"

namespace lr8::chaos {
namespace {

// The last value, 0.7, is the same for all notes, so a test that cares about it builds its notes
// by hand.
std::vector<model::Note> passLine(std::vector<std::array<double, 3>> notes) {  // start, length, pitch
    std::vector<model::Note> out;
    for (const auto& [s, l, p] : notes) out.push_back({s, l, p, 0.7});
    return out;
}

std::vector<double> starts(const std::vector<model::Note>& notes) {
    std::vector<double> out;
    for (const model::Note& n : notes) out.push_back(n.s);
    return out;
}

TEST(PassVariation, MetricLevels) {
    // A lower number is a stronger step: 0 on the first of sixteen, 1 on step 8, 2 on 4 and 12, 3
    // on the other even steps and 4 on the odd ones.
    const int levels[16] = {0, 4, 3, 4, 2, 4, 3, 4, 1, 4, 3, 4, 2, 4, 3, 4};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(metricLevel(k), levels[k]) << k;
        EXPECT_EQ(metricLevel(k + 16), levels[k]);
    }
    // A negative step wraps round to 15; a bare % in C++ would leave it at -1.
    EXPECT_EQ(metricLevel(-1), 4);
    EXPECT_EQ(nextStrongerStep(2), 4);
    EXPECT_EQ(nextStrongerStep(5), 6);
    // Step 8 has level 1, so only the start of the next sixteen is stronger. Step 0, which nothing
    // exceeds, gives 16 as well.
    EXPECT_EQ(nextStrongerStep(8), 16);
    EXPECT_EQ(nextStrongerStep(0), 16);
}

TEST(PassVariation, GroovePushMovesAWeakNoteOnlyWithRoomAndAFollower) {
    struct Case {
        const char* what;
        std::vector<double> onsets;
        std::vector<double> after;
    };
    // Step 2 may move to 1 only if that space is free and another onset comes before the next
    // stronger step, 4. In the first row the note on 3 is that follower; in the third, the onset
    // at 1.5 blocks the way.
    const Case cases[] = {
        {"steps 0, 2, 3: step 2 moves to 1", {0, 2, 3}, {0, 1, 3}},
        {"nothing follows by step 4", {0, 2}, {0, 2}},
        {"something between 1 and 2", {0, 1.5, 2, 3}, {0, 1.5, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<model::Note> notes;
        for (double s : c.onsets) notes.push_back({s, 1, 60, 0.7});
        EXPECT_EQ(starts(grooveVariation(notes, 1, "LEAD", 16, 11)), c.after) << c.what;
    }
    EXPECT_EQ(starts(grooveVariation(passLine({{0, 1, 60}, {2, 1, 62}, {3, 1, 64}}), 1, "PAD", 16, 11)),
              (std::vector<double>{0, 2, 3}));  // a PAD never moves
}

TEST(PassVariation, MovedLengthsAddLeftToRightAsWritten) {
    // l + f - t is (l + f) - t; l + (f - t) differs in the last bits, which
    // reach the pattern's number text and fingerprint.
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> notes;
        double amount;
        double movedTo;
        double workingLength;  // grooveMoves: push l + 1, pull l + e - j
        double finalLength;    // grooveVariation: l + f - t
    };
    // Written in full because the last bits are the subject: for the push, l + 1 gives
    // 3.1990000000000003, while (l + 4) - 3 gives 3.1989999999999998.
    const double l = 2.1990000000000003;
    const Case cases[] = {
        {"push 4 to 3", {{0, 1, 60}, {4, l, 62}, {6, 1, 64}}, 0.75, 3, 3.1990000000000003, 3.1989999999999998},
        {"pull 5 to 6", {{0, 1, 60}, {5, l, 62}}, -0.75, 6, 1.1989999999999998, 1.1989999999999998},
    };
    for (const Case& c : cases) {
        const auto movedLength = [&](const std::vector<model::Note>& notes) {
            const auto moved =
                std::find_if(notes.begin(), notes.end(), [&](const model::Note& n) { return n.s == c.movedTo; });
            // If no note sits at the target, NaN is returned; it equals nothing, so the comparison
            // fails instead of reading past the end.
            return moved == notes.end() ? NAN : moved->l;
        };
        std::vector<model::Note> working = passLine(c.notes);
        // grooveMoves edits the list in place and returns the moves made. Exactly one is required,
        // so that the length read next belongs to the note meant.
        ASSERT_EQ(grooveMoves(working, c.amount > 0, 16, 11).size(), 1u) << c.what;
        // EXPECT_EQ is deliberate: EXPECT_DOUBLE_EQ accepts a difference of four units in the last
        // place and would not tell the two orders of adding apart.
        EXPECT_EQ(movedLength(working), c.workingLength) << c.what;
        EXPECT_EQ(movedLength(grooveVariation(passLine(c.notes), c.amount, "LEAD", 16, 11)), c.finalLength) << c.what;
    }
}

TEST(PassVariation, EnergyLengthsRegisterAndVelocities) {
    const std::vector<model::Note> calm = energyVariation(passLine({{0, 1, 60}, {4, 1, 62}}), -1, "LEAD", 16, 3);
    // The gap is 4, so the target is 0.95 * 4 = 3.8; the length goes from 1 to 3.24, which is 2.24
    // of the 2.8 in between.
    EXPECT_DOUBLE_EQ(calm[0].l, 3.24);  // towards 0.95 of the gap to the next onset

    const auto lowest = [](const std::vector<model::Note>& notes) {
        return std::min_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.p < b.p; })->p;
    };
    EXPECT_EQ(lowest(energyVariation(passLine({{0, 1, 60}, {4, 1, 90}}), 0.8, "LEAD", 16, 3)), 60);  // 102 > 96
    // Here the top note reaches 80 + 12 = 92, within 96, so the whole line goes up an octave and
    // its lowest pitch becomes 72. In the row above, one note too high keeps all of them down.
    EXPECT_EQ(lowest(energyVariation(passLine({{0, 1, 60}, {4, 1, 80}}), 0.8, "LEAD", 16, 3)), 72);

    const std::vector<model::Note> pad = energyVariation(passLine({{0, 4, 60}, {8, 4, 67}}), 1, "PAD", 16, 3);
    ASSERT_EQ(pad.size(), 2u);        // never filled
    EXPECT_DOUBLE_EQ(pad[0].l, 3.2);  // at most 20 % shorter

    std::vector<model::Note> loud;
    // Alternates 1.0 with 0.05, one at the upper bound and one under the lower, so both ends of
    // the clamp are reached.
    for (int k = 0; k < 8; ++k) loud.push_back({k * 2.0, 1, 60.0 + k, k % 2 ? 0.05 : 1.0});
    // NaN is included because a velocity that became NaN would fail both comparisons below; such
    // an energy must still give values within 0.08..1.
    for (double energy : {-1.0, -0.5, 0.5, 1.0, double(NAN)}) {
        for (const model::Note& n : energyVariation(loud, energy, "LEAD", 16, 9)) {
            EXPECT_GE(n.v, 0.08) << energy;
            EXPECT_LE(n.v, 1) << energy;
        }
    }
}

TEST(PassVariation, ThinningKeepsTheFirstOnsetDownbeatsAndHalf) {
    for (double seed = 1; seed < 40; ++seed) {
        std::vector<model::Note> busy;
        for (int k = 0; k < 16; ++k) busy.push_back({double(k), 0.5, 60.0 + (k % 5), 0.8});
        const std::vector<model::Note> thin = energyVariation(busy, -1, "LEAD", 16, seed);
        const std::vector<double> onsets = starts(thin);
        // A set counts distinct onsets, so two notes sharing a start cannot hide that too many
        // starts were removed.
        const std::set<double> left(onsets.begin(), onsets.end());
        EXPECT_GE(left.size(), 8u) << seed;  // max(3, ceil(16 / 2))
        for (double beat : {0.0, 4.0, 8.0, 12.0}) EXPECT_TRUE(left.count(beat)) << seed << " " << beat;
    }
    std::vector<model::Note> four = passLine({{0, 1, 60}, {1, 1, 62}, {2, 1, 64}, {3, 1, 65}});
    // Half of four onsets would be two, so here the floor of three decides.
    EXPECT_GE(energyVariation(four, -1, "LEAD", 16, 5).size(), 3u);
}

// `onsets` starts two steps apart, each holding `stacked` notes two steps long
// (long enough for ENERGY's fill to split them).
std::vector<model::Note> longChords(int onsets, int stacked) {
    std::vector<model::Note> notes;
    for (int o = 0; o < onsets; ++o)
        for (int k = 0; k < stacked; ++k) notes.push_back({o * 2.0, 2, 48.0 + k, 0.7});
    return notes;
}

// The fill splits no onset whose notes would take the line past 64, and says
// when it left one whole that it chose.
TEST(PassVariation, TheFillSplitsNoOnsetPastSixtyFourNotesAndSaysSo) {
    struct Case {
        const char* what;
        std::vector<model::Note> notes;
        double energy;
        std::size_t fewest;
        std::size_t most;
        bool cut;
    };
    // Seven chords of nine make 63 notes, and splitting one chord would add nine more, so the fill
    // leaves them whole and sets the flag. Seven single notes have room, ending between 8 and 14.
    // Negative energy only thins, so the flag stays false; 27 is three whole chords.
    const Case cases[] = {
        {"7 chords of 9 notes: no onset fits", longChords(7, 9), 1, 63, 63, true},
        {"7 single notes: every chosen onset splits", longChords(7, 1), 1, 8, 14, false},
        {"7 chords of 9 notes made sparser, not fuller", longChords(7, 9), -1, 27, 63, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, so the test passes only if the function
        // writes the flag in both cases, including false.
        bool cut = !c.cut;
        const std::size_t size = energyVariation(c.notes, c.energy, "LEAD", 16, 3, &cut).size();
        EXPECT_GE(size, c.fewest);
        EXPECT_LE(size, c.most);
        EXPECT_EQ(cut, c.cut);
    }
}

// All patterns get the same eight notes, two steps apart, so a difference between passes comes
// from the variation and not from the material.
struct Passes {
    model::PatternSet rendered;
    explicit Passes(int count) {
        for (int i = 0; i < count; ++i) {
            model::PatternPtr p = model::makePattern(i);
            p->part.usesNotes = true;
            const double pitches[] = {60, 62, 64, 67, 69, 67, 64, 62};
            for (int k = 0; k < 8; ++k)
                p->part.notes.push_back(std::make_shared<model::Note>(model::Note{k * 2.0, 1, pitches[k], 0.8}));
            rendered.push_back(p);
        }
    }
    std::vector<model::Note> notes(int i) const { return noteListCopy(rendered[i]->part.notes); }
};

model::FormVary twistingBlock(bool walk, std::vector<double> energy) {
    model::FormVary vary;
    vary.set.groups = {true, true, true};
    vary.set.amount = 100;
    vary.seed = 321;
    vary.walk = walk;
    vary.energy = std::move(energy);
    return vary;
}

// The sizes are compared first because this form of std::equal reads as many elements from b as a
// holds.
bool sameValues(const std::vector<model::Note>& a, const std::vector<model::Note>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
               return x.s == y.s && x.l == y.l && x.p == y.p && x.v == y.v;
           });
}

TEST(PassVariation, TheWalkGoesOnFromTheTwistedNotesNotTheShapedOnes) {
    // Returns an empty context for any pass, so the twist depends on the notes, the settings and
    // the seed alone.
    const ContextFunction deaf = [](int, const model::Pattern&) { return Context{}; };
    Passes plain(3);
    Passes shaped(3);
    applyPassVariation(plain.rendered, 0, 3, twistingBlock(true, {}), {}, deaf);
    // The curve has one value per pass: 0 leaves the first as it is, -1 calms the second and the
    // third has none. If the walk continued from the calmed notes, the third pass would differ
    // from the plain run.
    applyPassVariation(shaped.rendered, 0, 3, twistingBlock(true, {0, -1}), {}, deaf);
    EXPECT_TRUE(sameValues(plain.notes(0), shaped.notes(0)));
    EXPECT_FALSE(sameValues(plain.notes(1), shaped.notes(1)));  // the curve shapes pass 2
    EXPECT_TRUE(sameValues(plain.notes(2), shaped.notes(2)));   // pass 3 walks on from pass 2's twist

    Passes again(3);
    applyPassVariation(again.rendered, 0, 3, twistingBlock(true, {0, -1}), {}, deaf);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameValues(again.notes(i), shaped.notes(i)));  // repeatable

    Passes own(3);
    applyPassVariation(own.rendered, 0, 3, twistingBlock(false, {}), {}, deaf);
    EXPECT_FALSE(sameValues(own.notes(2), plain.notes(2)));  // without the walk each pass twists its own notes
}

// What a varied pass left undone to keep to 64 notes goes into its own record.
TEST(PassVariation, APassRecordSaysItsFillWasCut) {
    const ContextFunction deaf = [](int, const model::Pattern&) { return Context{}; };
    Passes passes(3);
    // The first and third pass get the same 63-note chords, so only the missing energy value can
    // explain why the third reports no cut.
    for (int i : {0, 2}) {
        passes.rendered[static_cast<std::size_t>(i)]->part.notes.clear();
        for (const model::Note& n : longChords(7, 9))
            passes.rendered[static_cast<std::size_t>(i)]->part.notes.push_back(std::make_shared<model::Note>(n));
    }
    model::FormVary vary;  // no family: the curve alone
    vary.energy = {1, 1};  // the third pass has no value: no fill
    std::array<PassFit, 16> fits{};
    applyPassVariation(passes.rendered, 0, 3, vary, {}, deaf, fits);
    EXPECT_TRUE(fits[0].fillCut);
    EXPECT_FALSE(fits[1].fillCut) << "eight onsets in sixteen steps: too many to fill";
    EXPECT_FALSE(fits[2].fillCut);
    EXPECT_EQ(passes.rendered[0]->part.notes.size(), 63u);
    for (const PassFit& fit : fits) EXPECT_FALSE(fit.twistSkipped);
}

}  // namespace
}  // namespace lr8::chaos
