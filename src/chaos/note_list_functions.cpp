/*
 * Helpers for code that transforms note lists and then has to explain or place the result. The
 * note part works on plain values: shared notes are copied out, changed and tidied as values, and
 * then wrapped in new objects, so the originals are not touched. The rest joins names for a
 * message, measures distances around the 16-step loop, rounds steps and tells whether a context
 * holds anything.
 */
#include "chaos/note_list_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

#include "json/ecma_math.h"

namespace lr8::chaos {
namespace {

// Pitch ascending, then start ascending, then length descending; a comparison
// with NaN decides nothing and passes on to the next key.
bool tidyOrder(const model::Note& a, const model::Note& b) {
    if (a.p < b.p) return true;
    if (a.p > b.p) return false;
    if (a.s < b.s) return true;
    if (a.s > b.s) return false;
    return a.l > b.l;
}

}  // namespace

std::vector<model::Note> copyNoteValues(const model::SharedNotes& notes) {
    std::vector<model::Note> values;
    values.reserve(notes.size());
    for (const model::NotePtr& note : notes) values.push_back(*note);
    return values;
}

model::SharedNotes notesFromValues(const std::vector<model::Note>& values) {
    model::SharedNotes notes;
    notes.reserve(values.size());
    for (const model::Note& value : values) notes.push_back(std::make_shared<model::Note>(model::plainNote(value)));
    return notes;
}

// Sorts indices rather than notes, so the surviving notes keep their order in the list. Each note
// is compared with the nearest one before it in sorted order that has not been removed.
void normalizeNotes(std::vector<model::Note>& notes) {
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&notes](std::size_t a, std::size_t b) { return tidyOrder(notes[a], notes[b]); });
    std::vector<bool> removed(notes.size(), false);
    for (std::size_t i = 1; i < order.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && removed[order[j - 1]]) --j;
        if (j == 0) continue;
        model::Note& k = notes[order[j - 1]];
        model::Note& n = notes[order[i]];
        // Written as a negated equality so that a NaN pitch also counts as different and leaves
        // both notes alone.
        if (!(n.p == k.p) || n.rec || k.rec) continue;
        if (n.s != k.s) {
            // A note at 0 with length 4 is cut to 2.5 when the next of its pitch starts at 2.5.
            if (n.s < k.s + k.l) k.l = json::mathRound((n.s - k.s) * 1000) / 1000;
        } else {
            // Length needs no merging: tidyOrder puts the longer note first among equal starts, so
            // k already has it.
            k.v = json::mathMax(k.v, n.v);
            k.r = json::mathMax(k.r, n.r);
            removed[order[i]] = true;
        }
    }
    std::vector<model::Note> kept;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!removed[i]) kept.push_back(notes[i]);
    }
    notes = std::move(kept);
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last separator is " and ", also between just two names; one name stands alone.
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

double maxCyclicDistance(const std::vector<double>& starts, double x) {
    if (starts.empty()) return -1;
    double farthest = -std::numeric_limits<double>::infinity();
    // Adding 16 before the second remainder brings negative distances into the loop: from x = 14,
    // a start at 2 gives -12, then 4 steps ahead.
    for (double v : starts) farthest = json::mathMax(farthest, std::fmod(std::fmod(v - x, 16) + 16, 16));
    return farthest;
}

double roundThousandths(double x) { return json::mathRound(x * 1000) / 1000; }

double stepBefore(double x) { return x != 0 && !std::isnan(x) ? x - 1 : 0; }

bool contextIsEmpty(const Context& context) {
    return context.others.empty() && context.scale.empty() && context.kickSteps.empty();
}

}  // namespace lr8::chaos
