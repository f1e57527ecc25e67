/*
 * Tests the step player from its number helpers up to whole runs of ticks. The helper functions
 * build a PatternSet, feed it through advanceCursor or advancePlayState, carry the returned cursor
 * or state into the next call, and collect the result as positions or text that a test compares
 * with a written-out sequence. Patterns are named from 1 but stored from index 0, so patterns[0]
 * is pattern 1, where these runs start. Draw counters live in the patterns themselves, not in the
 * cursor, so several tests replay the same set to show that a fresh cursor starts the random
 * sequence again.
 */
#include "model/player/step_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/hash4.h"
#include "model/scales.h"
#include "model/player/tick_clock.h"

namespace lr8::model {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Passed wherever a step must not ask the application for a random number. A call is recorded as a
// failure, and the returned 0 only lets the test run on.
const Draw kNoDraw = [](double) -> double {
    ADD_FAILURE() << "unexpected application draw";
    return 0;
};

// The played positions of `count` advances from a fresh cursor on pattern 1.
std::vector<std::pair<double, double>> playPositions(const PatternSet& patterns, int count,
                                                     std::function<void(PlayCursor&, int)> beforeAdvance = {}) {
    std::vector<std::pair<double, double>> played;
    PlayCursor cursor = makePlayCursor(patterns, 1);
    for (int i = 0; i < count; ++i) {
        // Runs before the advance, so a cue written at i == 1 is already in the cursor when the
        // second position is worked out.
        if (beforeAdvance) beforeAdvance(cursor, i);
        const CursorStep step = advanceCursor(patterns, cursor);
        played.emplace_back(step.playedPattern, step.playedStep);
        // advanceCursor hands back a new cursor instead of changing its argument; without this
        // assignment each turn would start again from the same place.
        cursor = step.cursor;
    }
    return played;
}

std::vector<double> playSteps(const PatternSet& patterns, int count) {
    std::vector<double> steps;
    for (const auto& [pattern, step] : playPositions(patterns, count)) steps.push_back(step);
    return steps;
}

// Changes pattern 1 only. The window is `length` steps from `start`, counted around the 16 steps:
// start 15 with length 4 covers 15, 16, 1 and 2.
PatternSet windowSet(double direction, double start, double length) {
    PatternSet patterns = makeDefaultPatterns();
    patterns[0]->direction = direction;
    patterns[0]->start = start;
    patterns[0]->length = length;
    return patterns;
}

TEST(StepPlayerTest, DirectionSequences) {
    // Ping-pong plays neither end twice, so 4 steps repeat after 2 * 4 - 2 = 6 advances. Direction
    // 6 does this in windows of four, giving 1 2 3 4 3 2 before it moves on to 5; a length of 3
    // leaves a single shorter window that repeats after 4.
    const struct Case {
        const char* name;
        double direction, start, length;
        std::vector<double> steps;
    } cases[] = {
        {"forward wraps past 16", 3, 15, 4, {15, 16, 1, 2, 15, 16}},
        {"reverse from 1", 0, 1, 16, {1, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 16}},
        {"reverse walks down from start", 0, 5, 4, {5, 4, 3, 2, 5, 4}},
        {"ping-pong", 1, 1, 4, {1, 2, 3, 4, 3, 2, 1, 2, 3}},
        {"ping-pong of one step", 1, 7, 1, {7, 7, 7}},
        {"ping-pong in windows", 6, 1, 16, {1,  2,  3,  4,  3,  2,  5,  6,  7,  8,  7, 6, 9, 10,
                                            11, 12, 11, 10, 13, 14, 15, 16, 15, 14, 1, 2, 3, 4}},
        {"ping-pong in windows of three", 6, 1, 3, {1, 2, 3, 2, 1, 2, 3, 2}},
        {"unknown direction plays forward", 3.5, 2, 3, {2, 3, 4, 2}},
        {"direction 9 plays forward", 9, 1, 2, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected list also sets the number of advances. Most lists run past the end of a
        // pass so that the wrap is tested as well.
        EXPECT_EQ(playSteps(windowSet(c.direction, c.start, c.length), static_cast<int>(c.steps.size())), c.steps);
    }
}

TEST(StepPlayerTest, PassEnds) {
    std::vector<int> ends;
    for (int count = 0; count < 12; ++count) {
        if (isPassEnd(1, 4, count)) ends.push_back(count);
    }
    // A ping-pong pass ends at each turning point: with 4 steps, count 3 is the top, 6 the bottom
    // and 9 the top again. Count 0 also stands on the first step but ends nothing.
    EXPECT_EQ(ends, (std::vector<int>{3, 6, 9}));
    for (int count = 0; count < 4; ++count) EXPECT_TRUE(isPassEnd(1, 1, count));
    EXPECT_TRUE(isPassEnd(3, 4, 3));
    EXPECT_FALSE(isPassEnd(3, 4, 4));
    // In the plain directions a pass is `length` counts long, so with length 4 the second one ends
    // at count 7.
    EXPECT_TRUE(isPassEnd(0, 4, 7));
    // A length of 0 or NaN has no last step, so no pass ends and no chain to another pattern can
    // start from it.
    EXPECT_FALSE(isPassEnd(3, 0, 3));
    EXPECT_FALSE(isPassEnd(3, std::nan(""), 3));
}

TEST(StepPlayerTest, StepHelpers) {
    // Count 5 in a window of 4 is offset 5 mod 4 = 1, and one step after 15 is 16.
    EXPECT_EQ(forwardStep(15, 4, 5), 16);
    EXPECT_EQ(shiftStep(16, 1), 1);
    EXPECT_EQ(shiftStep(1, -1), 16);
    // Negative counts must fold into the period too: for 4 steps it is 6, so -1 becomes 5, which
    // lies one step from the start on the way back.
    EXPECT_EQ(pingPongOffset(4, -1), 1);
    EXPECT_TRUE(isRandomDirection(2) && isRandomDirection(4) && isRandomDirection(5));
    EXPECT_FALSE(isRandomDirection(3) || isRandomDirection(6) || isRandomDirection(4.5));
}

TEST(StepPlayerTest, RandomDirectionsRepeatForTheSameSeed) {
    for (double direction : {2.0, 4.0, 5.0}) {
        SCOPED_TRACE(direction);
        PatternSet patterns = windowSet(direction, 3, 8);
        const std::vector<double> first = playSteps(patterns, 40);
        // Both runs share the same patterns, so this holds only if the draw counter left by the
        // first run is restarted for the second.
        EXPECT_EQ(playSteps(patterns, 40), first);
        for (double step : first) {
            EXPECT_GE(step, 3);
            EXPECT_LE(step, 10);
        }
        // Direction 2 draws its very first step as well, so that one may fall anywhere in the
        // window from 3 to 10.
        if (direction != 2) {
            EXPECT_EQ(first[0], 3) << "count 0 plays start";
        }

        patterns[0]->xf().seed = 77;
        const std::vector<double> reseeded = playSteps(patterns, 40);
        EXPECT_NE(reseeded, first);
        EXPECT_EQ(playSteps(patterns, 40), reseeded);
    }
}

TEST(StepPlayerTest, PatternDrawIsSeededAndCounted) {
    Pattern pattern = *makePattern(0);
    pattern.draws = 9;
    // Making the draw at count 0 resets the counter, here from 9. Each call then hashes the seed
    // with the counter, scales the result to the range asked for and adds one to pattern.draws, so
    // the draw must not outlive the pattern.
    const Draw draw = makePatternRandom(pattern, 0);
    EXPECT_EQ(pattern.draws, 0);
    EXPECT_EQ(draw(100), std::floor(hash4(1, 24301, 0, 0) * 100));
    EXPECT_EQ(draw(100), std::floor(hash4(1, 24301, 1, 0) * 100));
    EXPECT_EQ(pattern.draws, 2);
    // At a later count the counter is kept; a reset here would repeat the same random numbers on
    // each step.
    makePatternRandom(pattern, 5);
    EXPECT_EQ(pattern.draws, 2);
}

using Positions = std::vector<std::pair<double, double>>;

// Recording asks where the player goes next while it plays: the answer
// looked ahead is the step then played, random directions and pattern
// changes included, and asking (twice here) leaves every draw the player
// makes as it was.
TEST(StepPlayerTest, LookingAheadForeseesTheNextStepAndChangesNothingPlayed) {
    PatternSet patterns = makeDefaultPatterns();
    const double directions[] = {kRandomStep, kRandomWalk, kSkip};
    for (std::size_t i = 0; i < 3; ++i) {
        patterns[i]->direction = directions[i];
        patterns[i]->length = 5;
        // Chains the patterns in a ring: 1 to 2, 2 to 3 and 3 back to 1, so that the 60 advances
        // cross many pattern changes.
        patterns[i]->next = static_cast<double>((i + 1) % 3 + 1);
        patterns[i]->xf().seed = 11 + static_cast<double>(i);
    }
    patterns[1]->loop = 1;
    const Positions unasked = playPositions(patterns, 60);

    Positions asked;
    PlayCursor cursor = makePlayCursor(patterns, 1);
    for (int i = 0; i < 60; ++i) {
        // The cursor from the look-ahead is compared but never carried on; only the played cursor
        // below moves the run forward.
        const PlayCursor foreseen = advanceCursor(patterns, cursor, Draws::LookAhead).cursor;
        EXPECT_EQ(advanceCursor(patterns, cursor, Draws::LookAhead).cursor.step, foreseen.step) << i;
        const CursorStep played = advanceCursor(patterns, cursor);
        EXPECT_EQ(std::pair(foreseen.pattern, foreseen.step), std::pair(played.playedPattern, played.playedStep)) << i;
        EXPECT_EQ(foreseen.count, played.cursor.count) << i;
        asked.emplace_back(played.playedPattern, played.playedStep);
        cursor = played.cursor;
    }
    // Catches a look-ahead that used up a draw: the played steps would then drift away from the
    // run in which nobody asked.
    EXPECT_EQ(asked, unasked);
}

TEST(StepPlayerTest, LoopNextAndCueChaining) {
    PatternSet patterns = makeDefaultPatterns();
    patterns[0]->length = 4;
    patterns[0]->loop = 1;
    patterns[0]->next = 3;
    patterns[6]->length = 2;

    // loop = 1 means one repeat, so pattern 1 plays two passes of 4 before `next` takes over with
    // pattern 3.
    EXPECT_EQ(playPositions(patterns, 10),
              (Positions{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 1}, {3, 2}}));

    const auto cueAt = [](double pattern, int when) {
        return [pattern, when](PlayCursor& cursor, int i) {
            if (i == when) cueNextPattern(cursor, pattern);
        };
    };
    // The cue arrives during the first pass but waits for its end, then wins over both the
    // remaining loop and `next`.
    EXPECT_EQ(playPositions(patterns, 7, cueAt(7, 1)),
              (Positions{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {7, 1}, {7, 2}, {7, 1}}));
    // A cue of the playing pattern switches nothing and replaces the chain for that pass.
    EXPECT_EQ(
        playPositions(patterns, 13, cueAt(1, 1)),
        (Positions{
            {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}));

    // The jump is decided on the last step of a pass and taken on the following advance. After 8
    // advances jumpTo holds 3 while pattern 1 is still current; the ninth moves there and clears
    // count, passes and jumpTo.
    PlayCursor cursor = makePlayCursor(patterns, 1);
    for (int i = 0; i < 8; ++i) cursor = advanceCursor(patterns, cursor).cursor;
    EXPECT_EQ(cursor.passes, 2);
    EXPECT_EQ(cursor.jumpTo, 3);
    cursor = advanceCursor(patterns, cursor).cursor;
    EXPECT_EQ(cursor.pattern, 3);
    EXPECT_EQ(cursor.count, 0);
    EXPECT_EQ(cursor.passes, 0);
    EXPECT_FALSE(cursor.jumpTo);
}

TEST(StepPlayerTest, NextThatNamesNoPatternKeepsLooping) {
    for (double next : {0.0, 17.0, 2.5, -3.0, std::nan(""), kInf, 1e300}) {
        SCOPED_TRACE(next);
        PatternSet patterns = makeDefaultPatterns();
        patterns[0]->length = 2;
        patterns[0]->next = next;
        EXPECT_EQ(playPositions(patterns, 5), (Positions{{1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 1}}));
        // Writes the field directly instead of calling cueNextPattern, so the player itself has to
        // ignore a cue that names no pattern.
        EXPECT_EQ(playPositions(patterns, 3, [](PlayCursor& c, int) { c.cue = 99; }),
                  (Positions{{1, 1}, {1, 2}, {1, 1}}));
    }
}

TEST(StepPlayerTest, DegreesAndScales) {
    // Pitch is 12, plus 12 per whole octave, plus the scale interval, plus noteOffset: degree 5 in
    // the five-note scale 5 is one octave up, 12 + 12 + 0 + 3 = 27. The range includes the root
    // above the top octave, so with 12 notes and 4 octaves degree 48 gives 60, 49 wraps to 12 and
    // -1 wraps to 60. Scales that do not exist, such as 2.5 or 99, count semitones.
    const struct Case {
        double degree, scale, octaveSpan, noteOffset, pitch;
    } cases[] = {
        {0, 0, 4, 0, 12},   {48, 0, 4, 0, 60}, {49, 0, 4, 0, 12}, {-1, 0, 4, 0, 60},  {7, 1, 4, 0, 24},
        {2, 1, 4, 0, 16},   {5, 5, 4, 3, 27},  {4, 5, 4, 0, 21},  {3, 2.5, 4, 0, 15}, {3, 99, 4, 0, 15},
        {8, 6, 4, -12, 12}, {12, 0, 1, 0, 24}, {13, 0, 1, 0, 12},
    };
    for (const Case& c : cases) {
        PatternPart part;
        part.scale = c.scale;
        part.octaveSpan = c.octaveSpan;
        part.noteOffset = c.noteOffset;
        EXPECT_EQ(degreeToPitch(c.degree, part), c.pitch) << c.degree << " in scale " << c.scale;
    }
    PatternPart part;
    part.scale = 1;
    // A degree that is not finite yields NaN, whereas a scale that is not finite falls back to
    // semitones and still gives a pitch.
    EXPECT_TRUE(std::isnan(degreeToPitch(std::nan(""), part)));
    EXPECT_TRUE(std::isnan(degreeToPitch(kInf, part)));
    part.scale = std::nan("");
    EXPECT_EQ(degreeToPitch(0, part), 12);
    part.scale = kInf;
    EXPECT_EQ(degreeToPitch(0, part), 12);
    EXPECT_EQ(scaleIntervals().size(), 6u);
    EXPECT_EQ(scaleIntervals().at(5), (std::vector<int>{0, 2, 4, 7, 9}));
}

TEST(StepPlayerTest, EvaluateStepAndHolds) {
    PatternPart part;
    EXPECT_EQ(evaluateStep(254, part, kNoDraw, true, true, 0.5).kind, StepKind::Tied);
    const StepResult rest = evaluateStep(255, part, kNoDraw, true, false, 0.5);
    EXPECT_EQ(rest.kind, StepKind::Rested);
    // A rest reports velocity 1 and no accent, whatever it was given; here that was 0.5 and true.
    EXPECT_EQ(rest.velocity, 1);
    EXPECT_FALSE(rest.accent);
    const StepResult note = evaluateStep(24, part, kNoDraw, true, false, 0.5);
    EXPECT_EQ(note.kind, StepKind::Note);
    EXPECT_EQ(note.pitch, 36);
    EXPECT_TRUE(note.accent);
    EXPECT_EQ(note.velocity, 0.5);
    // A random step draws from 64 values and folds them at 48, so 48 gives 12 and 63 gives 27.
    // This differs from a written degree 48, which gives 60.
    for (double drawn : {0.0, 47.0, 48.0, 63.0}) {
        const StepResult random = evaluateStep(
            253, part,
            [&](double n) {
                EXPECT_EQ(n, 64);
                return drawn;
            },
            false, false, 1);
        EXPECT_EQ(random.pitch, std::fmod(drawn, 48) + 12);
    }

    // A note starts the hold again from 0, a tie leaves its ticks alone and a rest ends it.
    EXPECT_TRUE(updateHold({false, 3}, StepKind::Note).active);
    EXPECT_EQ(updateHold({true, 3}, StepKind::Note).ticks, 0);
    EXPECT_EQ(updateHold({true, 3}, StepKind::Tied).ticks, 3);
    EXPECT_FALSE(updateHold({true, 3}, StepKind::Rested).active);
    // The hold ends on reaching the gate length: with a gate of 6, 4 ticks become 5 and stay
    // active, while 5 become 6 and stop.
    EXPECT_EQ(advanceHold({true, 4}, 6).ticks, 5);
    EXPECT_FALSE(advanceHold({true, 5}, 6).active);
    EXPECT_FALSE(advanceHold({false, 9}, 6).active);
}

// Runs ticks and writes each tick's events as text: "+pitch" for a note on,
// "-" for a release, "." for a tick without events.
std::string runTicks(const PatternSet& patterns, int ticks, double defaultStepTicks = 6,
                     const Draw& appDraw = kNoDraw) {
    std::string out;
    PlayState state = makePlayState(patterns, 1, true);
    for (int i = 0; i < ticks; ++i) {
        PlayTick tick = advancePlayState(patterns, defaultStepTicks, state, appDraw);
        if (tick.events.empty()) out += ".";
        for (const StepNoteEvent& event : tick.events) {
            out += event.on ? "+" + std::to_string(static_cast<int>(event.pitch)) : "-";
        }
        out += " ";
        state = tick.state;
    }
    return out;
}

// Takes at most 16 steps, the size of the step array; the pattern length follows the list, so the
// run wraps right after its last entry.
PatternSet stepsSet(std::vector<double> steps, double gate = 6) {
    PatternSet patterns = makeDefaultPatterns();
    for (std::size_t i = 0; i < steps.size(); ++i) patterns[0]->part.steps[i] = steps[i];
    patterns[0]->part.gateLength = gate;
    patterns[0]->length = static_cast<double>(steps.size());
    return patterns;
}

TEST(StepPlayerTest, TicksTiesAndRests) {
    // With steps of 6 ticks, a gate of 6 ends exactly where the next step begins, and the release
    // is sent before the new note. A gate of 9 is not cut by the tie at tick 6 and releases at
    // tick 9.
    const struct Case {
        const char* name;
        std::vector<double> steps;
        double gate;
        int ticks;
        const char* events;
    } cases[] = {
        {"notes follow each other in one tick", {0, 2}, 6, 13, "+12 . . . . . -+14 . . . . . -+12 "},
        {"a tie does not hold the note", {0, 254}, 6, 13, "+12 . . . . . - . . . . . +12 "},
        {"a rest releases a long gate at once", {0, 255}, 12, 13, "+12 . . . . . - . . . . . +12 "},
        {"a long gate is not released by the next note", {0, 2}, 12, 13, "+12 . . . . . +14 . . . . . +12 "},
        {"a tie keeps a long gate running", {0, 254, 255}, 9, 13, "+12 . . . . . . . . - . . . "},
        {"a short gate ends early", {0, 255}, 2, 7, "+12 . - . . . . "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runTicks(stepsSet(c.steps, c.gate), c.ticks), c.events) << c.name;
    }
}

TEST(StepPlayerTest, StepLengthsRandomStepsAndStopping) {
    PatternSet patterns = stepsSet({0, 1});
    // Only the first step has a length of its own; the second uses the default passed to runTicks.
    patterns[0]->stepLength[0] = 2;
    // The gate (6) outlasts these steps, so each note simply follows the last.
    EXPECT_EQ(runTicks(patterns, 5), "+12 . +13 . . ");
    EXPECT_EQ(runTicks(stepsSet({0, 1}), 4, 3), "+12 . . +13 ");

    // The draw of 60 folds to 12 and sounds as 24. With steps of one tick, each tick draws and
    // plays a new note.
    patterns = stepsSet({253});
    EXPECT_EQ(runTicks(patterns, 2, 1, [](double) { return 60.0; }), "+24 +24 ");

    PlayState stopped = makePlayState(patterns, 1, false);
    const PlayTick tick = advancePlayState(patterns, 6, stopped, kNoDraw);
    EXPECT_TRUE(tick.events.empty());
    EXPECT_EQ(tick.state.cursor.count, -1);
}

TEST(StepPlayerTest, PlayStateStartsBeforeTheFirstStep) {
    PatternSet patterns = windowSet(3, 5, 4);
    const PlayState state = makePlayState(patterns, 1, true);
    // The count of -1 means nothing has played yet: the first advance brings it to 0 and plays the
    // start step itself, not the one after it.
    EXPECT_EQ(state.cursor.count, -1);
    EXPECT_EQ(state.cursor.step, 5);
    EXPECT_FALSE(state.hold.active);
    EXPECT_EQ(state.tickInStep, 0);
    EXPECT_TRUE(state.playing);
}

TEST(StepPlayerTest, TickTimes) {
    EXPECT_DOUBLE_EQ(tickInterval(120), 60.0 / 120 / 24);
    // Times run from the next due tick up to, but not including, now plus the horizon: 11 is left
    // out here and returned as the next one due.
    TickTimes times = collectTickTimes(10, 10, 1, 0.25);
    EXPECT_EQ(times.times, (std::vector<double>{10, 10.25, 10.5, 10.75}));
    EXPECT_EQ(times.next, 11);
    times = collectTickTimes(12, 10, 1, 0.25);
    EXPECT_TRUE(times.times.empty());
    EXPECT_EQ(times.next, 12);
    for (double interval : {0.0, -1.0, std::nan("")}) {
        times = collectTickTimes(10, 10, 1, interval);
        EXPECT_TRUE(times.times.empty());
        EXPECT_EQ(times.next, 10);
    }
    EXPECT_TRUE(collectTickTimes(-kInf, 10, 1, 0.25).times.empty());
    // Cases in which the loop could never reach the end time.
    EXPECT_TRUE(collectTickTimes(10, kInf, 1, 0.25).times.empty());
    // Near 1e17 neighbouring doubles lie 16 apart, so adding 0.02 leaves the time where it was.
    EXPECT_TRUE(collectTickTimes(1e17, 1e17, 1, 0.02).times.empty());
    // Tempo 0 must still give an interval that ends the loop: one tick at 10, and the next no
    // earlier than 11.
    EXPECT_EQ(collectTickTimes(10, 10, 1, tickInterval(0)).times.size(), 1u);
}

}  // namespace
}  // namespace lr8::model
