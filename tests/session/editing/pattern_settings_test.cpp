/*
 * Covers the settings around a pattern: loop range, sequence parameters, key and scale, clock
 * division and tempo, conversion of old step grids, copying between pattern sets and selecting
 * patterns. Most tests call a setter with values in and out of range, then read the field, the
 * stored text or the log of notifications that the hooks record. The empty log matters as much as
 * the values, because a call that changes nothing must not notify. Pattern numbers run from 1 to
 * 16, while the lists behind them are indexed from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/scales.h"
#include "model/scale_snap.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using test::kNaN;

// Looks the pattern up through the current view, so it follows both a change of set and a change
// of editingSeq.
model::Pattern& edited(Lyrane& a) { return *(*a.viewList)[static_cast<std::size_t>(a.editingSeq - 1)]; }

TEST(PatternSettings, LoopRangeIsRoundedClampedAndOrdered) {
    struct Case {
        double a, b, lo, hi;
    };
    // 12.5 rounds up to 13 and the ends are then put in order, giving 3..13; 0 and 40 are held to
    // 1 and 16.
    const Case cases[] = {{12.5, 3, 3, 13}, {0, 40, 1, 16}, {5, 5, 5, 5}, {kNaN, 4, 8, 8}};  // a NaN end changes nothing
    for (const Case& c : cases) {
        HeadlessLyrane h;
        // Starting from 8..8 makes the NaN case visible: both ends must still be 8, including the
        // one given the valid 4.
        h.app->loopLo = h.app->loopHi = 8;
        h.app->setLoopRange(c.a, c.b);
        EXPECT_EQ(h.app->loopLo, c.lo) << c.a << " " << c.b;
        EXPECT_EQ(h.app->loopHi, c.hi) << c.a << " " << c.b;
    }
    HeadlessLyrane h;
    h.hooks.log.clear();
    h.app->setLoopRange(1, 16);  // the current range: nothing
    EXPECT_TRUE(h.hooks.log.empty());
}

TEST(PatternSettings, AdjustSeqParamClampsWithoutRounding) {
    struct Case {
        const char* name;
        double before;
        double delta;
        double after;
    };
    // The sum is clamped, not the delta: length 14 + 5 = 19 becomes 16, start 1 - 3 = -2 becomes
    // 1, next 1 + 20 = 21 becomes 16. Values inside the range keep their fraction, as in 4 - 0.5 =
    // 3.5.
    const Case cases[] = {
        {"length", 14, 5, 16}, {"noteOffset", 0, -30, -12}, {"loop", 0, 0.5, 0.5}, {"start", 1, -3, 1},
        {"gateLength", 6, 100, 48}, {"octaveSpan", 4, -0.5, 3.5}, {"next", 1, 20, 16},
    };
    for (const Case& c : cases) {
        HeadlessLyrane h;
        Lyrane::setSeqParamValue(edited(*h.app), c.name, c.before);
        h.app->adjustSeqParam(c.name, c.delta);
        EXPECT_EQ(Lyrane::seqParamValue(edited(*h.app), c.name), c.after) << c.name;
    }
    HeadlessLyrane h;
    h.hooks.log.clear();
    h.app->adjustSeqParam("direction", 1);  // read only: nothing
    h.app->adjustSeqParam("tempo", 1);
    EXPECT_TRUE(h.hooks.log.empty());
    EXPECT_EQ(edited(*h.app).direction, model::kForward);
    // A length change sends three notifications, and the comparison also fixes their order.
    h.app->adjustSeqParam("length", -1);
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"seqParamChanged", "sequenceChanged", "loopWindowChanged"}));
    EXPECT_TRUE(std::isnan(Lyrane::seqParamValue(edited(*h.app), "tempo")));
}

TEST(PatternSettings, KeyRootWrapsAndUnknownScalesBecomeChromatic) {
    struct Case {
        double root, scale, keyRoot, keyScale;
    };
    // The root is rounded and then wrapped into 0..11: 14.5 becomes 15 and then 3, and -1 becomes
    // 11. Scale 9 is out of range and 5.5 is not whole, so both give 0.
    const Case cases[] = {{-1, 1, 11, 1}, {14.5, 9, 3, 0}, {2, 5.5, 2, 0}, {12, 6, 0, 6}};
    for (const Case& c : cases) {
        HeadlessLyrane h;
        h.app->setKey(c.root, c.scale);
        EXPECT_EQ(h.app->keyRoot, c.keyRoot) << c.root;
        EXPECT_EQ(h.app->keyScale, c.keyScale) << c.scale;
        EXPECT_TRUE(h.stored(Lyrane::kSessionName));  // the KEY is saved with the session
    }
}

TEST(PatternSettings, SnapToScaleGoesDownOnTies) {
    struct Case {
        double p, scale, snapped;
    };
    // 61 lies midway between 60 and 62 in scale 1 and goes down to 60. Octaves wrap below zero
    // too: -1 is in the scale and stays, while -2 goes down to -3. A fractional pitch such as 60.5
    // is left alone, as is anything under scale 0 or a scale number that is not whole.
    const Case cases[] = {
        {61, 1, 60}, {66, 1, 65}, {60.5, 1, 60.5}, {60, 1, 60}, {61, 0, 61}, {61, 1.5, 61},
        {-1, 1, -1}, {-2, 1, -3}, {63, 5, 62}, {kNaN, 1, kNaN},
    };
    for (const Case& c : cases) {
        const double got = model::snapToScale(c.p, c.scale);
        // NaN is not equal to itself, so this case needs its own check.
        if (std::isnan(c.snapped)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, c.snapped) << c.p << " in scale " << c.scale;
        }
    }
}

TEST(PatternSettings, KeyPitchClassesAreInTheStoredPitchesOfThePattern) {
    HeadlessLyrane h;
    h.app->setKey(2, 5);
    model::Pattern& p = edited(*h.app);
    p.part.noteOffset = 3;
    // Root 2 with scale 5 sounds as 2, 4, 6, 9, 11. Stored pitches lack the offset of 3 that
    // playing adds, so 3 is taken off each: 2 - 3 wraps to 11, and the rest become 1, 3, 6, 8.
    EXPECT_EQ(h.app->keyPitchClasses(p), (std::vector<double>{11, 1, 3, 6, 8}));
    h.app->setKey(2, 0);
    EXPECT_TRUE(h.app->keyPitchClasses(p).empty());
    EXPECT_FALSE(h.app->hasKeyScale());
}

TEST(PatternSettings, ClockDivisionTakesOnlyTheSixValues) {
    HeadlessLyrane h;
    h.app->setClockDiv(8);
    EXPECT_EQ(h.app->clockDiv, 8);
    EXPECT_EQ(h.stored("seqClockDiv"), "8");
    // A refused value must leave both the field and the stored text at 8, so the two cannot drift
    // apart.
    for (double bad : {5.0, 0.0, kNaN, 6.5}) h.app->setClockDiv(bad);
    EXPECT_EQ(h.app->clockDiv, 8);
    EXPECT_EQ(h.stored("seqClockDiv"), "8");
    h.app->setTempo(300);
    EXPECT_EQ(h.app->bpm, 220);
    EXPECT_EQ(h.hooks.log.back(), "paramChanged knobTempo");
}

TEST(PatternSettings, StepGridBecomesNotesWithTiesAtConstruction) {
    // Storage, queue and io are declared before the session that is given their addresses, so they
    // are destroyed after it.
    model::KeyValueStorage storage("");
    TimerQueue queue;
    test::RecordingEngineIo io;
    // A pattern's grid is what an old session left: 0, tie, tie, rest, random.
    auto grid = model::makeDefaultPatterns();
    // The value at step 0 and its two ties become one note of length 3. The random step makes no
    // note, and step 6 makes a second one with its own velocity, hence two notes in all.
    grid[0]->part.steps[0] = 0;
    grid[0]->part.steps[1] = model::kStepTie;
    grid[0]->part.steps[2] = model::kStepTie;
    grid[0]->part.steps[4] = model::kStepRandom;
    grid[0]->part.steps[6] = 2;
    grid[0]->part.velocities[6] = 0.5;
    grid[0]->part.noteOffset = 5;
    Lyrane a(&io, &queue, &storage);
    a.slots[1].original = grid;
    a.convertStepGridToNotes();
    const model::Pattern& p = *a.slots[1].original[0];
    ASSERT_EQ(p.part.notes.size(), 2u);
    EXPECT_TRUE(p.part.usesNotes);
    EXPECT_EQ(p.part.notes[0]->s, 0);
    EXPECT_EQ(p.part.notes[0]->l, 3);
    EXPECT_EQ(p.part.notes[1]->s, 6);
    EXPECT_EQ(p.part.notes[1]->l, 1);
    EXPECT_EQ(p.part.notes[1]->v, 0.5);
    // The stored pitch leaves the note offset out: it is added when played.
    EXPECT_EQ(p.part.notes[0]->p, model::degreeToPitch(0, p.part) - 5);
    // The grid is emptied once the notes exist, so the same material is not held in two forms.
    for (double step : p.part.steps) EXPECT_EQ(step, model::kStepRest);
}

TEST(PatternSettings, CopiedPatternPlaysForwardWithFullProbability) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    model::Pattern& source = *a.slots[0].original[1];
    auto note = std::make_shared<model::Note>();
    note->p = 64;
    source.part.notes.push_back(note);
    source.part.usesNotes = true;
    source.direction = model::kPingPong;
    source.length = 5;
    source.next = 9;
    source.xf().prob = 40;
    source.xf().density = 70;
    // Length, density and automation travel with the copy, while direction, probability and the
    // chain number must not.
    source.automationLane("knobModWheel")[3] = {0.5, true};

    a.copyPattern("orig", 2, "orig", 5);
    const model::Pattern& copy = *a.slots[0].original[4];
    EXPECT_EQ(copy.part.notes, source.part.notes);  // the same note objects
    EXPECT_EQ(copy.direction, model::kForward);
    EXPECT_EQ(copy.length, 5);
    EXPECT_EQ(copy.next, 5);  // every pattern keeps its own chain
    ASSERT_TRUE(copy.xfBlock);
    EXPECT_EQ(copy.xfBlock->prob, 100);
    EXPECT_EQ(copy.xfBlock->density, 70);
    ASSERT_NE(a.slots[0].original[4]->findAutomationLane("knobModWheel"), nullptr);
    EXPECT_EQ(a.undoSerial, 1);  // one undo step on the target

    // Nothing for numbers outside 1..16, the same place, or an empty source.
    const double serial = a.undoSerial;
    a.copyPattern("orig", 0, "orig", 5);
    a.copyPattern("orig", 2, "orig", 17);
    a.copyPattern("orig", 2, "orig", 2);
    a.copyPattern("orig", 7, "orig", 3);
    EXPECT_EQ(a.undoSerial, serial);

    a.editingSeq = 2;
    // Pattern 2 is the source and keeps its chain to 9. The others keep pointing at themselves and
    // stay forward, although the source plays ping-pong.
    a.copySettingsToAllPatterns();
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(a.slots[0].original[static_cast<std::size_t>(n - 1)]->next, n == 2 ? 9 : n);
        if (n != 2) {
            EXPECT_EQ(a.slots[0].original[static_cast<std::size_t>(n - 1)]->direction, model::kForward);
        }
    }
}

TEST(PatternSettings, CopiesBetweenSetsMakeTheSetsAndIntoBuildArePlainCopies) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.addNote(0, 2, model::Note{1, 2, 64, 0.5});
    a.slots[0].original[1]->xf().density = 60;

    a.copyPattern("orig", 2, "cap", 5);  // a slot without sets gets them and plays CAPTURED
    ASSERT_TRUE(a.slots[0].sets);
    EXPECT_EQ(a.slots[0].sets->src, "cap");
    const model::Pattern& captured = *a.slots[0].sets->captured[4];
    ASSERT_EQ(captured.part.notes.size(), 1u);
    EXPECT_EQ(captured.part.notes[0]->p, 64);

    a.copyPattern("cap", 5, "build", 7);
    const model::Pattern& built = *a.slots[0].sets->build[6];
    ASSERT_EQ(built.part.notes.size(), 1u);
    EXPECT_NE(built.part.notes[0], captured.part.notes[0]);  // notes of its own
    EXPECT_TRUE(built.lr8Filled);
    EXPECT_EQ(built.next, 7);

    // BUILD can also be a source, both towards ORIGINAL and within itself.
    a.copyPattern("build", 7, "orig", 9);
    EXPECT_EQ(a.slots[0].original[8]->part.notes.size(), 1u);
    a.copyPattern("build", 7, "build", 8);
    EXPECT_EQ(a.slots[0].sets->build[7]->part.notes.size(), 1u);

    // An empty source copies nothing.
    a.copyPattern("cap", 1, "build", 2);
    EXPECT_FALSE(isPatternUsed(a.slots[0].sets->build[1].get()));
}

TEST(PatternSettings, SelectingAPatternMovesTheSelectionAndThePlayer) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // The ends may come in either order: 9 and 3 select 3 to 9.
    a.setPatternSelection(9, 3);
    EXPECT_EQ(a.selectedPatternNumbers(), (std::vector<double>{3, 4, 5, 6, 7, 8, 9}));
    a.selectPattern(12, false);
    EXPECT_EQ(a.editingSeq, 12);
    EXPECT_EQ(a.selLo, 12);
    EXPECT_EQ(a.selHi, 12);
    EXPECT_FALSE(a.play);  // nothing started
    a.startPlayback();
    a.selectPattern(4, true);  // running and cued: at the end of the pass
    // A cued choice only waits in the cursor; pattern 12 goes on playing until the pass ends.
    EXPECT_EQ(a.play->cursor.cue, 4);
    EXPECT_EQ(a.play->cursor.pattern, 12);
    a.selectPattern(6, false);  // at once
    EXPECT_EQ(a.play->cursor.pattern, 6);
    EXPECT_TRUE(a.transportRunning());
    EXPECT_EQ(a.drumPatternShown, 6);
}

}  // namespace
}  // namespace lr8::app
