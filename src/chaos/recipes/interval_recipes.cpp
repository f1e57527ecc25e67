/*
 * Rewrites the pitches of a line from its own intervals, leaving starts, lengths and chord tones
 * as they are. The three entry points only choose a mode; intervalBody draws a factor, settles the
 * strength and the allowed pitch range, and then walks the events from the second on. Each new
 * pitch builds on the one just written, so a snapped or folded note shifts what follows. The first
 * event keeps its pitch and anchors the result.
 */
#include "chaos/recipes/interval_recipes.h"

#include <cmath>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_helpers.h"
#include "json/ecma_math.h"
#include "json/number_text.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathMin;
using json::mathRound;

enum class IntervalMode { Scale = 0, Widen = 1, Mirror = 2 };

// The next pitch after p for an interval multiplied by m: snapped into the
// scale, and a step that snapping swallowed becomes one scale step.
double scaledStep(double p, double interval, double m, const std::vector<double>& scale) {
    const double q = scaleSnap(mathRound(m * interval) + p, scale);
    // The direction comes from the unrounded product: an interval of -1 halved rounds to no
    // movement, yet its sign still sends the line one scale step down. Repeated notes, with
    // interval 0, are left out of this.
    if (interval != 0 && q == p) return scaleStep(p, signOf(m * interval), scale);
    return q;
}

// Follows the same path as the main loop, without its range limits, and stops at the first
// interval that comes out different. Reads the first pitch, so the line must not be empty.
bool multiplierChangesLine(const Analysis& line, double m, const std::vector<double>& scale) {
    double p = line.pitches[0];
    for (int i = 1; i < line.count; ++i) {
        const double interval = line.intervals[i - 1];
        const double q = scaledStep(p, interval, m, scale);
        if (q - p != interval) return true;
        p = q;
    }
    return false;
}

std::string phrase(double factor, int split, double m) {
    if (factor == -1) {
        return split <= 1 ? "mirrored (every interval upside down)"
                          : "mirrored towards the end (an answer upside down)";
    }
    return std::string(factor > 1 ? "widened \u00D7" : "narrowed \u00D7") +
           json::numberToString(mathRound(m * 100) / 100);
}

std::optional<Recipe> intervalBody(IntervalMode mode, const Analysis& line, Generator& rng, double amount,
                                   const std::vector<double>& scale, const Keep& keep) {
    // Turning intervals upside down cannot keep the contour, so mirroring declines here, and Scale
    // below leaves -1 out of its factors.
    if (mode == IntervalMode::Mirror && keep.contour) return std::nullopt;
    // Comes before the first read of pitches[0] and before the random draw, so a line that is
    // turned down uses up no random number.
    if (line.count == 0) return std::nullopt;
    std::vector<double> factors;
    switch (mode) {
        case IntervalMode::Scale:
            factors = keep.contour ? std::vector<double>{2, 1.5, 0.5} : std::vector<double>{2, 1.5, 0.5, -1};
            break;
        case IntervalMode::Widen: factors = {2, 1.5}; break;
        case IntervalMode::Mirror: factors = {-1}; break;
    }
    double f = factors[pickIndex(factors.size(), rng())];
    double s = amount;
    // Snapping can cancel a mild widening. The drawn factor is tried first, then the other one,
    // both at the given amount, and after that both at full strength. If no pair changes the line,
    // the drawn factor and amount stay.
    if (mode == IntervalMode::Widen) {
        const double other = f == 2 ? 1.5 : 2;
        const double pairs[4][2] = {{amount, f}, {amount, other}, {1, f}, {1, other}};
        for (const auto& [strength, factor] : pairs) {
            if (multiplierChangesLine(line, (factor - 1) * strength + 1, scale)) {
                s = strength;
                f = factor;
                break;
            }
        }
    }
    // The result may leave the line's own range by up to `amount` octaves: 0.5 allows 6 semitones
    // on either side.
    const double margin = mathRound(amount * 12);
    double low = line.lowest - margin, high = line.highest + margin;
    if (f == -1) {
        // Mirroring around the first pitch sends the highest note to 2 * first - highest: from 60,
        // a top of 67 lands on 53. The range is opened to there plus 2 semitones, so that the
        // mirrored line is not folded back needlessly.
        low = mathMin(low, 2 * line.pitches[0] - line.highest - 2);
        high = mathMax(high, 2 * line.pitches[0] - line.lowest + 2);
    }
    // The index of the first mirrored event. Nine events at amount 0.5 mirror the last 4, so split
    // is 5; at amount 1 it is 1 and every interval turns. At least one interval is mirrored in a
    // line of two or more events.
    const int split = f == -1 ? line.count - static_cast<int>(mathMax(1, mathRound((line.count - 1) * amount)))
                              : line.count;
    // Blends from no change to the full factor: factor 2 at strength 0.5 gives 1.5. For a mirror
    // it is 1, so events before the split keep their intervals apart from snapping.
    const double m = f == -1 ? 1 : (f - 1) * s + 1;

    std::vector<Event> events = line.events;
    double p = line.pitches[0];
    for (int i = 1; i < line.count; ++i) {
        // From the split on, the distance is counted in scale steps between the original pitches
        // and walked the other way from the current pitch.
        double q = i < split ? scaledStep(p, line.intervals[i - 1], m, scale)
                             : scaleStep(p, -scaleStepsBetween(line.pitches[i - 1], line.pitches[i], scale), scale);
        // The finite checks let the octave loops end: adding or taking 12 never brings an infinite
        // pitch into range, nor any pitch past an infinite bound.
        if (std::isfinite(q)) {
            if (std::isfinite(low)) {
                while (q < low) q += 12;
            }
            if (std::isfinite(high)) {
                while (q > high) q -= 12;
            }
        }
        // In a range narrower than an octave, folding down can drop below the floor: with 58..64,
        // a 65 becomes 53 and is then raised to 58.
        p = low > q ? low : q;
        events[i].pitch = p;
    }
    return Recipe{std::move(events), "Rhythm kept; your intervals " + phrase(f, split, m) + "."};
}

}  // namespace

std::optional<Recipe> recipeIntervalScale(const Analysis& line, Generator& rng, double amount,
                                          const std::vector<double>& scale, const IntervalCorpus&, const Keep& keep) {
    return intervalBody(IntervalMode::Scale, line, rng, amount, scale, keep);
}

std::optional<Recipe> recipeWiden(const Analysis& line, Generator& rng, double amount,
                                  const std::vector<double>& scale, const IntervalCorpus&, const Keep& keep) {
    return intervalBody(IntervalMode::Widen, line, rng, amount, scale, keep);
}

std::optional<Recipe> recipeMirror(const Analysis& line, Generator& rng, double amount,
                                   const std::vector<double>& scale, const IntervalCorpus&, const Keep& keep) {
    return intervalBody(IntervalMode::Mirror, line, rng, amount, scale, keep);
}

}  // namespace lr8::chaos
