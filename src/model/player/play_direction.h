#pragma once

#include <functional>
#include <optional>

#include "model/pattern.h"

// Which step of a loop window a count plays, in the seven play directions.
namespace lr8::model {

// A random draw: takes n, returns a whole number 0..n-1 as a double.
using Draw = std::function<double(double)>;

// Play directions as stored in a pattern (a double, like every musical value).
inline constexpr double kReverse = 0;
inline constexpr double kPingPong = 1;
inline constexpr double kRandomStep = 2;
inline constexpr double kForward = 3;
inline constexpr double kRandomWalk = 4;
inline constexpr double kSkip = 5;
inline constexpr double kPingPongWindows = 6;

// ((x mod 16) + 16) mod 16 with the floating remainder.
double wrap16(double x);

// 0, 1, ..., length-1, length-2, ..., 1, 0, 1, ...
double pingPongOffset(double length, double count);

// The 1-based step of a count. The window needs a length of 1 or more and a
// finite start; otherwise the result may be NaN or outside 1..16, and callers
// must check it before using it as an index.
double computePlayStep(double direction, double start, double length, double count, const Draw& patternDraw,
                       std::optional<double> previousStep);

bool isRandomDirection(double direction);
bool isPassEnd(double direction, double length, double count);
// Like computePlayStep, these give NaN or a fraction for unusable numbers:
// turn a result into an index only through stepIndex (step_player.h).
double forwardStep(double start, double length, double count);
double shiftStep(double step, double offset);

// The pattern's seeded draw; a count of 0 or less restarts its draw counter,
// so every run of the pattern repeats its choices. The draw refers to the
// pattern, which must outlive it.
Draw makePatternRandom(Pattern& pattern, double count);
// The draws makePatternRandom would give from here, counted on a copy of
// the pattern's counter, which stays where it is: for asking where the
// player goes without changing where it goes.
Draw peekPatternRandom(const Pattern& pattern, double count);

}  // namespace lr8::model
