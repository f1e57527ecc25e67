/*
 * Works on one bar's notes by value: the list functions copy what they keep and return it, so a
 * caller's list stays as it was. Results are rounded to thousandths.
 */
#include "generator/note_shaping.h"

#include <algorithm>
#include <cmath>

#include "chaos/note_list_functions.h"
#include "chaos/recipes/recipe_helpers.h"
#include "json/ecma_math.h"

namespace lr8::app {

double clampRange(double x, double low, double high) { return json::mathMax(low, json::mathMin(high, x)); }

IdeaNotes notesBefore(const IdeaNotes& notes, double x) {
    IdeaNotes before;
    for (const IdeaNote& note : notes) {
        if (note.start < x) before.push_back(note);
    }
    return before;
}

IdeaNotes legatoLengths(const IdeaNotes& notes, double barLength, double factor) {
    IdeaNotes sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const IdeaNote& a, const IdeaNote& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        IdeaNote& note = sorted[i];
        const double next = i + 1 < sorted.size() ? sorted[i + 1].start : barLength;
        // Notes sharing a start have no gap, so only the last of a stack is held: starts 0, 0, 4
        // with factor 0.9 leave the first length alone and cap the second at 3.6.
        if (!(next > note.start)) continue;
        const double length = note.length == 0 || std::isnan(note.length) ? 99 : note.length;
        note.length =
            chaos::roundThousandths(json::mathMax(json::mathMin(length, (next - note.start) * factor), 0.5));
    }
    return sorted;
}

double genVelocity(const GenMood& mood, double base, double start) {
    // Base 0.8 at energy 1 on a beat gives 1.02, clamped to 1.
    const double v = base + 0.12 * mood.energy + (chaos::isOnBeat(start) ? 0.1 : 0);
    return clampRange(chaos::roundThousandths(v), 0.25, 1);
}

}  // namespace lr8::app
