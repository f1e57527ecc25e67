/*
 * Cooks a list of ingredient numbers into a variation of the captured notes. Adding, removing or
 * stirring mixes the whole list again from the committed notes, so one dish doesn't build on the
 * last. The outcome goes into the pattern as a pending twist, to be kept or undone. A weak
 * reference to the pattern cooked last tells whether that twist is still the one in view; if it
 * isn't, the old list is dropped.
 */
#include "chaos/twist/cauldron.h"

#include <cmath>

#include "chaos/line_analysis.h"
#include "chaos/note_list_functions.h"
#include "chaos/similarity.h"
#include "chaos/twist/twist_pass.h"
#include "model/note_edits.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

bool isIngredient(int index) { return index >= 0 && index < chaos::kCauldronIngredients; }

// The dish is still pending: the pattern in view is the one cooked last and
// its twist is in force.
bool dishPending(const Lyrane& app) {
    const model::Pattern* pattern = app.currentPattern();
    // The pattern is tested for null first, so a missing pattern and an expired dish, which locks
    // to null, don't pass as a match.
    return pattern && pattern == app.cauldronDish.lock().get() && pattern->chaos && pattern->chaos->live;
}

double identityOf(const std::vector<model::Note>& committed, const std::vector<model::Note>& cooked,
                  const model::Pattern& pattern) {
    // A length of 0 or NaN counts as 16 steps.
    const double length = pattern.length == 0 || std::isnan(pattern.length) ? 16 : pattern.length;
    const std::vector<chaos::LineNote> oldLine = chaos::loopLine(committed, pattern);
    const std::vector<chaos::LineNote> newLine = chaos::loopLine(cooked, pattern);
    // A line of fewer than two notes isn't compared and counts as fully identical.
    if (oldLine.size() < 2 || newLine.size() < 2) return 1;
    return chaos::similarity(chaos::analyseLine(oldLine, length), chaos::analyseLine(newLine, length), "");
}

}  // namespace

void Lyrane::addIngredient(int index) {
    if (!isIngredient(index)) return;
    if (!hasCapturedNotes()) {
        workOnCaptured();
        playCaptured();
        if (!hasCapturedNotes()) return;
    }
    // Ingredients left from a dish that is no longer pending would otherwise be cooked into the
    // new one.
    if (!cauldron.empty() && !dishPending(*this)) cauldron.clear();
    if (cauldron.size() >= chaos::kCauldronCapacity) {
        cauldronMessage = "The cauldron is full (5) -- take one out, or KEEP what is cooked.";
        hooks->changed();
        return;
    }
    cauldron.push_back(index);
    mixCauldron();
}

// Takes a place in the list, not an ingredient number, since the same ingredient may stand in it
// more than once.
void Lyrane::removeIngredient(int position) {
    if (position < 0 || position >= static_cast<int>(cauldron.size())) return;
    cauldron.erase(cauldron.begin() + position);
    mixCauldron();
}

void Lyrane::emptyCauldron() {
    if (cauldron.empty() && cauldronMessage.empty()) return;
    cauldron.clear();
    // Mixing an empty list puts the committed notes back and ends the pending twist. The mix
    // returns early when there are no captured notes, so the message is cleared separately below.
    mixCauldron();
    cauldronMessage.clear();
}

void Lyrane::stirCauldron() {
    if (cauldron.empty()) {
        cauldronMessage = "Nothing to stir yet -- throw an ingredient in.";
        hooks->changed();
        return;
    }
    // Only the seed changes: the same ingredients are cooked again from the same committed notes.
    cauldronStirSeed = newTwistSeed(cauldronStirSeed);
    mixCauldron();
}

void Lyrane::keepCauldron() {
    if (!hasTwistResult()) return;
    keepTwist();
    cauldron.clear();
    cauldronMessage = "Kept -- the cauldron is empty, the next mix works on this.";
    hooks->changed();
}

void Lyrane::undoCauldron() {
    cauldron.clear();
    cauldronMessage.clear();
    undoTwist();
}

void Lyrane::toggleCauldron() {
    cauldronOpen = !cauldronOpen;
    if (cauldronOpen) {
        workOnCaptured();
        playCaptured();
    }
    cauldronMessage.clear();
    hooks->changed();
}

void Lyrane::syncCauldron() {
    if (!cauldron.empty() && !(hasCapturedNotes() && dishPending(*this))) cauldron.clear();
}

chaos::CauldronDish Lyrane::cookCauldron(const std::vector<model::Note>& committed,
                                         const model::Pattern& pattern) const {
    // A pattern without twist state keeps nothing: all four flags are false.
    const std::array<bool, 4> keep = pattern.chaos ? pattern.chaos->set.keep : std::array<bool, 4>{};
    // The pattern number counts from 1 and the context's position from 0, so number 5 becomes 4.
    const int position = static_cast<int>(rollPatternNumber()) - 1;
    return chaos::cookCauldron(committed, pattern, cauldron, cauldronStirSeed, keep,
                               chaos::buildIntervalCorpus(slots[activeSlot].original),
                               buildTwistContext(activeSlot, position, pattern));
}

void Lyrane::mixCauldron() {
    if (!hasCapturedNotes()) return;
    const model::PatternPtr shared = sharedCurrentPattern();
    model::Pattern& pattern = *shared;
    model::ChaosState& state = twistStateOf(pattern);
    // Must run before the committed notes are read below, so that whatever it changes in the twist
    // state is part of this mix.
    adoptEditedNotes(pattern, state);
    // Held until the end, where the new notes are marked against these.
    const model::SharedNotes old = pattern.part.notes;

    std::vector<model::Note> notes = state.committed;
    model::TwistReport report;
    report.hasNotes = true;
    report.hasDesc = true;
    chaos::CauldronDish dish;
    if (!cauldron.empty()) {
        dish = cookCauldron(state.committed, pattern);
        notes = dish.notes;
        chaos::normalizeNotes(notes);
        report.desc = dish.desc;
        report.identity = identityOf(state.committed, notes, pattern);
    }
    // An empty cauldron ends up here as well: its notes are the committed ones, so the twist isn't
    // live and no result is stored.
    const bool same = chaos::sameNotes(notes, state.committed);
    report.same = same;
    report.notes = notes;

    cauldronDish = shared;
    const std::vector<model::Note> played = chaos::plainNoteCopy(notes);
    pattern.part.notes = chaos::notesFromValues(played);
    pattern.part.usesNotes = true;
    state.out = played;
    state.live = !same;
    if (same) state.res.reset();
    else state.res = std::move(report);

    twistMessage.clear();
    cauldronMessage.clear();
    if (!cauldron.empty()) {
        if (same) {
            cauldronMessage = "Nothing came out of that -- try another mix, or STIR.";
        } else {
            const std::vector<chaos::CauldronIngredient>& table = chaos::cauldronIngredients();
            for (std::size_t i = 0; i < cauldron.size(); ++i) {
                // dish.texts runs parallel to the cauldron, one text per ingredient in the same
                // order; an empty one falls back on the ingredient's fixed sentence.
                const chaos::CauldronIngredient& e = table[static_cast<std::size_t>(cauldron[i])];
                if (!cauldronMessage.empty()) cauldronMessage += "  ";
                cauldronMessage += e.name + ": " + (dish.texts[i].empty() ? e.sentence : dish.texts[i]);
            }
        }
        for (const std::string& extra : dish.extras) cauldronMessage += "  (" + extra + ".)";
    }
    markFreshNotes(old, pattern);
    if (!same) playCaptured();
    hooks->notesChanged();
}

}  // namespace lr8::app
