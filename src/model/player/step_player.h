#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/pattern.h"
#include "model/player/play_direction.h"

// The step player: small stateless functions that walk a pattern set's step
// grids. The running state lives with the caller.
namespace lr8::model {

struct PlayCursor {
    double pattern = 1;            // 1-based number of the pattern being played
    double count = -1;             // steps advanced in this run; -1 before the first
    double step = 1;               // the step (1..16) last computed
    double passes = 0;             // passes of the loop window completed in this run
    std::optional<double> cue;     // pattern cued by the user, taken at the pass end
    std::optional<double> jumpTo;  // pattern taken at the next advance
};

struct CursorStep {
    PlayCursor cursor;
    double playedPattern = 1;
    double playedStep = 1;
};

struct HoldState {
    bool active = false;  // a note of the step grid is sounding
    double ticks = 0;     // ticks since it started
};

struct PlayState {
    PlayCursor cursor;
    HoldState hold;
    double tickInStep = 0;  // 0: the next tick starts a new step
    bool playing = false;
};

enum class StepKind : std::int32_t { Note = 0, Tied = 1, Rested = 2 };

struct StepResult {
    StepKind kind = StepKind::Rested;
    double pitch = 0;
    bool accent = false;
    bool slide = false;
    double velocity = 1;
};

// A note on, or (on false) the release of the held note.
struct StepNoteEvent {
    bool on = false;
    double pitch = 0;
    bool accent = false;
    bool slide = false;
    double velocity = 1;
};

struct PlayTick {
    PlayState state;
    std::vector<StepNoteEvent> events;  // release first, then the step's event
};

// 254 ties, 255 rests, 253 draws a degree 0..47 from appDraw, any other value
// is a degree. A note's pitch is NaN when the part's numbers give no degree
// (see degreeToPitch); whoever sounds the notes must skip such a pitch.
StepResult evaluateStep(double value, const PatternPart& part, const Draw& appDraw, bool accent, bool slide,
                        double velocity);

HoldState updateHold(HoldState hold, StepKind kind);
HoldState advanceHold(HoldState hold, double gateLength);

// The pattern with that number, or null when the number names no pattern of
// the set (not a whole number in 1..size, NaN included).
Pattern* patternAt(const PatternSet& patterns, double number);

// Index 0..15 of a 1-based step, or nothing for NaN, fractions and steps
// outside 1..16.
std::optional<std::size_t> stepIndex(double step);

// How the player draws for the random directions: playing moves each
// pattern's draw counter on; looking ahead makes the same draws and leaves
// the counters alone, so asking where the player goes changes nothing it
// plays.
enum class Draws { Play, LookAhead };

// The step a pattern plays at a count of its run: its direction in its
// loop window, from the step before (which only the random walks use).
double patternStep(Pattern& pattern, double count, std::optional<double> previousStep, Draws draws);

PlayCursor cursorAtStart(const PatternSet& patterns, double n, Draws draws = Draws::Play);
PlayCursor makePlayCursor(const PatternSet& patterns, double n);
PlayState makePlayState(const PatternSet& patterns, double n, bool playing);
PlayCursor cueNextPattern(PlayCursor& cursor, double n);

// The player's one rule for what it plays next: the cursor at the next step
// boundary, in the pattern's window and direction, at a pass end the cue or
// else the pattern's own loop count and chain, a pattern armed then taken
// from its first step. The clock moves by it (advancePlayState), and
// recording asks it, looking ahead, where a note due at the next step goes.
CursorStep advanceCursor(const PatternSet& patterns, const PlayCursor& cursor, Draws draws = Draws::Play);

// One clock tick: releases the held note after its gate, starts the next step
// when the previous one is over, and counts the ticks of the step.
PlayTick advancePlayState(const PatternSet& patterns, double defaultStepTicks, const PlayState& state,
                          const Draw& appDraw);

}  // namespace lr8::model
