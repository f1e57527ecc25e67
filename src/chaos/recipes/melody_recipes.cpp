/*
 * Changes a line's pitches and leaves starts and lengths as they were. Each recipe edits a copy of
 * line.events and returns it with a sentence, or nullopt when the line gives it nothing to work
 * on. Respacing and colouring first build a mapping and then apply it to the whole line, so equal
 * pitches change together, while the neighbour recipe picks single notes. The order of the rng
 * calls is part of the result: moving or skipping a draw changes what a seed yields.
 */
#include "chaos/recipes/melody_recipes.h"

#include <algorithm>
#include <cmath>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_helpers.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathRound;

// The distinct event pitches, ascending.
std::vector<double> distinctPitches(const Analysis& line) {
    std::vector<double> pitches = line.pitches;
    // NaN sorts last, because a plain a < b is no valid ordering once NaN is present. std::unique
    // keeps each NaN, as NaN never equals itself.
    std::stable_sort(pitches.begin(), pitches.end(),
                     [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
    pitches.erase(std::unique(pitches.begin(), pitches.end()), pitches.end());
    return pitches;
}

// Scale steps upward from the snapped a until b is reached, at most 24.
double snappedStepsUp(double a, double b, const std::vector<double>& scale) {
    double x = scaleSnap(a, scale);
    double steps = 0;
    // Counts the step that reaches or passes b, so a b outside the scale is rounded upward. In C
    // major, 60 to 64 takes 2 steps, and so does 60 to 63.
    while (x < b && steps < 24) {
        x = scaleStep(x, 1, scale);
        steps += 1;
    }
    return steps;
}

struct ColourChange {
    double from, to;
};

// The replacement pitch class for w: with a trusted key a scale tone near by
// that the line lacks, else any near scale tone; without one the chromatic
// neighbour the line lacks. Replacements are never chosen twice.
std::optional<double> colourFor(const Analysis& line, double w, const double (&directions)[2],
                                const std::vector<ColourChange>& changes) {
    auto used = [&](double pc) {
        return std::any_of(changes.begin(), changes.end(), [pc](const ColourChange& c) { return c.to == pc; });
    };
    const std::vector<double>& keyScale = line.key.scale;
    if (line.keyTrusted && !keyScale.empty()) {
        // Distance is the outer loop here, so both neighbours at 1 are tried before either at 2.
        // With E (4) in a C major line of C, E and G and upward first, F (5) is taken at once.
        for (double distance : {1.0, 2.0}) {
            for (double d : directions) {
                const double pc = pitchClass(w + distance * d);
                if (contains(keyScale, pc) && !contains(line.pitchClasses, pc) && !used(pc)) return pc;
            }
        }
        // The second pass also accepts tones the line already has, and it exhausts the first
        // direction up to 4 semitones before trying the other.
        for (double d : directions) {
            for (double j = 1; j <= 4; ++j) {
                const double pc = pitchClass(w + j * d);
                if (contains(keyScale, pc) && !used(pc)) return pc;
            }
        }
        return std::nullopt;
    }
    for (double d : directions) {
        const double pc = pitchClass(w + d);
        if (!contains(line.pitchClasses, pc) && !used(pc)) return pc;
    }
    return std::nullopt;
}

std::string pitchClassName(double pc) { return pitchClassNames({std::trunc(pc)}); }

bool keepsContour(const Analysis& line, const std::vector<Event>& events) {
    for (std::size_t i = 1; i < events.size(); ++i) {
        // Compares only the signs, so an interval that grows from 2 to 5 still keeps the contour.
        if (!(signOf(events[i].pitch - events[i - 1].pitch) == signOf(line.intervals[i - 1]))) return false;
    }
    return true;
}

}  // namespace

std::optional<Recipe> recipeRespace(const Analysis& line, Generator& rng, double amount,
                                    const std::vector<double>& scale, const IntervalCorpus&, const Keep&) {
    const std::vector<double> d = distinctPitches(line);
    if (d.size() < 2) return std::nullopt;
    // n runs parallel to d: n[i] is the new pitch for d[i]. Both must keep the same length and
    // order for the lookup at the end.
    std::vector<double> n = {scaleSnap(d[0], scale)};
    for (std::size_t i = 1; i < d.size(); ++i) {
        const double h = snappedStepsUp(d[i - 1], d[i], scale);
        // Drawn before the test on amount, so each gap uses three numbers whether or not it
        // changes.
        const double r1 = rng(), r2 = rng(), r3 = rng();
        double change = 0;
        if (amount > r1) change = (r3 < amount ? 2 : 1) * (r2 < 0.5 ? -1 : 1);
        // At least one step is kept between neighbours, so the pitches stay in ascending order and
        // the contour survives. A gap of 2 steps with a change of -2 becomes 1, not 0.
        n.push_back(scaleStep(n[i - 1], mathMax(1, h + change), scale));
    }
    // Changed gaps push everything above them, so the whole set is moved back until its middle
    // pitch matches the old one. In C major, 60, 64, 67 with the first gap widened by a step gives
    // 60, 65, 69; one step down makes it 59, 64, 67.
    const std::size_t middle = d.size() / 2;
    const double f = scaleStepsBetween(n[middle], d[middle], scale);
    if (f != 0) {
        for (double& p : n) p = scaleStep(p, f, scale);
    }
    std::vector<Event> events = line.events;
    for (Event& e : events) {
        const auto at = std::find(d.begin(), d.end(), e.pitch);
        // A NaN pitch matches no entry of d and keeps its value.
        if (at != d.end()) e.pitch = n[at - d.begin()];
    }
    return Recipe{std::move(events), "Rhythm and contour kept; the distances between your notes re-spaced."};
}

std::optional<Recipe> recipeColour(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                   const IntervalCorpus&, const Keep& keep) {
    // This recipe brings in other pitch classes, which is what the pitch switch forbids.
    if (keep.pitch) return std::nullopt;
    std::vector<double> candidates;
    for (double pc : line.pitchClasses) {
        // The key's root is never replaced.
        if (pc != line.key.root) candidates.push_back(pc);
    }
    if (candidates.empty()) return std::nullopt;
    const int attempts = amount >= 0.8 && candidates.size() >= 2 ? 2 : 1;
    std::vector<ColourChange> changes;
    for (int attempt = 0; attempt < attempts && !candidates.empty(); ++attempt) {
        const std::size_t pick = pickIndex(candidates.size(), rng());
        const double w = candidates[pick];
        // Removing the pick stops a second attempt from choosing the same pitch class. An attempt
        // that finds no replacement is used up all the same.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        const double first = rng() < 0.5 ? 1.0 : -1.0;
        const double directions[2] = {first, -first};
        if (const std::optional<double> v = colourFor(line, w, directions, changes)) changes.push_back({w, *v});
    }
    if (changes.empty()) return std::nullopt;
    std::vector<Event> events = line.events;
    for (Event& e : events) {
        // q is read once, before any move, so changes of 4 to 5 and 5 to 7 take an E to F and no
        // further.
        const double q = pitchClass(e.pitch);
        for (const ColourChange& c : changes) {
            if (c.from != q) continue;
            // Takes the short way round the octave: from 0 to 11 the difference 11 becomes -1, and
            // from 11 to 0 it becomes +1.
            double f = c.to - q;
            if (f > 6) f -= 12;
            if (f < -6) f += 12;
            e.pitch += f;
            break;
        }
    }
    std::string sentence = keepsContour(line, events) ? "Rhythm and contour kept; " : "Rhythm kept; ";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i > 0) sentence += ", ";
        sentence += pitchClassName(changes[i].from) + " \u2192 " + pitchClassName(changes[i].to);
    }
    return Recipe{std::move(events), sentence + " \u2014 a new colour on your line."};
}

