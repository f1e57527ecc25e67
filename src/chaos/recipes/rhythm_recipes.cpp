/*
 * Changes when the notes of a line start while their pitches stay as they are. Swap, rotate and
 * retro reorder a copy of the line's gaps and let retime lay the events out again, so the sum of
 * the gaps is kept. Displace, even and push edit a copy of the events directly. Each recipe first
 * gives up on a line too short or too tight for it, then scales its effect by the amount and
 * returns the events with a sentence describing the change. The order of the draws is part of the
 * result for a given seed.
 */
#include "chaos/recipes/rhythm_recipes.h"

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

// Pairs of onsets a step or two apart, starting from an even spread of half as many.
std::vector<double> clusterTargets(int count, double loopLength, double offset, Generator& rng) {
    // For 5 onsets over 16 from offset 0, three bases 0, 5, 10 and a step of 1 give 0, 1, 5, 6,
    // 10.
    const std::vector<double> base = maximallyEven(static_cast<int>(std::ceil(count * 0.5)), loopLength, offset);
    // One draw sets the width of all the pairs.
    const double step = rng() < 0.5 ? 1 : 2;
    std::vector<double> targets;
    for (double t : base) {
        targets.push_back(t);
        // The size test drops the last partner when the count is odd. A partner past the loop end
        // wraps to the front, so the targets need sorting.
        if (static_cast<int>(targets.size()) < count) targets.push_back(std::fmod(t + step, loopLength));
    }
    targets.resize(count, 0.0);
    std::sort(targets.begin(), targets.end());
    return targets;
}

double at(const std::vector<double>& values, int i) {
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i] : NAN;
}

bool onEighth(double start) {
    // Multiples of 4 pass this test too, so recipePush asks isOnBeat first.
    const double r = mathRound(start);
    return std::abs(r - start) <= 0.01 && std::fmod(r, 2) == 0;
}

}  // namespace

std::optional<Recipe> recipeSwap(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                 const IntervalCorpus&, const Keep&) {
    if (line.count < 3) return std::nullopt;
    std::vector<double> gaps = line.gaps;
    // 8 events at 0.33 make 3 swaps; a tiny amount still makes one.
    const int swaps = static_cast<int>(mathMax(1, mathRound(line.count * amount)));
    // The loop draws twice per event even when no swap follows, so the draws do not depend on the
    // amount. Below 0.67 a weaker try does the first few of the same swaps.
    for (int k = 0; k < line.count; ++k) {
        // Stops at the last gap but one, so that a + 1 is a valid index.
        const auto a = static_cast<std::size_t>(std::floor((line.count - 1) * rng()));
        const double r2 = rng();
        const std::size_t b = amount < 0.67 ? a + 1 : pickIndex(line.count, r2);
        if (k < swaps) std::swap(gaps[a], gaps[b]);
    }
    return Recipe{retime(line, gaps, line.starts.front()), "Same notes; your own rhythm values in a new order."};
}

std::optional<Recipe> recipeRotate(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                   const IntervalCorpus&, const Keep&) {
    if (line.count < 3) return std::nullopt;
    const double a = std::floor((line.count - 1) * rng());
    // The turn stays between 1 and count - 1, since 0 or a full turn would leave the rhythm as it
    // was. With 8 events, a draw of 0.5 and amount 0.66, a is 3 and u is 3, so the sentence names
    // value 4.
    const int u = std::min(line.count - 1, static_cast<int>(mathMax(1, mathRound((a + 1) * amount))));
    std::vector<double> gaps = line.gaps;
    std::rotate(gaps.begin(), gaps.begin() + u, gaps.end());
    return Recipe{retime(line, gaps, line.starts.front()),
                "Same notes; the rhythm starts from its " + json::numberToString(u + 1) +
                    ". value, so the accents land elsewhere."};
}

std::optional<Recipe> recipeRhythmRetro(const Analysis& line, Generator&, double amount, const std::vector<double>&,
                                        const IntervalCorpus&, const Keep&) {
    if (line.count < 3) return std::nullopt;
    // At least two gaps, because reversing one changes nothing.
    const int k = std::min(line.count, static_cast<int>(mathMax(2, mathRound(line.count * amount))));
    std::vector<double> gaps = line.gaps;
    std::reverse(gaps.end() - k, gaps.end());
    return Recipe{retime(line, gaps, line.starts.front()), k < line.count
                                                            ? "Same notes; the end of the rhythm played backwards."
                                                            : "Same notes; the rhythm played backwards."};
}

