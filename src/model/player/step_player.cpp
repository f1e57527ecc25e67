/*
 * Walks a pattern set one clock tick at a time and reports note-on and release events.
 * advancePlayState works on a copy of the caller's state: it runs down the held note's gate, then
 * at a step boundary lets advanceCursor choose the step and evaluateStep read it, and last counts
 * the tick. The returned state must be passed in at the next tick. What changes in place while
 * playing is the draw counter of the patterns.
 */
#include "model/player/step_player.h"

#include <cmath>
#include <limits>

#include "model/scales.h"

namespace lr8::model {

namespace {

constexpr double kNoStep = std::numeric_limits<double>::quiet_NaN();

const StepNoteEvent kRelease{};

double stepTicks(const Pattern* pattern, double step, double defaultStepTicks) {
    const auto index = stepIndex(step);
    if (!pattern || !index) return defaultStepTicks;
    const double ticks = pattern->stepLength[*index];
    return ticks == 0 ? defaultStepTicks : ticks;
}

// The step result of the played position; a position that names no step of a
// pattern (possible only with unusable window numbers) rests.
StepResult evaluatePosition(const Pattern* pattern, double step, const Draw& appDraw) {
    const auto index = stepIndex(step);
    if (!pattern || !index) return StepResult{};
    const PatternPart& part = pattern->part;
    return evaluateStep(part.steps[*index], part, appDraw, part.accents[*index], part.slides[*index],
                        part.velocities[*index]);
}

}  // namespace

StepResult evaluateStep(double value, const PatternPart& part, const Draw& appDraw, bool accent, bool slide,
                        double velocity) {
    if (value == kStepTie) return StepResult{StepKind::Tied};
    if (value == kStepRest) return StepResult{StepKind::Rested};
    // Degrees 0..15 come twice as often as 16..47.
    const double degree = value == kStepRandom ? std::fmod(appDraw(64), 48) : value;
    return StepResult{StepKind::Note, degreeToPitch(degree, part), accent, slide, velocity};
}

HoldState updateHold(HoldState hold, StepKind kind) {
    if (kind == StepKind::Note) return HoldState{true, 0};
    if (kind == StepKind::Rested) return HoldState{};
    // A tie leaves the hold as it is, so a held note keeps its tick count and a tie after a rest
    // holds nothing.
    return hold;
}

// With a gate of 3 the ticks go from 0 to 1 to 2, and the third call ends the hold.
HoldState advanceHold(HoldState hold, double gateLength) {
    if (!hold.active) return hold;
    if (gateLength <= hold.ticks + 1) return HoldState{};
    return HoldState{true, hold.ticks + 1};
}

Pattern* patternAt(const PatternSet& patterns, double number) {
    // Written as a negated condition because NaN fails the comparisons and so ends up here as
    // well; the cast below needs a whole number in range.
    if (!(number >= 1 && number <= static_cast<double>(patterns.size()) && std::trunc(number) == number)) {
        return nullptr;
    }
    return patterns[static_cast<std::size_t>(number) - 1].get();
}

std::optional<std::size_t> stepIndex(double step) {
    if (!(step >= 1 && step <= kStepCount && std::trunc(step) == step)) return std::nullopt;
    return static_cast<std::size_t>(step) - 1;
}

double patternStep(Pattern& pattern, double count, std::optional<double> previousStep, Draws draws) {
    const Draw draw = draws == Draws::Play ? makePatternRandom(pattern, count) : peekPatternRandom(pattern, count);
    return computePlayStep(pattern.direction, pattern.start, pattern.length, count, draw, previousStep);
}

PlayCursor cursorAtStart(const PatternSet& patterns, double n, Draws draws) {
    PlayCursor cursor;
    cursor.pattern = n;
    cursor.count = 0;
    cursor.step = kNoStep;
    if (Pattern* pattern = patternAt(patterns, n)) cursor.step = patternStep(*pattern, 0, std::nullopt, draws);
    return cursor;
}

PlayCursor makePlayCursor(const PatternSet& patterns, double n) {
    PlayCursor cursor = cursorAtStart(patterns, n);
    // One before the first step, so the first advance lands on count 0. That restarts the draw
    // counter, so a random step already drawn for count 0 comes out the same again.
    cursor.count = -1;
    return cursor;
}

PlayState makePlayState(const PatternSet& patterns, double n, bool playing) {
    PlayState state;
    state.cursor = makePlayCursor(patterns, n);
    state.playing = playing;
    return state;
}

PlayCursor cueNextPattern(PlayCursor& cursor, double n) {
    cursor.cue = n;
    return cursor;
}

CursorStep advanceCursor(const PatternSet& patterns, const PlayCursor& cursor, Draws draws) {
    // A jump armed at the last pass end replaces the cursor: the new pattern starts at count 0
    // with no passes, and its first step plays in this same advance.
    if (cursor.jumpTo && *cursor.jumpTo != 0 && !std::isnan(*cursor.jumpTo)) {
        const PlayCursor started = cursorAtStart(patterns, *cursor.jumpTo, draws);
        return {started, started.pattern, started.step};
    }
    PlayCursor next = cursor;
    next.count = cursor.count + 1;
    Pattern* pattern = patternAt(patterns, cursor.pattern);
    if (!pattern) {  // a cursor on no pattern only counts
        next.step = kNoStep;
        return {next, next.pattern, next.step};
    }
    next.step = patternStep(*pattern, next.count, cursor.step, draws);
    if (isPassEnd(pattern->direction, pattern->length, next.count)) {
        next.passes = cursor.passes + 1;
        std::optional<double> target = cursor.cue;
        // A cue wins over the chain. Passes must exceed loop, so loop 0 chains after the first
        // pass and loop 1 after the second.
        if (!target && next.passes > pattern->loop) target = pattern->next;
        // Only a number that names a pattern of the set is followed; any other
        // (NaN, 0, 17, 2.5 from a file) keeps the pattern looping.
        if (target && *target != cursor.pattern && patternAt(patterns, *target)) {
            // Armed, not taken: the step computed above still belongs to the current pattern and
            // has to play before the next advance switches.
            next.jumpTo = target;
        } else {
            next.jumpTo.reset();
        }
        // The cue is used up at this pass end even when it was not followed.
        next.cue.reset();
    }
    return {next, next.pattern, next.step};
}

PlayTick advancePlayState(const PatternSet& patterns, double defaultStepTicks, const PlayState& state,
                          const Draw& appDraw) {
    PlayTick tick{state, {}};
    if (!state.playing) return tick;
    PlayState& next = tick.state;

    if (next.hold.active) {
        const Pattern* current = patternAt(patterns, next.cursor.pattern);
        // Without a pattern the gate is 0, which releases the note on this tick.
        const double gate = current ? current->part.gateLength : 0;
        if (next.hold.ticks + 1 < gate) {
            next.hold.ticks += 1;
        } else {
            next.hold = HoldState{};
            tick.events.push_back(kRelease);
        }
    }

    if (next.tickInStep == 0) {
        const CursorStep advanced = advanceCursor(patterns, next.cursor);
        next.cursor = advanced.cursor;
        const StepResult result =
            evaluatePosition(patternAt(patterns, advanced.playedPattern), advanced.playedStep, appDraw);
        if (result.kind == StepKind::Rested) {
            // The gate may have released the note earlier in this tick; the hold is then inactive
            // and no second release goes out.
            if (next.hold.active) tick.events.push_back(kRelease);
        } else if (result.kind == StepKind::Note) {
            tick.events.push_back(StepNoteEvent{true, result.pitch, result.accent, result.slide, result.velocity});
        }
        next.hold = updateHold(next.hold, result.kind);
    }

    const double ticks = stepTicks(patternAt(patterns, next.cursor.pattern), next.cursor.step, defaultStepTicks);
    // A step of 6 ticks runs through 0 to 5 and returns to 0, which makes the next call advance
    // the cursor. A length of 1 or less, or NaN, gives a step of one tick.
    next.tickInStep = next.tickInStep + 1 < ticks ? next.tickInStep + 1 : 0;
    return tick;
}

}  // namespace lr8::model
