/*
 * Turns a running count into the 1-based step to play inside a loop window on a ring of 16 steps.
 * computePlayStep picks a zero-based offset for the direction, adds the window's start and wraps,
 * so a window may run past step 16. The random directions draw from the pattern's seed and
 * counter; walk and skip also build on the previous step.
 */
#include "model/player/play_direction.h"

#include <cmath>

#include "json/ecma_math.h"
#include "model/hash4.h"

namespace lr8::model {

namespace {

// Offset of the previous step within the window, 0 when it lies outside.
double previousOffset(std::optional<double> previousStep, double start, double length) {
    if (!previousStep) return 0;
    // The distance is taken around the ring, so a window crossing step 16 works: start 15, length
    // 4 and previous step 2 give wrap16(-13) = 3, inside the window.
    const double offset = wrap16(*previousStep - start);
    return offset < length ? offset : 0;
}

double randomWalkOffset(double previous, double length, const Draw& draw) {
    const double r = draw(100);
    const double move = r < 42 ? 1 : r < 84 ? -1 : r < 92 ? 2 : -2;
    return std::fmod(std::fmod(previous + move, length) + length, length);
}

double skipOffset(double previous, double length, const Draw& draw) {
    const double r = draw(100);
    const double move = r < 22 ? draw(3) + 2 : 1;
    return std::fmod(previous + move, length);
}

// Sweeps a window of up to 4 steps up and down, then moves it on by its width. With length 16 the
// period is 6: counts 0 to 5 give 0, 1, 2, 3, 2, 1 and count 6 goes on at 4. The width must exceed
// 1, or the period is 0 and the result NaN.
double windowedPingPongOffset(double length, double count) {
    const double w = json::mathMin(4, length);
    const double period = 2 * (w - 1);
    const double c = json::mathMax(0, count);
    const double base = std::fmod(std::floor(c / period) * w, length);
    double b = std::fmod(c, period);
    if (b >= w) b = period - b;
    return std::fmod(b + base, length);
}

}  // namespace

double wrap16(double x) { return std::fmod(std::fmod(x, 16) + 16, 16); }

double pingPongOffset(double length, double count) {
    if (length <= 1) return 0;
    const double period = 2 * (length - 1);
    const double m = std::fmod(std::fmod(count, period) + period, period);
    return m < length ? m : period - m;
}

double computePlayStep(double direction, double start, double length, double count, const Draw& patternDraw,
                       std::optional<double> previousStep) {
    double offset;
    if (direction == kReverse) {
        // Reverse begins at start and runs down from it: start 1, length 4 plays 1, 16, 15, 14.
        offset = -std::fmod(count, length);
    } else if (direction == kPingPong) {
        offset = pingPongOffset(length, count);
    } else if (direction == kRandomStep) {
        offset = patternDraw(length);
    } else if (direction == kRandomWalk || direction == kSkip) {
        // The first step of a run is the start itself and uses up no draw.
        if (count <= 0 || length <= 1) return start;
        const double previous = previousOffset(previousStep, start, length);
        offset = direction == kRandomWalk ? randomWalkOffset(previous, length, patternDraw)
                                          : skipOffset(previous, length, patternDraw);
    } else if (direction == kPingPongWindows) {
        if (json::mathMin(4, length) <= 1) return start;
        offset = windowedPingPongOffset(length, count);
    } else {  // forward, and every other value
        return forwardStep(start, length, count);
    }
    return wrap16(offset + start - 1) + 1;
}

bool isRandomDirection(double direction) {
    return direction == kRandomStep || direction == kRandomWalk || direction == kSkip;
}

bool isPassEnd(double direction, double length, double count) {
    if (direction != kPingPong) return std::fmod(count + 1, length) == 0;
    if (length <= 1) return true;
    // Count 0 sits at offset 0 but has swept nothing yet. After it both turning points end a pass:
    // length 4 ends passes at counts 3, 6 and 9.
    if (count == 0) return false;
    const double offset = pingPongOffset(length, count);
    return offset == 0 || offset == length - 1;
}

double forwardStep(double start, double length, double count) {
    return wrap16(std::fmod(count, length) + start - 1) + 1;
}

double shiftStep(double step, double offset) { return wrap16(step - 1 + offset) + 1; }

namespace {

// The draw of a seed at a counter, which then moves on: wrapping instead of
// overflowing after 2^31 draws.
double drawAt(double seed, std::int32_t& draws, double n) {
    const double value = std::floor(hash4(seed, 24301, draws, 0) * n);
    draws = static_cast<std::int32_t>(static_cast<std::uint32_t>(draws) + 1u);
    return value;
}

}  // namespace

Draw makePatternRandom(Pattern& pattern, double count) {
    if (count <= 0) pattern.draws = 0;
    const double seed = pattern.xfOrDefault().seed;
    Pattern* target = &pattern;
    return [target, seed](double n) { return drawAt(seed, target->draws, n); };
}

Draw peekPatternRandom(const Pattern& pattern, double count) {
    const double seed = pattern.xfOrDefault().seed;
    // Starting from 0 mirrors the restart in makePatternRandom, so a look at count 0 sees the
    // draws that playing would.
    std::int32_t draws = count <= 0 ? 0 : pattern.draws;
    return [seed, draws](double n) mutable { return drawAt(seed, draws, n); };
}

}  // namespace lr8::model
