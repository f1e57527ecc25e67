/*
 * Builds variations on a figure found in the line. Apart from recipeReverse, each recipe needs
 * line.motif and returns nullopt without it. Pitches are read from line, which stays unchanged,
 * and results go into a copied event list, so an overwritten note never feeds a later calculation.
 * Transposed or inverted figures are rebuilt in scale steps from a starting note, so their
 * semitone distances can differ from the original. The number and order of events in the list stay
 * the same.
 */
#include "chaos/recipes/motif_recipes.h"

#include <algorithm>
#include <cmath>

#include "chaos/recipes/recipe_helpers.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathMin;
using json::mathRound;

// max(1, round(size × amount)), never more than there are.
int howMany(std::size_t size, double amount) {
    const double n = static_cast<double>(size);
    return static_cast<int>(mathMin(n, mathMax(1, mathRound(n * amount))));
}

// The pitches of the motif's first occurrence (cut at the line's end).
std::vector<double> motifPitches(const Analysis& line) {
    const int s0 = line.motif->starts[0];
    const int end = std::min(s0 + line.motif->length, line.count);
    return std::vector<double>(line.pitches.begin() + s0, line.pitches.begin() + end);
}

// Where shift and stretch act: the second occurrence, else the first.
int movedOccurrence(const Motif& motif) { return motif.starts.size() >= 2 ? motif.starts[1] : motif.starts[0]; }

}  // namespace

std::optional<Recipe> recipeSequence(const Analysis& line, Generator& rng, double amount,
                                     const std::vector<double>& scale, const IntervalCorpus&, const Keep&) {
    if (!line.motif) return std::nullopt;
    const int s0 = line.motif->starts[0], m = line.motif->length;
    // At least one note must follow the first occurrence, or there is nothing to overwrite.
    if (line.count < s0 + m + 1) return std::nullopt;
    std::vector<Event> events = line.events;
    const double direction = rng() < 0.5 ? 1 : -1;
    const double step = amount >= 0.5 ? 2 : 1;
    int blocks = 0;
    // Counts the motif-sized blocks after the first occurrence, a cut-off last one included. With
    // 10 notes, s0 0 and m 4, blocks start at 4 and 8; amount 0.5 then fills one of them.
    for (int p = s0 + m; p < line.count; p += m) ++blocks;
    const int repetitions = static_cast<int>(mathMax(1, mathRound(blocks * amount)));
    int p = s0 + m;
    double o = line.pitches[s0];
    for (int n = 0; n < repetitions && p < line.count; ++n, p += m) {
        // o carries over between repetitions, so the steps add up: from 60 in C major, going up by
        // one step, the blocks start on 62, 64 and 65.
        o = scaleStep(o, step * direction, scale);
        // Stops once a block would start more than 7 semitones outside the line's range. The notes
        // from there on keep their own pitches.
        if (o < line.lowest - 7 || o > line.highest + 7) break;
        events[p].pitch = o;
        double previous = o;
        for (int j = 1; j < m && p + j < line.count; ++j) {
            // Replays the motif's scale steps from the block's new first note, and a block at the
            // end of the line is simply cut short.
            previous = scaleStep(previous, scaleStepsBetween(line.pitches[s0 + j - 1], line.pitches[s0 + j], scale), scale);
            events[p + j].pitch = previous;
        }
    }
    return Recipe{std::move(events), "Motif " + pitchClassNames(motifPitches(line)) + " repeated as a sequence, a step " +
                                         (direction > 0 ? "up" : "down") + " each time."};
}

std::optional<Recipe> recipeInvert(const Analysis& line, Generator&, double amount, const std::vector<double>& scale,
                                   const IntervalCorpus&, const Keep&) {
    if (!line.motif) return std::nullopt;
    const std::vector<int> places = motifRecurrences(line);
    if (places.empty()) return std::nullopt;
    const int k = howMany(places.size(), amount);
    const int m = line.motif->length;
    std::vector<Event> events = line.events;
    // A one-note motif has no interval to turn over, so m > 1 skips the work.
    for (int n = 0; n < k && m > 1; ++n) {
        const int q = places[n];
        double previous = line.pitches[q];
        for (int j = 1; j < m && q + j < line.count; ++j) {
            // The first note of each place stays and each following scale step changes sign. In C
            // major, 60, 64, 67 has steps +2, +2 and becomes 60, 57, 53.
            previous = scaleStep(previous, -scaleStepsBetween(line.pitches[q + j - 1], line.pitches[q + j], scale), scale);
            events[q + j].pitch = previous;
        }
    }
    return Recipe{std::move(events),
                  k <= 1 ? "The motif turned upside down where it comes back."
                         : "The motif turned upside down where it comes back (" + json::numberToString(k) + " times)."};
}

