/*
 * Decides which recipe runs and whether a set of events may stand. pickRecipe passes the named
 * recipe, or the autoOrder sequence one by one, to tryRecipe and stops at the first result.
 * applyKeep pulls events back under the family and KEEP rules, then refuses what still breaks the
 * loop or the contour. orderFamilies turns the weights from familyWeights into a random order of
 * names. Both orders use generators made from the given seeds, so the same input gives the same
 * order.
 */
#include "chaos/recipes/recipe_choice.h"

#include <algorithm>
#include <cmath>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_helpers.h"
#include "chaos/recipes/recipe_run.h"
#include "chaos/recipes/recipe_tables.h"
#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

using json::mathMax;
using json::mathMin;

// autoOrder skips these three ids, so pickRecipe reaches them only when the caller names one.
bool autoOnly(const std::string& id) { return id == "widen" || id == "mirror" || id == "reverse"; }

PickResult failure(std::string recipeId, bool blocked, const Keep& keep) {
    PickResult r;
    r.failed = true;
    r.blocked = blocked;
    // KEEP is given as the cause only when a switch is on; a block with all switches off sets
    // blocked alone.
    r.keepBlocked = blocked && keep.any();
    r.recipeId = std::move(recipeId);
    return r;
}

double octaveInto(double p, double lowest, double highest) {
    // Adding 12 to an infinite pitch, or chasing an infinite bound, would never end, hence the
    // finite checks.
    if (!std::isfinite(p)) return p;
    if (std::isfinite(lowest)) {
        while (p < lowest) p += 12;
    }
    if (std::isfinite(highest)) {
        while (p > highest) p -= 12;
    }
    // A range narrower than an octave may hold no octave of p. With 60..64, a p of 67 drops to 55
    // and is then raised to 60, which changes its pitch class.
    return mathMax(lowest, p);
}

// Onsets ascending by more than 0.01 inside the loop; lengths fitted into it.
// Written so that a NaN start or pitch is refused too.
bool placeInLoop(std::vector<Event>& events, double loopLength) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        Event& e = events[i];
        if (!(e.start >= 0) || !(e.start <= loopLength - 0.25)) return false;
        if (i > 0 && !(e.start > events[i - 1].start + 0.01)) return false;
        // The start test above leaves at least 0.25 before the loop's end. In a loop of 16, a note
        // at 15 with length 4 is cut to 1. Overlap with the next note is not touched.
        e.length = mathMax(0.25, mathMin(e.length, loopLength - e.start));
        if (!(e.pitch >= 12 && e.pitch <= 108)) return false;
    }
    return true;
}

bool choiceKeepsContour(const Analysis& line, const std::vector<Event>& events) {
    for (std::size_t i = 1; i < events.size(); ++i) {
        const double sign = signOf(events[i].pitch - events[i - 1].pitch);
        if (!(sign == line.contour[i - 1])) return false;
    }
    return true;
}

double stepShare(const Analysis& a) {
    double steps = 0;
    for (double interval : a.intervals) steps += std::abs(interval) <= 2 ? 1 : 0;
    // The divisor is at least 1, so a line without intervals gives 0 instead of dividing by zero.
    return steps / std::max<double>(1, a.intervals.size());
}

}  // namespace

std::vector<int> autoOrder(const RecipeTable& table, const std::string& family, double seed) {
    Generator rng = makeMulberry32(deriveSeed(seed, 41072, familyIndex(family)));
    std::vector<std::pair<double, int>> keyed;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Only recipes that take part use a draw. Adding one to the table shifts the draws of
        // those after it and so can change the order for existing seeds.
        if (!autoOnly(table[i].id)) keyed.emplace_back(rng(), static_cast<int>(i));
    }
    // Draws of 0.7, 0.2 and 0.5 for positions 0, 1 and 2 give the order 1, 2, 0. Equal draws keep
    // table order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> order;
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

