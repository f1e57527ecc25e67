#pragma once

#include <string>
#include <vector>

#include "chaos/recipes/recipe.h"

namespace lr8::chaos {

// The pitch in the list nearest to x within 6 semitones, downward first on a
// tie; x itself when the list is empty or nothing is that near.
double scaleSnap(double x, const std::vector<double>& pcs);

// n scale steps from the snapped x (a fractional n takes its ceiling); one
// step moves at most 12 semitones.
double scaleStep(double x, double n, const std::vector<double>& pcs);

// Signed number of scale steps from a to b, at most 48 either way.
double scaleStepsBetween(double a, double b, const std::vector<double>& pcs);

// The line's pitch classes, joined by the key's when PITCH is not kept and the
// amount is at least 0.34.
std::vector<double> recipeScale(const Analysis& line, double amount, const Keep& keep);

// The line's events laid out on new gaps from start, each note keeping its
// share of the space to the next onset in quarter steps.
std::vector<Event> retime(const Analysis& line, const std::vector<double>& gaps, double start);

// Root-mean-square distance of the gaps from an even share of the loop
// (the loop over the event count, at least 1).
double gapSpread(const Analysis& line);

// n onsets spread as evenly as whole steps allow over a loop of L, shifted by
// offset, ascending.
std::vector<double> maximallyEven(int n, double loopLength, double offset);

// Where the motif comes back: its later occurrences, or the place right after
// a single occurrence when two motif lengths fit.
std::vector<int> motifRecurrences(const Analysis& line);

// "D–F": pitch-class names joined by an en dash.
std::string pitchClassNames(const std::vector<double>& pitches);

// "1 note", "3 notes".
std::string countWords(double n, const std::string& word);

// The entries from..to-1 as number text joined by ",".
std::string joinNumbers(const std::vector<double>& values, std::size_t from, std::size_t to);

// rhythm 0, melody 1, motif 2, anything else -1.
int familyIndex(const std::string& family);

int recipeIndex(const RecipeTable& table, const std::string& id);

// Some start, length or pitch is not exactly the line's (NaN differs).
bool eventsDiffer(const Analysis& line, const std::vector<Event>& events);

// Position floor(size × r) of a list of the given size.
std::size_t pickIndex(std::size_t size, double r);

// The position rounds to a multiple of 4 less than 0.01 away. The twist
// recipes and the idea generator share this one test.
bool isOnBeat(double position);

}  // namespace lr8::chaos
