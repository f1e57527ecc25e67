/*
 * Turns the twist panel's actions into changes of the captured pattern. Setting changes go through
 * editTwistSettings, which adopts hand edits, applies the change and runs the twist again, so
 * every change is heard at once. keepTwist makes the result the new committed line and resetTwist
 * goes back to base, both saving an undo step where the committed line would be lost. Without
 * captured notes in view, these actions leave the pattern alone.
 */
#include <cmath>

#include "chaos/recipes/recipe_choice.h"
#include "chaos/seeded_generator.h"
#include "chaos/twist/twist_pass.h"
#include "json/ecma_math.h"
#include "model/kinds.h"
#include "model/note_edits.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

bool isFamily(int family) { return family >= 0 && family < 3; }

}  // namespace

bool Lyrane::hasCapturedNotes() const { return isCapturedView() && isPatternUsed(currentPattern()); }

bool Lyrane::hasTwistResult() const {
    if (!hasCapturedNotes()) return false;
    const model::Pattern* pattern = currentPattern();
    // A density below 100 also counts as a result, so keepTwist can act when no twist is live.
    return (pattern->chaos && pattern->chaos->live) || pattern->xfOrDefault().density < 100;
}

void Lyrane::editTwistSettings(const std::function<void(model::ChaosState&)>& edit) {
    if (!hasCapturedNotes()) return;
    model::Pattern& pattern = *currentPattern();
    model::ChaosState& state = twistStateOf(pattern);
    // Comes before the edit, so that an edit reading committed, as in surpriseMe, sees the notes
    // as they are now.
    adoptEditedNotes(pattern, state);
    if (edit) edit(state);
    runTwist(pattern);
}

void Lyrane::toggleTwistFamily(int family) {
    if (!isFamily(family)) return;
    editTwistSettings([family](model::ChaosState& state) { state.set.groups[family] = !state.set.groups[family]; });
}

void Lyrane::setTwistAlgo(int family, const std::string& id) {
    if (!isFamily(family)) return;
    editTwistSettings([family, id](model::ChaosState& state) {
        state.set.algo[family] = id;
        // Picking a named recipe switches its family on; going back to auto leaves the switch as
        // it was.
        if (id != "auto") state.set.groups[family] = true;
    });
}

void Lyrane::setTwistAmount(double value) {
    editTwistSettings([value](model::ChaosState& state) {
        // Rounded first, then held to 0 to 100: 49.6 becomes 50, 120 becomes 100 and -3 becomes 0.
        state.set.amount = json::mathMax(0, json::mathMin(100, json::mathRound(value)));
    });
}

void Lyrane::toggleTwistKeep(int index) {
    if (index < 0 || index > 3) return;
    editTwistSettings([index](model::ChaosState& state) { state.set.keep[index] = !state.set.keep[index]; });
}

void Lyrane::toggleTwistListen() {
    editTwistSettings([](model::ChaosState& state) { state.set.listen = !state.set.listen; });
}

void Lyrane::twistAgain() {
    editTwistSettings([this](model::ChaosState& state) { state.seed = newTwistSeed(state.seed); });
}

void Lyrane::surpriseMe() {
    // May be fetched before any check, since it is only dereferenced inside the edit, which does
    // not run without captured notes.
    const model::Pattern* pattern = currentPattern();
    editTwistSettings([this, pattern](model::ChaosState& state) {
        // The seed is drawn first because the choice of families depends on it.
        state.seed = newTwistSeed(state.seed);
        chooseTwistFamilies(state.set, state.committed, *pattern, state.seed);
        // At amount 0, the resting value, the surprise gets 50 instead; an amount already set is
        // left alone.
        if (state.set.amount == 0 || std::isnan(state.set.amount)) state.set.amount = 50;
    });
}

// Switches on the first family in the order found for this line, and sometimes the second. The
// choice is drawn from the seed, so the same seed, notes and keeps give the same families.
void Lyrane::chooseTwistFamilies(model::ChaosSettings& settings, const std::vector<model::Note>& notes,
                                 const model::Pattern& pattern, double seed) const {
    const chaos::Keep keep{settings.keep[model::kKeepPitch], settings.keep[model::kKeepContour],
                           settings.keep[model::kKeepRange], settings.keep[model::kKeepEnds]};
    const std::vector<std::string> order =
        chaos::orderFamilies(chaos::loopLine(notes, pattern), chaos::loopLengthOf(pattern), keep, seed, 0);
    const auto switchOn = [&settings](const std::string& name) {
        for (std::size_t f = 0; f < model::kTwistFamilyNames.size(); ++f) {
            if (name == model::kTwistFamilyNames[f]) settings.groups[f] = true;
        }
    };
    settings.groups = {false, false, false};
    if (!order.empty()) switchOn(order[0]);
    // A draw of 0.25 adds the second family, one of 0.3 or more does not.
    if (order.size() >= 2 && chaos::makeMulberry32(chaos::deriveSeed(seed, 94, 2))() < 0.3) switchOn(order[1]);
    settings.algo = {"auto", "auto", "auto"};
}

void Lyrane::resetTwist() {
    if (!hasCapturedNotes()) return;
    model::Pattern& pattern = *currentPattern();
    if (!pattern.chaos) return;
    model::ChaosState& state = *pattern.chaos;
    // True once an earlier keep or a hand edit has changed the committed line. A twist that is
    // merely live has not, so dropping it needs no undo step.
    const bool moved = !chaos::sameNotes(state.committed, state.base);
    if (!state.live && !moved) return;
    if (moved) pushTwistUndo(pattern, state);
    const std::vector<model::Note> base = state.base;
    restartTwist(pattern, state, base);
}

void Lyrane::keepTwist() {
    if (!hasTwistResult()) return;
    model::Pattern& pattern = *currentPattern();
    model::ChaosState& state = twistStateOf(pattern);
    const bool wasLive = state.live;
    // Saved first, because restartTwist and settleTwist both overwrite the committed line.
    pushTwistUndo(pattern, state);
    // The playing notes become the committed line, and the settings go back to rest so that the
    // same twist is not applied on top of itself.
    if (wasLive) restartTwist(pattern, state, model::noteValues(pattern.part.notes));
    // If divisions were written into the notes, the line has changed again and is committed once
    // more.
    if (pattern.bakeDivIntoNotes()) settleTwist(pattern);
    if (isCapturedView()) playCaptured();
    hooks->notesChanged();
}

void Lyrane::workOnCaptured() {
    ensureSets(slots[activeSlot]);
    refreshCaptured(slots[activeSlot]);
    setView(model::kSetCaptured);
    // Taken after setView, so that the list follows the view just chosen.
    viewList = &viewedSet(slots[activeSlot]);
    notifyChanged();
}

void Lyrane::openTwistPanel() {
    twistPanelOpen = true;
    workOnCaptured();
    model::Pattern* pattern = currentPattern();
    // Settings left from a twist that is not live return to rest when the panel opens; a live
    // twist keeps the settings that made it.
    if (isCapturedView() && isPatternUsed(pattern) && pattern->chaos && !pattern->chaos->live) {
        pattern->chaos->set.groups = {true, true, true};
        pattern->chaos->set.amount = 0;
    }
    playCaptured();
    hooks->changed();
}

void Lyrane::pressUndo() { undoTwist(); }

}  // namespace lr8::app
