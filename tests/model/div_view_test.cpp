/*
 * Checks the path from a pattern's stored notes to the notes that sound at a step. applyDiv
 * spreads a note over the gap that follows it and reports, index for index, where each result came
 * from; divView keeps that result in a cache on the pattern. densityKeepSet then thins the view,
 * and notePassesProb gates single notes by hash and count. The stages share pointers to the same
 * Note objects, so many checks compare addresses and not values.
 */
#include "model/div_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/hash4.h"

namespace lr8::model {
namespace {

// The arguments run start, pitch, length, velocity, but Note's own order is s, l, p, v, so p and l
// change places in the initializer.
NotePtr viewNote(double s, double p = 60, double l = 1, double v = 1) {
    return std::make_shared<Note>(Note{s, l, p, v, 0, false, false});
}

Pattern dividedPattern(SharedNotes notes, double div, double start = 1, double length = 16) {
    Pattern pattern = *makePattern(0);
    pattern.start = start;
    pattern.length = length;
    pattern.part.usesNotes = true;
    pattern.part.notes = std::move(notes);
    pattern.xf().div = div;
    return pattern;
}

struct Placed {
    double s;
    double l;
};

std::vector<Placed> placed(const SharedNotes& notes) {
    std::vector<Placed> out;
    for (const NotePtr& n : notes) out.push_back({n->s, n->l});
    return out;
}

bool operator==(const Placed& a, const Placed& b) { return a.s == b.s && a.l == b.l; }
std::ostream& operator<<(std::ostream& os, const Placed& p) { return os << "{" << p.s << ", " << p.l << "}"; }

TEST(DivViewTest, Hash4ValuesAndUint32Inputs) {
    // The decimal values read back as exactly these doubles.
    EXPECT_EQ(hash4(0, 0, 0, 0), 0x88BED1ECu / 4294967296.0);
    EXPECT_EQ(hash4(0, 0, 0, 0), 0.534161682240665);
    EXPECT_EQ(hash4(1, 0, 60, 7), 0xDAB29386u / 4294967296.0);
    EXPECT_EQ(hash4(1, 0, 60, 7), 0.8542873575352132);
    // Inputs are cut toward zero to whole numbers, so -0.5 hashes as 0; rounding down would give
    // -1 instead.
    EXPECT_EQ(hash4(-0.5, 0, 0, 0), hash4(0, 0, 0, 0));
    EXPECT_EQ(hash4(0, 0, 4294967296, 0), hash4(0, 0, 0, 0));
    EXPECT_EQ(hash4(0, std::nan(""), 0, 0), hash4(0, 0, 0, 0));
    EXPECT_NE(hash4(0, 0, 0, 1), hash4(0, 0, 0, 0));
}

TEST(DivViewTest, DivisionExamples) {
    const struct Case {
        const char* name;
        std::vector<double> starts;
        double noteLength;
        double div;
        double start;
        double length;
        std::vector<Placed> expected;
    } cases[] = {
        {"one note over the whole window", {0}, 4, 2, 1, 16, {{0, 2}, {8, 2}}},
        {"short gap stays, long gap divides", {0, 2}, 1, 4, 1, 16, {{0, 1}, {2, 1}, {6, 1}, {9, 1}, {13, 1}}},
        {"outside notes come first", {0, 4}, 1, 2, 5, 4, {{0, 1}, {4, 1}, {6, 1}}},
        {"lengths are capped by the gap", {0}, 16, 3, 1, 16, {{0, 5}, {5, 6}, {11, 5}}},
        {"window wrapping past step 16", {14}, 1, 2, 15, 4, {{14, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedNotes notes;
        for (double s : c.starts) notes.push_back(viewNote(s, 60, c.noteLength));
        std::vector<Note*> sources;
        const SharedNotes derived = applyDiv(notes, c.start, c.length, c.div, &sources);
        EXPECT_EQ(placed(derived), c.expected);
        ASSERT_EQ(sources.size(), derived.size());
    }
}

TEST(DivViewTest, KeptNotesAreTheSourceObjectsAndDividedOnesPointBack) {
    const SharedNotes notes = {viewNote(0), viewNote(2)};
    notes[1]->r = 3;
    notes[1]->_fresh = true;
    std::vector<Note*> sources;
    const SharedNotes derived = applyDiv(notes, 1, 16, 4, &sources);
    ASSERT_EQ(derived.size(), 5u);
    EXPECT_EQ(derived[0], notes[0]);
    EXPECT_EQ(sources[0], notes[0].get());
    // Even the copy that falls on the source's own step is a new object. It takes over r but not
    // the fresh flag.
    for (std::size_t i = 1; i < derived.size(); ++i) {
        EXPECT_NE(derived[i], notes[1]);
        EXPECT_EQ(sources[i], notes[1].get());
        EXPECT_EQ(derived[i]->r, 3);
        EXPECT_FALSE(derived[i]->_fresh);
    }
}

// An undivided pattern returns its own list by reference, so addresses are compared and an equal
// copy would fail. Division velocities alone do not cause a view to be built.
TEST(DivViewTest, UndividedPatternsPlayTheirOwnNotes) {
    Pattern noXf = *makePattern(0);
    noXf.part.notes = {viewNote(0)};
    EXPECT_EQ(&noXf.divView(), &noXf.part.notes);

    Pattern divOne = dividedPattern({viewNote(0)}, 1);
    divOne.xf().divVel = {{0, 0.5}};
    EXPECT_EQ(&divOne.divView(), &divOne.part.notes);
    EXPECT_FALSE(divOne.divViewCache);
}

TEST(DivViewTest, RecordedNotesAreNeverDividedAndComeLast) {
    const NotePtr recorded = viewNote(0, 40);
    recorded->rec = true;
    // The recorded note at 0 takes no part in the gaps. The note at 4 has all 16 steps to itself,
    // so its copy falls on 4 + 8 = 12; had the recorded note counted, the gap would be 12 and the
    // copy would fall on 10.
    Pattern pattern = dividedPattern({recorded, viewNote(4, 60)}, 2);
    pattern.xf().divVel = {{0, 0.1}};
    const SharedNotes& view = pattern.divView();
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(placed(view), (std::vector<Placed>{{4, 1}, {12, 1}, {0, 1}}));
    EXPECT_EQ(view.back(), recorded);
    EXPECT_EQ(view.back()->v, 1);
    EXPECT_EQ(pattern.divViewCache->sources.back(), recorded.get());
}

TEST(DivViewTest, DivisionVelocitiesReplaceOnlyDerivedNotes) {
    Pattern pattern = dividedPattern({viewNote(0, 60, 1, 0.9)}, 2);
    pattern.xf().divVel = {{8, 0.5}, {0, 0.9}};
    const SharedNotes& view = pattern.divView();
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[0]->v, 0.9);
    EXPECT_EQ(view[1]->s, 8);
    EXPECT_EQ(view[1]->v, 0.5);
    EXPECT_EQ(pattern.part.notes[0]->v, 0.9);
    EXPECT_EQ(pattern.divViewCache->sources[1], pattern.part.notes[0].get());
}

TEST(DivViewTest, CacheIsRebuiltExactlyWhenTheKeyChanges) {
    Pattern pattern = dividedPattern({viewNote(0), viewNote(4)}, 2);
    pattern.divView();
    // Holding the old view keeps its memory in use, so a rebuilt view cannot land on the same
    // address and pass for the old one.
    const std::shared_ptr<DivView> first = pattern.divViewCache;
    ASSERT_TRUE(first);

    const Pattern copy = pattern;  // shares the cache
    copy.divView();
    EXPECT_EQ(copy.divViewCache, first);
    EXPECT_EQ(pattern.divViewCache, first);
    // A clone has new Note objects, and a view taken over from the original would point to the
    // wrong ones. The same holds for assignKeepingDrums, which copies the notes.
    EXPECT_FALSE(clonePattern(pattern)->divViewCache);
    Pattern assigned = *makePattern(1);
    assigned.assignKeepingDrums(pattern);
    EXPECT_FALSE(assigned.divViewCache);

    pattern.part.notes[0]->_fresh = true;
    pattern.divView();
    EXPECT_EQ(pattern.divViewCache, first) << "the fresh flag is not part of the key";

    // The changes add up, as the pattern is not reset between them, so each must differ from what
    // the earlier ones left. Replacing a note by an equal copy counts too, because the view names
    // its sources by address.
    const struct {
        const char* name;
        std::function<void(Pattern&)> change;
    } changes[] = {
        {"recorded flag", [](Pattern& p) { p.part.notes[0]->rec = true; }},
        {"start of a note", [](Pattern& p) { p.part.notes[1]->s = 5; }},
        {"velocity of a note", [](Pattern& p) { p.part.notes[1]->v = 0.5; }},
        {"division count of a note", [](Pattern& p) { p.part.notes[1]->r = 2; }},
        {"note object", [](Pattern& p) { p.part.notes[1] = std::make_shared<Note>(*p.part.notes[1]); }},
        {"note order", [](Pattern& p) { std::swap(p.part.notes[0], p.part.notes[1]); }},
        {"division", [](Pattern& p) { p.xf().div = 3; }},
        {"window", [](Pattern& p) { p.length = 8; }},
        {"division velocities", [](Pattern& p) { p.xf().divVel[2] = 0.5; }},
    };
    for (const auto& c : changes) {
        const std::shared_ptr<DivView> before = pattern.divViewCache;
        c.change(pattern);
        pattern.divView();
        EXPECT_NE(pattern.divViewCache, before) << c.name;
        const std::shared_ptr<DivView> rebuilt = pattern.divViewCache;
        pattern.divView();
        EXPECT_EQ(pattern.divViewCache, rebuilt) << c.name;
    }
}

// NaN is unequal to itself, so a plain comparison of the keys would see a change on each call and
// rebuild. The list held here and the pointers from densityKeepSet would then belong to different
// views.
TEST(DivViewTest, NaNKeyValuesKeepTheViewSoHeldListsStayValid) {
    Pattern pattern = dividedPattern({viewNote(std::nan("")), viewNote(4)}, 2);
    pattern.xf().divVel = {{4, std::nan("")}};
    pattern.xf().density = 50;
    const SharedNotes& view = pattern.divView();
    const std::shared_ptr<DivView> built = pattern.divViewCache;
    const auto kept = densityKeepSet(pattern);  // asks for the view again
    EXPECT_EQ(pattern.divViewCache, built);
    ASSERT_EQ(view.size(), 3u);  // the unplaceable note is kept, outside the window
    EXPECT_EQ(view[0], pattern.part.notes[0]);
    // The density choice names notes of the list the caller already holds.
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2u);
    for (const Note* chosen : *kept) {
        EXPECT_TRUE(std::any_of(view.begin(), view.end(), [&](const NotePtr& n) { return n.get() == chosen; }));
    }
}

TEST(DivViewTest, DensityKeepsTheBestScoredNotes) {
    Pattern pattern = dividedPattern({viewNote(1, 62), viewNote(0, 60)}, 0);
    // At density 100 there is no set at all, which means no thinning; an empty set means that
    // nothing plays.
    EXPECT_FALSE(densityKeepSet(pattern));

    pattern.xf().density = 50;
    auto kept = densityKeepSet(pattern);
    ASSERT_TRUE(kept);
    // One of two is kept, and it is the note on step 0 although it comes second in the list.
    EXPECT_EQ(*kept, (std::set<const Note*>{pattern.part.notes[1].get()}));

    pattern.part.notes.push_back(viewNote(5, 64));
    kept = densityKeepSet(pattern);
    EXPECT_EQ(kept->size(), 2u);  // 1.5 rounds up
    EXPECT_TRUE(kept->count(pattern.part.notes[1].get()));

    pattern.xf().density = 0;
    EXPECT_TRUE(densityKeepSet(pattern)->empty());
    pattern.xf().density = std::nan("");
    EXPECT_TRUE(densityKeepSet(pattern)->empty());
    pattern.xf().density = -30;
    EXPECT_TRUE(densityKeepSet(pattern)->empty());
}

TEST(DivViewTest, DensityChoosesAmongDerivedNotes) {
    Pattern pattern = dividedPattern({viewNote(2, 60)}, 2);  // plays at 2 and 10
    pattern.xf().density = 50;
    const auto kept = densityKeepSet(pattern);
    ASSERT_EQ(kept->size(), 1u);
    const SharedNotes& view = pattern.divView();
    EXPECT_TRUE(kept->count(view[0].get()) || kept->count(view[1].get()));
}

TEST(DivViewTest, ProbabilityGateCountsEachQuestion) {
    Pattern pattern = dividedPattern({viewNote(0, 60), viewNote(3, 67)}, 0);
    PlayCounts counts;
    EXPECT_TRUE(notePassesProb(counts, pattern, pattern.part.notes[0]));
    EXPECT_FALSE(counts) << "prob 100 counts nothing";

    pattern.xf().prob = 0;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(notePassesProb(counts, pattern, pattern.part.notes[0]));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->at(pattern.part.notes[0]), 20);

    pattern.xf().prob = 50;
    pattern.xf().seed = 3;
    PlayCounts first;
    PlayCounts second;
    int passed = 0;
    for (int i = 0; i < 40; ++i) {
        // The two notes take turns, so i / 2 is how often this one was asked before. At i = 7 the
        // second note is asked for the fourth time and hashes with 1000 + 3 = 1003.
        const NotePtr& n = pattern.part.notes[i % 2];
        const bool answer = notePassesProb(first, pattern, n);
        EXPECT_EQ(answer, 50 > 100 * hash4(3, n->s, n->p, 1000 + i / 2));
        EXPECT_EQ(notePassesProb(second, pattern, n), answer);
        passed += answer;
    }
    EXPECT_GT(passed, 5);
    EXPECT_LT(passed, 35);

    // A note made anew starts counting again at 1000.
    const NotePtr fresh = std::make_shared<Note>(*pattern.part.notes[0]);
    EXPECT_EQ(notePassesProb(first, pattern, fresh), 50 > 100 * hash4(3, 0, 60, 1000));
}

}  // namespace
}  // namespace lr8::model