std::optional<Recipe> recipeMotifRetro(const Analysis& line, Generator&, double amount,
                                       const std::vector<double>& scale, const IntervalCorpus&, const Keep&) {
    if (!line.motif) return std::nullopt;
    const int m = line.motif->length;
    std::vector<int> places;
    for (int q : motifRecurrences(line)) {
        // Only places with room for the whole motif count, because the reversal reads up to q + m
        // - 1.
        if (q + m <= line.count) places.push_back(q);
    }
    if (places.empty()) return std::nullopt;
    const int k = howMany(places.size(), amount);
    std::vector<double> reversed = motifPitches(line);
    std::reverse(reversed.begin(), reversed.end());
    const bool recurs = line.motif->starts.size() >= 2;
    std::vector<Event> events = line.events;
    for (int n = 0; n < k; ++n) {
        const int q = places[n];
        // A motif with a second occurrence has the pitches at each place mirrored directly.
        // Otherwise the notes there need not match the motif, so the reversed motif is laid over
        // them from the place's own first pitch.
        if (recurs) {
            for (int i = 0; i < m; ++i) events[q + i].pitch = line.pitches[q + m - 1 - i];
            continue;
        }
        double u = line.pitches[q];
        for (int i = 1; i < m && i < static_cast<int>(reversed.size()); ++i) {
            // With the motif 60, 62, 67 in C major the reversed steps are -3 and -1, so a place
            // starting on 64 continues with 59 and 57.
            u = scaleStep(u, scaleStepsBetween(reversed[i - 1], reversed[i], scale), scale);
            events[q + i].pitch = u;
        }
    }
    return Recipe{std::move(events), "The motif played backwards where it comes back."};
}

std::optional<Recipe> recipeFragment(const Analysis& line, Generator&, double amount, const std::vector<double>&,
                                     const IntervalCorpus&, const Keep&) {
    if (!line.motif) return std::nullopt;
    const int s0 = line.motif->starts[0];
    const int e = s0 + line.motif->length;
    if (e >= line.count) return std::nullopt;
    const double a = line.pitches[s0];
    const double b = s0 + 1 < line.count ? line.pitches[s0 + 1] : NAN;
    // At least 2, so that both notes of the figure are heard where there is room. Five remaining
    // notes at 0.5 give 3, played a, b, a; the rest keep their pitches.
    const double x = mathMax(2, std::ceil((line.count - e) * amount));
    std::vector<Event> events = line.events;
    for (int i = 0; i < x && e + i < line.count; ++i) events[e + i].pitch = i % 2 == 0 ? a : b;
    return Recipe{std::move(events),
                  "The first two notes of the motif (" + pitchClassNames({a, b}) + ") turned into an ostinato."};
}

std::optional<Recipe> recipeShift(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                  const IntervalCorpus&, const Keep&) {
    if (!line.motif) return std::nullopt;
    const int d = movedOccurrence(*line.motif);
    double e = 1;
    // The generator is used only from 0.5 upward; below that the move is one sixteenth later.
    if (amount >= 0.5) e = rng() < 0.5 ? 2 : -1;
    std::vector<Event> events = line.events;
    // Moved notes can cross a neighbour or leave the loop; applyKeep in recipe_choice.cpp returns
    // nothing for such events.
    for (int i = d; i < d + line.motif->length && i < line.count; ++i) events[i].start += e;
    const std::string how = e > 0 ? json::numberToString(e) + " sixteenth" + (e > 1 ? "s" : "") + " later"
                                  : "a sixteenth earlier";
    return Recipe{std::move(events), "The motif moved " + how + ", off its beat."};
}

std::optional<Recipe> recipeStretch(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                    const IntervalCorpus&, const Keep&) {
    if (!line.motif) return std::nullopt;
    const double c = rng() < 0.5 ? 2 : 0.5;
    const int d = movedOccurrence(*line.motif);
    std::vector<Event> events = line.events;
    for (int i = d; i < d + line.motif->length && i < line.count; ++i) {
        // amount blends between no change and the full factor c: at 0.5, doubling becomes 1.5 and
        // halving 0.75. The result is rounded to multiples of 0.25 and held at 0.25 or more, so a
        // length of 1 becomes 1.5 or 0.75.
        events[i].length = mathMax(0.25, mathRound(((c - 1) * amount + 1) * events[i].length * 4) * 0.25);
    }
    return Recipe{std::move(events),
                  std::string("The motif\u2019s notes ") + (c > 1 ? "held longer" : "cut shorter") + "."};
}

std::optional<Recipe> recipeReverse(const Analysis& line, Generator&, double amount, const std::vector<double>&,
                                    const IntervalCorpus&, const Keep&) {
    if (line.count < 2) return std::nullopt;
    // Two is the smallest tail whose reversal can change anything. With 8 notes at 0.5, k is 4 and
    // positions 4 to 7 take the pitches of 7 down to 4.
    const int k = std::min(line.count, static_cast<int>(mathMax(2, mathRound(line.count * amount))));
    std::vector<Event> events = line.events;
    for (int i = 0; i < k; ++i) events[line.count - k + i].pitch = line.pitches[line.count - 1 - i];
    return Recipe{std::move(events), k < line.count ? "Rhythm kept; the end of your line in reverse order."
                                                    : "Rhythm kept; your notes played in reverse order."};
}

}  // namespace lr8::chaos
