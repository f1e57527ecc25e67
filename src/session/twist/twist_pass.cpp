/*
 * Runs one twist of a pattern and keeps the state around it. runTwist starts from the committed
 * notes, not from its last output, so a changed setting replaces the previous result instead of
 * piling up on it. The played result is kept in out, by which adoptEditedNotes later tells a hand
 * edit from a twist. settleTwist and restartTwist give the pattern a new committed line;
 * pushTwistUndo saves the old one, so it has to run before them.
 */
#include <cmath>
#include <set>

#include "chaos/note_list_functions.h"
#include "chaos/twist/twist_pass.h"
#include "json/number_text.h"
#include "model/note_edits.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

// The resting settings: all three groups on at amount 0. The algo and keep choices are not
// touched.
void neutralFamilies(model::ChaosSettings& settings) {
    settings.groups = {true, true, true};
    settings.amount = 0;
}

// Start and pitch alone identify a note: one at 4 with pitch 60 gives 4:60, so a new length or
// velocity does not make it fresh.
std::string freshKey(const model::Note& note) {
    return json::numberToString(note.s) + ":" + json::numberToString(note.p);
}

model::TwistReport reportOf(const chaos::LoopTwist& twist, const std::vector<model::Note>& committed) {
    const chaos::TwistResult& result = twist.result;
    model::TwistReport report;
    report.same = result.unchanged;
    report.hasError = result.tooFew;
    report.hasNotes = result.changed;
    report.hasDesc = !result.sentence.empty();
    report.error = result.message;
    report.desc = result.sentence;
    report.identity = result.identity;
    report.used = result.recipes;
    // Notes are filled only when the twist changed something; they take over divisions from the
    // committed line before they are normalized.
    if (result.changed) {
        report.notes = twist.notes;
        chaos::carryDivisions(report.notes, committed);
        chaos::normalizeNotes(report.notes);
    }
    return report;
}

}  // namespace

// The first use takes the pattern's current notes both as base, which resetTwist returns to, and
// as committed.
model::ChaosState& Lyrane::twistStateOf(model::Pattern& pattern) {
    if (!pattern.chaos) {
        model::ChaosState state;
        state.base = model::noteValues(pattern.part.notes);
        state.committed = state.base;
        neutralFamilies(state.set);
        pattern.chaos = std::move(state);
    }
    return *pattern.chaos;
}

void Lyrane::adoptEditedNotes(model::Pattern& pattern, model::ChaosState& state) {
    const std::vector<model::Note> notes = model::noteValues(pattern.part.notes);
    // Notes equal to the last output, or to committed when there is none, are the twist's own.
    // Anything else was edited since and becomes the line the next twist starts from.
    if (chaos::sameNotes(notes, state.out ? *state.out : state.committed)) return;
    state.committed = notes;
    state.out.reset();
}

void Lyrane::runTwist(model::Pattern& pattern) {
    model::ChaosState& state = twistStateOf(pattern);
    // Held before the notes are replaced below, so that markFreshNotes can compare old with new.
    const model::SharedNotes old = pattern.part.notes;
    // The context comes from the position in the roll, the same one whose
    // notes are twisted, so fitting and kick steps match the line.
    const int position = static_cast<int>(rollPatternNumber()) - 1;
    const chaos::TwistRequest request =
        chaos::makeTwistRequest(state.set, state.seed, chaos::buildIntervalCorpus(slots[activeSlot].original),
                                buildTwistContext(activeSlot, position, pattern));
    const chaos::LoopTwist twist = chaos::twistInLoop(state.committed, pattern, request);
    model::TwistReport report = reportOf(twist, state.committed);
    twistMessage = twist.result.tooFew ? twist.result.message : std::string();

    const bool changed = twist.result.changed && !chaos::sameNotes(report.notes, state.committed);
    // The recipes moved the line, but tidied it is the line it was: the
    // report says so, not what the recipes would have done.
    if (twist.result.changed && !changed) {
        report.desc = chaos::nothingChangedSentence(report.used);
        report.hasDesc = !report.desc.empty();
    }
    // When nothing changed, the committed line is played, which also takes away the notes of an
    // earlier twist.
    const std::vector<model::Note> played = chaos::plainNoteCopy(changed ? report.notes : state.committed);
    state.res = std::move(report);
    state.live = changed;
    pattern.part.notes = chaos::notesFromValues(played);
    pattern.part.usesNotes = true;
    state.out = played;
    markFreshNotes(old, pattern);
    if (changed) playCaptured();
    hooks->notesChanged();
}

void Lyrane::markFreshNotes(const model::SharedNotes& old, model::Pattern& pattern) {
    std::set<std::string> known;
    for (const model::NotePtr& note : old) known.insert(freshKey(*note));
    for (const model::NotePtr& note : pattern.part.notes) {
        if (!known.count(freshKey(*note))) note->_fresh = true;
    }
    // Each twist restarts the wait, so the timer of an earlier one cannot clear the new marks too
    // soon.
    timers->clear(freshTimerId);
    freshTimerId = timers->setTimeout(
        [this] {
            freshTimerId = 0;
            if (model::Pattern* shown = currentPattern()) {
                for (const model::NotePtr& note : shown->part.notes) note->_fresh = false;
            }
            hooks->notesChanged();
        },
        kFreshMarkMs);
}

// Draws again until the seed differs from the current one. A draw of 0.5 gives floor(4999.5) + 1 =
// 5000.
double Lyrane::newTwistSeed(double current) {
    double seed = current;
    while (seed == current) seed = std::floor(random() * 9999) + 1;
    return seed;
}

void Lyrane::pushTwistUndo(model::Pattern& pattern, model::ChaosState& state) {
    model::NoteList step = model::snapshotNotes(pattern);
    // The pattern may already be playing the twisted notes, so the step gets the committed ones:
    // undo then leads back to the line before the twist.
    step.notes = chaos::plainNoteCopy(state.committed);
    pattern.pushUndo(std::move(step), undoSerial);
    model::XfState& xf = pattern.xf();
    // Only the first step becomes orig; later calls leave it as it is.
    if (!xf.orig) xf.orig = xf.undo.back();
}

// Takes the playing notes as the new committed line without running a twist, and drops the old
// output and report.
void Lyrane::settleTwist(model::Pattern& pattern) {
    if (!pattern.chaos) return;
    model::ChaosState& state = *pattern.chaos;
    state.committed = model::noteValues(pattern.part.notes);
    state.out.reset();
    state.live = false;
    state.res.reset();
    neutralFamilies(state.set);
}

// Unlike settleTwist, this runs a twist at amount 0 from the given notes, so out, the report and
// the fresh marks are renewed.
void Lyrane::restartTwist(model::Pattern& pattern, model::ChaosState& state, const std::vector<model::Note>& notes) {
    state.committed = chaos::plainNoteCopy(notes);
    neutralFamilies(state.set);
    runTwist(pattern);
}

}  // namespace lr8::app