std::optional<Recipe> recipeNeighbour(const Analysis& line, Generator& rng, double amount,
                                      const std::vector<double>& scale, const IntervalCorpus&, const Keep&) {
    if (line.count < 3) return std::nullopt;
    std::vector<int> offBeat;
    // The first and last notes are left out, so the line keeps its ends.
    for (int i = 1; i <= line.count - 2; ++i) {
        if (!isOnBeat(line.starts[i])) offBeat.push_back(i);
    }
    if (offBeat.empty()) return std::nullopt;
    const double available = static_cast<double>(offBeat.size());
    // At least one note moves, even at amount 0. Five candidates at 0.5 give 2.5, rounded to 3.
    const int k = static_cast<int>(json::mathMin(available, mathMax(1, mathRound(available * amount))));
    std::vector<Event> events = line.events;
    for (int n = 0; n < k; ++n) {
        const std::size_t pick = pickIndex(offBeat.size(), rng());
        Event& e = events[offBeat[pick]];
        // Erased so that no note is moved twice.
        offBeat.erase(offBeat.begin() + static_cast<std::ptrdiff_t>(pick));
        e.pitch = scaleStep(e.pitch, rng() < 0.5 ? 1 : -1, scale);
    }
    return Recipe{std::move(events), countWords(k, "note") + " off the beat swapped for the neighbouring note."};
}

}  // namespace lr8::chaos