PickResult pickRecipe(const Analysis& line, const std::string& family, const std::string& id, double amount,
                      const Keep& keep, double seed, const IntervalCorpus& corpus) {
    const RecipeTable& table = recipeTable(family);
    if (!id.empty() && id != "auto" && recipeIndex(table, id) >= 0) {
        bool ran = false, blocked = false;
        std::optional<PickResult> result = tryRecipe(seed, family, id, table, line, amount, keep, corpus, ran, blocked);
        if (result) return *result;
        return failure(id, blocked, keep);
    }
    bool anyBlocked = false;
    std::string firstRan;
    for (int i : autoOrder(table, family, seed)) {
        bool ran = false, blocked = false;
        std::optional<PickResult> result =
            tryRecipe(seed, family, table[i].id, table, line, amount, keep, corpus, ran, blocked);
        if (result) return *result;
        anyBlocked = anyBlocked || blocked;
        // On failure the result names the first recipe that ran, or holds an empty id if none did.
        if (ran && firstRan.empty()) firstRan = table[i].id;
    }
    return failure(firstRan, anyBlocked, keep);
}

std::optional<std::vector<Event>> applyKeep(const Analysis& line, std::vector<Event> events, const Keep& keep,
                                            const std::string& family) {
    // Checked before the loop, which indexes line.events with the positions of events.
    if (static_cast<int>(events.size()) != line.count) return std::nullopt;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& own = line.events[i];
        if (family == "melody") {
            events[i].start = own.start;
            events[i].length = own.length;
        }
        if (family == "rhythm") events[i].pitch = own.pitch;
        // Snapping comes before the octave moves, since a snap afterwards could push a pitch out
        // of the range again.
        if (keep.pitch) events[i].pitch = scaleSnap(events[i].pitch, line.pitchClasses);
        if (keep.range) events[i].pitch = octaveInto(events[i].pitch, line.lowest, line.highest);
    }
    // Restored after snapping and octave moves so that those cannot alter the ends. Pitch and
    // start come back, the length does not.
    if (keep.ends && !events.empty()) {
        for (std::size_t i : {std::size_t{0}, events.size() - 1}) {
            events[i].pitch = line.events[i].pitch;
            events[i].start = line.events[i].start;
        }
    }
    if (!placeInLoop(events, line.loopLength)) return std::nullopt;
    // Tested last, because each step above may have changed a pitch.
    if (keep.contour && events.size() >= 2 && !choiceKeepsContour(line, events)) return std::nullopt;
    return events;
}

FamilyWeights familyWeights(const Analysis& a, const Keep& keep) {
    FamilyWeights w;
    w.rhythm = 0.35;
    if (a.offGridShare < 0.15) w.rhythm += 0.35;
    if (gapSpread(a) < 0.6) w.rhythm += 0.2;
    w.melody = 0.35;
    if (a.pitchClasses.size() <= 3) w.melody += 0.35;
    if (stepShare(a) > 0.7) w.melody += 0.15;
    // Even with this deduction melody keeps at least 0.15, so its weight stays above zero.
    if (keep.pitch && keep.contour) w.melody -= 0.2;
    w.motif = a.motif && !a.motif->assumed ? 0.55 : a.count < 5 ? 0.1 : 0.3;
    return w;
}

std::vector<std::string> orderFamilies(const std::vector<LineNote>& notes, double loopLength, const Keep& keep,
                                       double seedA, double seedB) {
    const FamilyWeights w = familyWeights(analyseLine(notes, loopLength), keep);
    std::vector<std::pair<std::string, double>> candidates;
    const std::pair<const char*, double> weights[] = {{"rhythm", w.rhythm}, {"melody", w.melody}, {"motif", w.motif}};
    for (const auto& [name, weight] : weights) {
        if (weight > 0) candidates.emplace_back(name, weight);
    }
    Generator rng = makeMulberry32(deriveSeed(seedA, seedB, 23057));
    std::vector<std::string> order;
    while (!candidates.empty()) {
        double total = 0;
        for (const auto& c : candidates) total += c.second;
        double r = rng() * total;
        std::size_t k = 0;
        // Walks the weights until r falls inside one. With 0.9, 0.35 and 0.3 the total is 1.55; a
        // draw of 0.7 gives 1.085, which passes rhythm and leaves 0.185, so melody is chosen. The
        // bound on k gives any rounding remainder to the last candidate.
        while (k + 1 < candidates.size() && r >= candidates[k].second) {
            r -= candidates[k].second;
            ++k;
        }
        order.push_back(candidates[k].first);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return order;
}

}  // namespace lr8::chaos
