/*
 * Checks how FORM turns a list of segments and the ORIGINAL patterns into CAPTURED. A segment
 * holds from its position up to the next one, and each accepted write renders again but leaves
 * positions the user has worked on. The states compare CAPTURED with the present render: 0 is as
 * written, 1 means the render has moved on, 2 is the user's work. The render is cached under a
 * digest of its inputs, so that digest has to move with whatever the render reads and stay put for
 * the rest.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <random>

#include "chaos/form/form_render.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// For playback a src of 0 means the segment's own position; a source that equals at is reduced to
// it.
model::FormSegment segment(int at, const std::string& kind, int src = 0) {
    model::FormSegment s;
    s.at = at;
    s.kind = kind;
    s.src = src;
    return s;
}

// The fixed seed makes the variation repeatable, so two renders differ only when an input does.
// Listening stays at its default here, and tests that need it off clear it themselves.
model::FormVary listeningVariation() {
    model::FormVary vary;
    vary.set.groups = {true, true, true};
    vary.set.amount = 80;
    vary.seed = 42;
    vary.energy = {0.5, -0.5, 1};
    vary.groove = {0.5, 0, -1};
    return vary;
}

// Writes eight different pitches within an octave: 48 gives 48, 53, 58, 51, 56, 49, 54, 59. The
// first note carries the pitch passed in, by which a test can tell the source pattern. Notes are
// appended to whatever is there.
void melody(model::Pattern& p, double first) {
    p.part.usesNotes = true;
    const double steps[] = {0, 2, 3, 6, 8, 11, 12, 14};
    for (int k = 0; k < 8; ++k) {
        p.part.notes.push_back(std::make_shared<model::Note>(model::Note{steps[k], 1, first + (k * 5) % 12, 0.8}));
    }
}

struct Form : HeadlessLyrane {
    Form() {
        for (int i = 0; i < 16; ++i) melody(*app->slots[0].original[i], 48 + i);
    }
    // Needs the slot's sets to exist, so a test has to call chooseSet or setFormSegment first.
    SlotSets& sets() { return *app->slots[0].sets; }
};

TEST(Form, PlainAtTheStartNormalisesAwayButCreatesTheSets) {
    Form f;
    // A plain segment at 1 is what an empty FORM plays anyway, so it is dropped, the call answers
    // false and no snapshot is taken. The kind "loop" and the removal of a segment that is not
    // there also answer false.
    EXPECT_FALSE(f.app->setFormSegment(segment(1, "plain")));
    ASSERT_TRUE(f.app->slots[0].sets);
    EXPECT_TRUE(f.sets().snapshots.empty());
    EXPECT_FALSE(f.app->setFormSegment(segment(1, "loop")));
    EXPECT_FALSE(f.app->removeFormSegment(1));
}

TEST(Form, PlaybackUnrollsItsSourceOverItsRange) {
    Form f;
    EXPECT_TRUE(f.app->setFormSegment(segment(5, "playback", 5)));
    EXPECT_TRUE(f.app->setFormSegment(segment(9, "plain")));
    ASSERT_EQ(f.app->formSegments().size(), 2u);
    EXPECT_EQ(f.app->formSegments()[0].src, 0);  // its own position
    EXPECT_EQ(f.sets().snapshots.size(), 2u);
    for (int i = 0; i < 16; ++i) {
        // Positions 5 to 8 (indices 4 to 7) all play P5, whose first note is 52; from the plain
        // segment at 9 on, each position plays its own ORIGINAL again.
        const int source = i >= 4 && i < 8 ? 4 : i;
        EXPECT_EQ(f.sets().captured[i]->part.notes[0]->p, 48 + source) << i;
    }
    // Each accepted write took one snapshot, so this undo removes only the segment at 9 and leaves
    // one more step to take back.
    EXPECT_TRUE(f.app->undoSetsChange());
    EXPECT_EQ(f.app->formSegments().size(), 1u);
    EXPECT_TRUE(f.app->canUndoSetsChange());
}

TEST(Form, UserWorkSurvivesAReRender) {
    Form f;
    f.app->chooseSet("cap");
    ASSERT_EQ(f.app->formStates()[2], 0);
    // The user twists P3 by hand: the twist state holds an undo step.
    model::Pattern& p3 = *f.sets().captured[2];
    p3.part.notes[0]->p += 1;
    f.app->twistStateOf(p3).undo.push_back({});
    // P4 was emptied after FORM wrote it.
    f.sets().captured[3]->part.notes.clear();
    // An empty pattern with this flag off counts as free, so the next render may write it, unlike
    // P3 with its undo step.
    f.sets().captured[3]->lr8Filled = false;

    model::FormSegment varied = segment(1, "plain");
    varied.vary = listeningVariation();
    EXPECT_TRUE(f.app->setFormSegment(varied));
    EXPECT_EQ(f.sets().captured[2]->part.notes[0]->p, p3.part.notes[0]->p);
    // Identity, not equal content: the re-render must leave the user's pattern object itself in
    // place, so that references to it such as p3 stay valid.
    EXPECT_EQ(f.sets().captured[2].get(), &p3);
    EXPECT_EQ(f.app->formStates()[2], 2);
    EXPECT_FALSE(f.sets().captured[3]->part.notes.empty());  // written again
    EXPECT_EQ(f.app->formStates()[3], 0);
}

// Without a KEY a varied range guesses its scale weighing in what the other
// slots play, listening or not.
TEST(Form, OtherSlotsEnterTheRenderInputsOnlyWhenARangeVaries) {
    Form f;
    EXPECT_TRUE(f.app->setFormSegment(segment(3, "playback")));
    // formStates brings the cached digest up to date, so it has to run after each change;
    // otherwise the old value would be compared with itself.
    f.app->formStates();
    const std::optional<std::uint64_t> plainInputs = f.app->formCache[0].inputs;
    melody(*f.app->slots[1].original[0], 40);
    f.app->formStates();
    EXPECT_EQ(f.app->formCache[0].inputs, plainInputs);

    model::FormSegment varied = segment(3, "playback");
    varied.vary = listeningVariation();
    varied.vary->set.listen = false;
    EXPECT_TRUE(f.app->setFormSegment(varied));
    f.app->formStates();
    const std::optional<std::uint64_t> varying = f.app->formCache[0].inputs;
    melody(*f.app->slots[1].original[1], 41);
    f.app->formStates();
    EXPECT_NE(f.app->formCache[0].inputs, varying);
}

// A varied range twists in the KEY and by the slot's role: after either
// changes, the states compare CAPTURED with what FORM renders now, never with
// a render of the old inputs.
TEST(Form, StatesFollowTheKeyAndTheRoleOfAVariedRange) {
    struct Case {
        const char* change;
        std::function<void(Lyrane&)> apply;
    };
    const Case cases[] = {
        {"KEY", [](Lyrane& app) { app.setKey(2, 1); }},
        {"role", [](Lyrane& app) { app.slots[0].role = "PAD"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Form f;
        f.app->setKey(0, 0);
        model::FormSegment varied = segment(1, "plain");
        varied.vary = listeningVariation();
        varied.vary->set.listen = false;
        ASSERT_TRUE(f.app->setFormSegment(varied));
        for (int state : f.app->formStates()) ASSERT_EQ(state, 0);
        c.apply(*f.app);
        const std::array<int, 16> states = f.app->formStates();
        // Rendered directly, past the cache, so that it cannot be stale. renderSig holds the
        // fingerprints from when CAPTURED was written: where the fresh one still equals it the
        // state must be 0, elsewhere 1.
        const Lyrane::FormRender fresh =
            Lyrane::renderForm(f.app->formRenderInputs(f.app->slots[0], f.app->formSegments()));
        int moved = 0;
        for (int i = 0; i < 16; ++i) {
            const bool same = fresh.fingerprints[i] == f.sets().renderSig[i];
            EXPECT_EQ(states[i], same ? 0 : 1) << "P" << i + 1;
            moved += same ? 0 : 1;
        }
        EXPECT_GT(moved, 0) << "the change moves the render";
    }
}

// A render cache over a varied listening range and a playback range, its
// inputs changed behind its back (no write road that renders again).
struct CachedForm : Form {
    // Positions 1 to 8 are varied and 9 to 16 play P3, so inputs of both kinds of range count, and
    // the second slot has notes to listen to. formStates comes last so that the cache holds the
    // digest of the finished model.
    CachedForm() {
        app->setKey(0, 1);
        for (int i = 0; i < 16; ++i) melody(*app->slots[1].original[i], 36 + i);
        model::FormSegment varied = segment(1, "plain");
        varied.vary = listeningVariation();
        EXPECT_TRUE(app->setFormSegment(varied));
        EXPECT_TRUE(app->setFormSegment(segment(9, "playback", 3)));
        app->formStates();
    }
    std::uint64_t digest() const { return app->formInputsDigest(app->slots[0], app->formSegments()); }
    model::Pattern& p1() { return *app->slots[0].original[0]; }
    model::Note& firstNote() { return *p1().part.notes[0]; }
};

// Each input the render reads: the digest moves, and the fingerprints the
// model answers (what the FORM states compare) are those of a render made now.
TEST(Form, TheRenderCacheFollowsEveryInputTheRenderReads) {
    struct Case {
        const char* change;
        std::function<void(CachedForm&)> apply;
    };
    // Each change must differ from the fixture's value, or the digest would rightly stay. The KEY
    // starts at (0, 1), so (2, 1) moves only the root and (0, 2) only the scale; the playback
    // source goes from 3 to 5.
    const Case cases[] = {
        {"note start", [](CachedForm& f) { f.firstNote().s += 0.5; }},
        {"note length", [](CachedForm& f) { f.firstNote().l = 2; }},
        {"note pitch", [](CachedForm& f) { f.firstNote().p += 1; }},
        {"note velocity", [](CachedForm& f) { f.firstNote().v = 0.3; }},
        {"note repeats", [](CachedForm& f) { f.firstNote().r = 3; }},
        {"note recorded", [](CachedForm& f) { f.firstNote().rec = true; }},
        {"note added", [](CachedForm& f) { f.p1().part.notes.push_back(std::make_shared<model::Note>()); }},
        {"note deleted", [](CachedForm& f) { f.p1().part.notes.pop_back(); }},
        {"loop start", [](CachedForm& f) { f.p1().start = 3; }},
        {"loop length", [](CachedForm& f) { f.p1().length = 8; }},
        {"loop passes", [](CachedForm& f) { f.p1().loop = 1; }},
        {"direction", [](CachedForm& f) { f.p1().direction = 4; }},
        {"step length", [](CachedForm& f) { f.p1().stepLength[0] = 12; }},
        {"transpose", [](CachedForm& f) { f.p1().part.noteOffset = 2; }},
        {"pattern scale", [](CachedForm& f) { f.p1().part.scale = 2; }},
        {"gate", [](CachedForm& f) { f.p1().part.gateLength = 3; }},
        {"step grid", [](CachedForm& f) { f.p1().part.steps[0] = 2; }},
        {"accent", [](CachedForm& f) { f.p1().part.accents[0] = true; }},
        {"step velocity", [](CachedForm& f) { f.p1().part.velocities[0] = 0.5; }},
        {"automation",
         [](CachedForm& f) {
             f.p1().automationLane("cutoff")[0] = {0.5, true};
         }},
        {"density", [](CachedForm& f) { f.p1().xf().density = 50; }},
        {"probability", [](CachedForm& f) { f.p1().xf().prob = 50; }},
        {"seed", [](CachedForm& f) { f.p1().xf().seed = 9; }},
        {"division", [](CachedForm& f) { f.p1().xf().div = 2; }},
        {"twist state", [](CachedForm& f) { f.app->twistStateOf(f.p1()).seed = 5; }},
        {"kick lane",
         [](CachedForm& f) {
             f.p1().drums[0] = {{true}, {1}, true};
         }},
        {"varied segment", [](CachedForm& f) { f.sets().segments[0].vary->seed += 1; }},
        {"playback source", [](CachedForm& f) { f.sets().segments[1].src = 5; }},
        {"playback override", [](CachedForm& f) { f.sets().segments[1].prob = 50; }},
        {"KEY root", [](CachedForm& f) { f.app->setKey(2, 1); }},
        {"KEY scale", [](CachedForm& f) { f.app->setKey(0, 2); }},
        {"role", [](CachedForm& f) { f.app->slots[0].role = "PAD"; }},
        {"other slot off", [](CachedForm& f) { f.app->slots[1].off = true; }},
        {"other slot role", [](CachedForm& f) { f.app->slots[1].role = "LEAD"; }},
        {"other slot's note", [](CachedForm& f) { f.app->slots[1].original[0]->part.notes[0]->p += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh model for each case, so that a moved digest can come only from this one change.
        CachedForm f;
        const std::optional<std::uint64_t> cached = f.app->formCache[0].inputs;
        ASSERT_EQ(f.digest(), cached) << "an unchanged model digests the same";
        c.apply(f);
        EXPECT_NE(f.digest(), cached);
        const Lyrane::FormRender fresh =
            Lyrane::renderForm(f.app->formRenderInputs(f.app->slots[0], f.app->formSegments()));
        // The fingerprints asked for here go through the cache, which must notice the new digest
        // and render again to match the direct render.
        EXPECT_EQ(f.app->formFingerprints(f.app->slots[0]), fresh.fingerprints);
    }
}

// What the render never reads leaves the digest as it was, so an edit's undo
// step or PLAY's draws do not make the page's pass render FORM again.
TEST(Form, TheRenderDigestLeavesOutWhatTheRenderNeverReads) {
    struct Case {
        const char* change;
        std::function<void(model::Pattern&)> apply;
    };
    const Case cases[] = {
        {"chain", [](model::Pattern& p) { p.next = 5; }},
        {"draws", [](model::Pattern& p) { p.draws = 7; }},
        {"undo step", [](model::Pattern& p) { p.xf().undo.emplace_back(); }},
        {"stored original", [](model::Pattern& p) { p.xf().orig.emplace(); }},
        {"memory place", [](model::Pattern& p) { p.xf().dumps[0].emplace(); }},
        {"edit under way", [](model::Pattern& p) { p.xf().pending.emplace(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        CachedForm f;
        // Calling xf() before the first digest means that what a case then adds inside it is the
        // only difference measured.
        f.p1().xf();
        const std::uint64_t before = f.digest();
        c.apply(f.p1());
        EXPECT_EQ(f.digest(), before);
    }
}

// Seeded random ORIGINAL sets and FORMs: the render repeats, stays within 64
// notes a pattern, and a re-render never replaces a position the user changed.
TEST(Form, RandomFormsRenderRepeatablyAndKeepUserWork) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Each seed starts its own generator, so the data of a failing seed does not depend on the
        // seeds before it. Both bounds of pick are included.
        std::mt19937 rng(seed);
        const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Form f;
        for (int i = 0; i < 16; ++i) {
            model::Pattern& p = *f.app->slots[0].original[i];
            p.part.notes.clear();
            for (int k = pick(0, 40); k > 0; --k) {
                // Starts fall on quarter steps from 0 to 15.75 and lengths run from 0.25 to 2, so
                // notes may overlap or reach past step 16. The braces fix the order of the draws
                // from left to right.
                p.part.notes.push_back(std::make_shared<model::Note>(model::Note{
                    double(pick(0, 63)) / 4, double(pick(1, 8)) / 4, double(pick(36, 84)), 0.7, double(pick(0, 3))}));
            }
            p.direction = pick(0, 6);
            p.start = pick(1, 16);
            p.length = pick(1, 16);
        }
        std::vector<model::FormSegment> form;
        for (int k = pick(1, 4); k > 0; --k) {
            // Positions are drawn independently, so the list may be unsorted or name a position
            // twice, and applyForm has to take it as it comes.
            model::FormSegment s = segment(pick(1, 16), pick(0, 1) ? "playback" : "plain", pick(0, 16));
            if (pick(0, 1)) {
                s.vary = listeningVariation();
                s.vary->walk = pick(0, 1);
                s.vary->seed = pick(1, 9999);
                s.vary->energy = {1, 1, 1, 1, 1, 1, 1, 1};
            }
            form.push_back(s);
        }
        // applyForm is called with the lock held, as setFormSegment does.
        std::unique_lock<ModelLock> held(f.app->lock);
        // The lock stays held to the end of this seed's pass, because the second applyForm below
        // needs it as well.
        f.app->applyForm(f.app->slots[0], form);
        // Renders from the segments the slot stored, which may be a normalised form of the list
        // passed in. Each call is a full render past the cache, so comparing two of them means
        // something.
        const auto render = [&f] {
            return Lyrane::renderForm(f.app->formRenderInputs(f.app->slots[0], f.sets().segments)).passes;
        };
        const model::PatternSet a = render();
        const model::PatternSet b = render();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(chaos::patternFingerprint(*a[i]), chaos::patternFingerprint(*b[i])) << seed << " P" << i + 1;
            EXPECT_LE(a[i]->part.notes.size(), 64u) << seed << " P" << i + 1;
        }
        const int changed = pick(0, 15);
        model::Pattern& work = *f.sets().captured[changed];
        // The added note keeps the pattern from being empty and live marks it as the user's, so a
        // re-render has to leave this position alone.
        work.part.notes.push_back(std::make_shared<model::Note>(model::Note{0, 1, 60}));
        f.app->twistStateOf(work).live = true;
        // One more segment makes the second applyForm render a changed FORM; its range may cover
        // the position the user worked on.
        form.push_back(segment(pick(1, 16), "playback", pick(1, 16)));
        f.app->applyForm(f.app->slots[0], form);
        EXPECT_EQ(f.sets().captured[changed].get(), &work) << seed;
    }
}

}  // namespace
}  // namespace lr8::app
