#pragma once

#include "generator/gen_mood.h"
#include "generator/idea_note.h"

namespace lr8::app {

// max(low, min(high, x)) with the ECMAScript minimum and maximum (NaN stays NaN).
double clampRange(double x, double low, double high);

// The notes that start before x, in order.
IdeaNotes notesBefore(const IdeaNotes& notes, double x);

// The notes stably sorted by start; each note followed by a later start (or
// by the bar's end L) is held to that gap × f, at least half a step, in
// thousandths. An unset or zero length counts as 99 steps before the limit.
IdeaNotes legatoLengths(const IdeaNotes& notes, double barLength, double factor);

// Base velocity b moved by the energy, a little louder on a beat, in
// thousandths within 0.25..1.
double genVelocity(const GenMood& mood, double base, double start);

}  // namespace lr8::app