std::optional<Recipe> recipeDisplace(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                     const IntervalCorpus&, const Keep&) {
    if (line.count == 0) return std::nullopt;
    const double largest = mathRound(amount * 3) + 1;
    std::vector<double> shifts;
    for (double n = 1; n <= largest; ++n) {
        // A later shift must leave the last onset inside the loop, an earlier one the first onset
        // at 0 or above. In a loop of 16 with onsets from 0 to 14, only +1 remains.
        if (line.loopLength > line.starts.back() + n) shifts.push_back(n);
        if (line.starts.front() - n >= 0) shifts.push_back(-n);
    }
    if (shifts.empty()) return std::nullopt;
    const double s = shifts[pickIndex(shifts.size(), rng())];
    std::vector<Event> events = line.events;
    for (Event& e : events) e.start += s;
    const double n = std::abs(s);
    return Recipe{std::move(events), "The whole line moved " + json::numberToString(n) + " sixteenth" +
                                       (n > 1 ? "s" : "") + (s > 0 ? " later" : " earlier") + " against the beat."};
}

std::optional<Recipe> recipeEven(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                 const IntervalCorpus&, const Keep&) {
    // Onsets land on whole steps, so there must be no more events than steps.
    if (line.count < 3 || line.count > line.loopLength) return std::nullopt;
    const double spread = gapSpread(line);
    const double offset = mathRound(line.starts.front());
    const bool uneven = spread > 0.6;
    const std::vector<double> targets = uneven ? maximallyEven(line.count, line.loopLength, offset)
                                               : clusterTargets(line.count, line.loopLength, offset, rng);
    std::vector<Event> events = line.events;
    for (int i = 0; i < line.count; ++i) {
        const Event& old = line.events[i];
        // Moves the onset part of the way to its target: from 3 towards 5 at 0.66 gives 4.32,
        // rounded to 4.
        double start = mathRound((at(targets, i) - old.start) * amount + old.start);
        // Rounding can put two onsets on one step; this keeps them strictly ascending.
        if (i > 0 && events[i - 1].start >= start) start = events[i - 1].start + 1;
        // The room is measured to the next target, as the next event has not been moved yet.
        const double end = i + 1 < line.count ? at(targets, i + 1) : line.loopLength;
        events[i].start = start;
        events[i].length = mathMax(0.25, mathMin(old.length, end - start));
    }
    return Recipe{std::move(events), uneven ? "Same notes; the onsets spread out evenly (maximally even rhythm)."
                                          : "Same notes; the onsets pulled together into little clusters."};
}

std::optional<Recipe> recipePush(const Analysis& line, Generator& rng, double amount, const std::vector<double>&,
                                 const IntervalCorpus&, const Keep&) {
    if (line.count < 2) return std::nullopt;
    std::vector<int> onBeat, eighths;
    for (int i = 1; i < line.count; ++i) {
        const double start = line.starts[i];
        // The previous onset must be more than one step away, or the pushed note would land on it
        // or before it.
        if (!(line.starts[i - 1] < start - 1)) continue;
        if (isOnBeat(start)) {
            onBeat.push_back(i);
        } else if (onEighth(start)) {
            eighths.push_back(i);
        }
    }
    const double candidates = static_cast<double>(onBeat.size() + eighths.size());
    if (candidates == 0) return std::nullopt;
    // k cannot exceed the candidates, so the list picked from below still has an entry.
    const int k = static_cast<int>(mathMin(candidates, mathMax(1, mathRound(candidates * amount))));
    std::vector<Event> events = line.events;
    int fromBeat = 0;
    for (int n = 0; n < k; ++n) {
        // Notes on the beat are used up before any on the eighths.
        std::vector<int>& list = onBeat.empty() ? eighths : onBeat;
        if (&list == &onBeat) ++fromBeat;
        const std::size_t pick = pickIndex(list.size(), rng());
        Event& e = events[list[pick]];
        // Removing the pick keeps a note from being pushed twice.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
        e.start -= 1;
        // The end stays in place: start 8 and length 2 become 7 and 3.
        e.length += 1;
    }
    const char* where = fromBeat >= k  ? " on the beat"
                        : fromBeat > 0 ? " on the beat and the eighths"
                                       : " on the eighths";
    return Recipe{std::move(events), countWords(k, "note") + where + " pushed a sixteenth early (anticipation)."};
}

}  // namespace lr8::chaos
