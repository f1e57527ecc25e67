/*
 * Presses the fold-out's transform tools and checks their effect on the notes in the model or in
 * the roll. Several checks are spread over consecutive steps: one step makes the change, and the
 * next waits for the phrase before it counts. The steps therefore depend on their order, and the
 * DIV steps also share runner.noteCount, the playing count taken before the cut. A non-empty wait
 * text is returned before anything is pressed or read.
 */
#include "selftest/steps/sequencer/transform_steps.h"

#include <algorithm>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/sequencer/sequencer_step_support.h"
#include "selftest/steps/step_support.h"
#include "selftest/steps/sequencer/twist_step_support.h"

namespace lr8::gui::steps {

namespace {
constexpr double kDensityHalf = 50;
constexpr double kDensityFull = 100;

// The current pattern has notes and each is divided into `count` hits; an
// undivided note (count 0) counts as one hit.
bool everyNoteRepeats(SelfTestRunner& runner, double count) {
    return withModel(runner, [count](app::Lyrane& model) {
        const model::Pattern* pattern = model.currentPattern();
        // An empty note list must be refused here, since all_of is true for an empty range and
        // would report a ratchet that touched nothing.
        if (pattern == nullptr || pattern->part.notes.empty()) return false;
        return std::all_of(pattern->part.notes.begin(), pattern->part.notes.end(),
                           [count](const model::NotePtr& note) { return std::max(note->r, 1.0) == count; });
    });
}

// DENSITY set the way a drag ends: the value with its change callback, then
// the drag-end callback.
void dragDensity(SelfTestRunner& runner, double value) {
    juce::Slider& density = twistFoldOut(runner).densitySlider();
    // Setting the value in code fires the change callback but not the drag-end one, which is why
    // the latter is called by hand. It has to be assigned, as calling an empty std::function
    // throws.
    density.setValue(value, juce::sendNotificationSync);
    density.onDragEnd();
}

int playingRollNotes(SelfTestRunner& runner) { return sequencer(runner).countRollNotes(false); }
}  // namespace

juce::String ratchetTwo(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    press(twistFoldOut(runner).repeatButton(2));
    return everyNoteRepeats(runner, 2) ? juce::String() : juce::String("ratchet");
}

juce::String transformUndo(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    press(twistFoldOut(runner).undoButton());
    const bool undivided = withModel(runner, [](app::Lyrane& model) {
        const model::Pattern* pattern = model.currentPattern();
        // Unlike everyNoteRepeats, this passes with no pattern or no notes: only a note still
        // divided into more than one hit counts as a failed undo.
        return pattern == nullptr || std::none_of(pattern->part.notes.begin(), pattern->part.notes.end(),
                                                  [](const model::NotePtr& note) { return note->r > 1; });
    });
    return undivided ? juce::String() : juce::String("undo");
}

juce::String densityHalf(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // Nothing is checked here; densityOutlines looks at the result after its own wait.
    dragDensity(runner, kDensityHalf);
    return {};
}

juce::String densityOutlines(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    SeqSection& seq = sequencer(runner);
    // Both counts and the snapshot are taken before DENSITY goes back to 100. At 50 some notes
    // must be muted and some still playing, so 0 muted or 0 playing fails. The return to 100
    // happens in either case, and densityFull depends on it.
    const int muted = seq.countRollNotes(true);
    const int playing = seq.countRollNotes(false);
    runner.snapshot("roll_density50.png", seq.rollView());
    dragDensity(runner, kDensityFull);
    if (muted > 0 && playing > 0) return {};
    return "muted " + juce::String(muted) + ", playing " + juce::String(playing);
}

juce::String densityFull(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    return sequencer(runner).countRollNotes(true) == 0 ? juce::String() : juce::String("still muted");
}

juce::String divTwo(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // Stored before the press, because divCutsNotes and undoCopyAsItWas both compare with the
    // uncut count.
    runner.noteCount = playingRollNotes(runner);
    press(twistFoldOut(runner).divButton(2));
    return {};
}

juce::String divCutsNotes(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    TwistFoldOut& twist = twistFoldOut(runner);
    runner.snapshot("roll_div2.png", sequencer(runner).rollView());
    // Counted before UNDO is pressed, while the notes are still cut. With 8 playing notes stored
    // by divTwo, 9 or more pass here, and undoCopyAsItWas then expects 8 again.
    const int count = playingRollNotes(runner);
    press(twist.undoButton());
    // The toggle state is read after UNDO, so this also checks that the DIV button no longer shows
    // as pressed.
    if (count > runner.noteCount && !twist.divButton(2).getToggleState()) return {};
    return juce::String(runner.noteCount) + " -> " + juce::String(count);
}

juce::String undoCopyAsItWas(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    const int count = playingRollNotes(runner);
    return count == runner.noteCount ? juce::String() : juce::String(count);
}

juce::String ratchetsKeptByChaos(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    TwistFoldOut& twist = twistFoldOut(runner);
    press(twist.repeatButton(3));
    // Checked before CHAOS is asked for another move, so a ratchet that never applied isn't
    // reported as one that CHAOS dropped.
    if (!everyNoteRepeats(runner, 3)) return "RATCHET did not apply on CAPTURED";
    press(twist.againButton());
    return everyNoteRepeats(runner, 3) ? juce::String() : juce::String("CHAOS dropped the ratchets");
}

}  // namespace lr8::gui::steps
