/*
 * Rewrites a line's pitches by walking it note by note and drawing some intervals from a table of
 * what followed what. recipeMarkov trains the table on the corpus and the line, then builds one
 * MarkovStep that serves the whole walk. Each note starts from the pitch just produced, so an
 * early change carries into later notes, and the intervals really produced become the context for
 * the next lookup. The last note is settled after the walk, because its target depends on the new
 * note before it.
 */
#include "chaos/recipes/markov_recipe.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_helpers.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::chaos {
namespace {

using json::mathRound;

// Which intervals followed which 1, 2 or 3 intervals in the corpus and the line.
struct TransitionModel {
    std::unordered_map<std::string, std::vector<double>> table;
    std::vector<double> pool;  // every interval, with repeats
};

// "2|2,-1": the context length, then the intervals steps[from..to).
std::string transitionKey(const std::vector<double>& steps, std::size_t from, std::size_t to) {
    return json::numberToString(static_cast<double>(to - from)) + "|" + joinNumbers(steps, from, to);
}

TransitionModel train(const IntervalCorpus& corpus, const std::vector<double>& own) {
    TransitionModel model;
    auto learn = [&model](const std::vector<double>& line) {
        for (std::size_t j = 0; j < line.size(); ++j) {
            model.pool.push_back(line[j]);
            // In the intervals 2, -1, 3 the final 3 is filed under "1|-1" and "2|2,-1". A line's
            // first interval has no context and goes into the pool alone.
            for (std::size_t n = 1; n <= 3 && n <= j; ++n) {
                model.table[transitionKey(line, j - n, j)].push_back(line[j]);
            }
        }
    };
    for (const std::vector<double>& line : corpus) learn(line);
    learn(own);
    return model;
}

double markovOrder(double amount) { return amount < 0.34 ? 3 : amount < 0.67 ? 2 : 1; }

std::vector<double> withoutRepeats(const std::vector<double>& values) {
    std::vector<double> out;
    for (double x : values) {
        if (std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
    }
    return out;
}

// One redrawn step into an event.
struct MarkovStep {
    // Both references are borrowed, so the model and the scale must outlive the step.
    const TransitionModel& model;
    const std::vector<double>& scale;
    double order, lo, hi, centre;

    // A non-zero interval that snaps back onto prev becomes one scale step in the same direction,
    // so a drawn move is not lost to the snapping.
    double landing(double prev, double x) const {
        const double snapped = scaleSnap(prev + x, scale);
        if (x != 0 && snapped == prev) return scaleStep(prev, signOf(x), scale);
        return snapped;
    }

    bool lands(double prev, double x) const {
        const double l = landing(prev, x);
        return l >= lo && l <= hi;
    }

    // Returns a pitch, not an interval. The choice narrows from context matches to those that land
    // in range, with a fallback at each stage. The last fallback can still lie outside lo..hi.
    double draw(double prev, double own, bool locked, double direction, const std::vector<double>& produced,
                double r2, double r3, double amount) const {
        auto directionFits = [&](double x) { return !locked || signOf(x) == direction; };
        auto passes = [&](double x) { return directionFits(x) && x != own; };
        auto passing = [&](const std::vector<double>& values) {
            std::vector<double> out;
            for (double x : values) {
                if (passes(x)) out.push_back(x);
            }
            return out;
        };
        std::vector<double> options;
        // Backs off from the longest usable context: with order 3 and produced 2, -1 it tries
        // "2|2,-1", then "1|-1". With nothing produced yet, n starts at 0 and the pool decides.
        for (std::size_t n = static_cast<std::size_t>(std::min<double>(produced.size(), order)); n >= 1; --n) {
            const auto entry = model.table.find(transitionKey(produced, produced.size() - n, produced.size()));
            if (entry == model.table.end()) continue;
            options = passing(entry->second);
            if (!options.empty()) break;
        }
        if (options.empty()) options = passing(model.pool);
        if (options.empty()) options = {own};
        // Repeats in options weight the draw by how often an interval occurred. Dropping them
        // makes rare intervals as likely as common ones; at amount 1 that happens when r2 is below
        // 0.3.
        if (r2 < amount * 0.3) options = withoutRepeats(options);

        std::vector<double> inRange;
        for (double x : options) {
            if (lands(prev, x)) inRange.push_back(x);
        }
        if (inRange.empty()) {
            // No option fits the range, so the whole pool is searched. Each interval enters once,
            // so frequency carries no weight here.
            for (double x : model.pool) {
                if (passes(x) && lands(prev, x) && std::find(inRange.begin(), inRange.end(), x) == inRange.end()) {
                    inRange.push_back(x);
                }
            }
        }
        if (!inRange.empty()) return landing(prev, inRange[pickIndex(inRange.size(), r3)]);
        // Nothing lands in range, so the interval ending closest to the centre wins. The line's
        // own interval may take part again; the locked direction still filters the pool.
        double nearest = options.front();
        for (double x : model.pool) {
            if (!directionFits(x)) continue;
            if (std::abs(landing(prev, nearest) - centre) > std::abs(landing(prev, x) - centre)) nearest = x;
        }
        return landing(prev, nearest);
    }
};

// The last note onto the line's own last pitch class, when that lies near enough.
void endOnOwnPitchClass(const Analysis& line, std::vector<Event>& events, double lo, double hi, bool locked) {
    // h is the new pitch before the last note, so the line needs two notes. down and up are the
    // nearest pitches of class t on either side: for h 64 and t 0 they are 60 and 72, and 60 is
    // tried first because 4 is less than 8. A tie goes down. If neither fits, the pitch from the
    // walk stays.
    const double h = events[line.count - 2].pitch;
    const double t = pitchClass(line.pitches[line.count - 1]);
    const double down = h - pitchClass(h - t);
    const double up = h + pitchClass(t - h);
    const double candidates[2] = {up - h >= h - down ? down : up, up - h >= h - down ? up : down};
    const double direction = line.contour[line.count - 2];
    for (double l : candidates) {
        if (l >= lo && l <= hi && std::abs(l - h) <= 7 && (!locked || signOf(l - h) == direction)) {
            events[line.count - 1].pitch = l;
            return;
        }
    }
}

}  // namespace

std::optional<Recipe> recipeMarkov(const Analysis& line, Generator& rng, double amount,
                                   const std::vector<double>& scale, const IntervalCorpus& corpus, const Keep& keep) {
    const TransitionModel model = train(corpus, line.intervals);
    if (model.pool.empty() || line.count == 0) return std::nullopt;
    // Widens the range by 3 to 8 semitones on each side; amount 0.4 gives 5.
    const double margin = mathRound(amount * 5 + 3);
    const double order = markovOrder(amount);
    const MarkovStep step{model, scale, order, line.lowest - margin, line.highest + margin,
                          (line.highest + line.lowest) * 0.5};
    const bool locked = keep.contour || amount < 0.5;
    std::vector<Event> events = line.events;
    std::vector<double> produced;
    double prev = line.pitches[0];
    bool redrawn = false;
    for (int f = 1; f < line.count; ++f) {
        const double own = line.intervals[f - 1];
        // All three numbers are drawn even when the step is kept, so the branch taken for one note
        // does not shift the draws of later notes.
        const double r1 = rng(), r2 = rng(), r3 = rng();
        double p;
        if (r1 >= amount) {
            // A kept step repeats the original count of scale steps rather than the semitones,
            // because prev may already have left the original pitch.
            p = scaleStep(prev, scaleStepsBetween(line.pitches[f - 1], line.pitches[f], scale), scale);
        } else {
            redrawn = true;
            p = step.draw(prev, own, locked, line.contour[f - 1], produced, r2, r3, amount);
        }
        produced.push_back(p - prev);
        events[f].pitch = p;
        prev = p;
    }
    if (redrawn && line.count >= 2) endOnOwnPitchClass(line, events, step.lo, step.hi, locked);
    return Recipe{std::move(events), "Rhythm kept; new intervals drawn from how your own lines move (Markov, order " +
                                         json::numberToString(order) + "), ending where your line ends."};
}

}  // namespace lr8::chaos
