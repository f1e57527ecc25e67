/*
 * Works the TWIST IT controls as a user would and then reads the model to see whether the change
 * arrived. A step returns an empty text when it passes, otherwise the reason or a DEFERRED text.
 * phraseOfEight has to run first: it adds the notes and stores ORIGINAL's text in the runner, and
 * the other steps defer while that text is empty. All steps share one model, so some of them open
 * the panel or reset the twist themselves before they measure.
 */
#include "selftest/steps/sequencer/twist_steps.h"

#include "chaos/twist/twist_presets.h"
#include "gui/page/lyrane_view.h"
#include "model/kinds.h"
#include "selftest/steps/step_support.h"
#include "selftest/steps/sequencer/twist_step_support.h"

namespace lr8::gui::steps {

namespace {
// The phrase: seven notes a minor third apart, one every two steps, on top of
// what ORIGINAL already holds.
constexpr int kPhraseNotes = 7;
constexpr double kPhraseLowPitch = 48;
constexpr double kChaosAmount = 60;
constexpr int kUpsideDownPresetId = 13;  // the presets menu's ids start at 1
// Menu id 13 is table index 12, the form in which twistPresetIndex is compared below.
constexpr int kUpsideDownPresetIndex = kUpsideDownPresetId - 1;

// A twist state that has none uses the default settings, which listen.
bool listening(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) {
        const model::ChaosState* state = currentTwistState(model);
        return state == nullptr || state->set.listen;
    });
}

// The model offers a toggle, so the test keeps a panel that is already open from being closed.
void openTwist(app::Lyrane& model) {
    if (!model.twistPanelOpen) model.toggleTwistPanel();
}

// The index of the last preset named `name` in the table, -1 when none is.
int presetIndex(const std::string& name) {
    const std::vector<chaos::TwistPreset>& presets = chaos::twistPresets();
    // The size is made a signed int before 1 is taken off, so an empty table starts at -1 and
    // skips the loop instead of wrapping round. Counting down is what makes the last of several
    // equal names win.
    for (int i = static_cast<int>(presets.size()) - 1; i >= 0; --i)
        if (presets[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

}  // namespace

// Judges nothing itself: it prepares the notes and records the layout and ORIGINAL's text for
// steps that compare against them later.
juce::String phraseOfEight(SelfTestRunner& runner) {
    withModel(runner, [](app::Lyrane& model) {
        const int slot = model.activeSlot;
        const int pattern = static_cast<int>(model.editingSeq);
        // With i from 1 to 7 the starts are 2, 4, 6, 8, 10, 12, 14 and the pitches 51, 54, 57, 48,
        // 51, 54, 57: i % 4 falls back to 0 at i = 4, which gives the lowest pitch.
        for (int i = 1; i <= kPhraseNotes; ++i)
            model.addNote(slot, pattern, model::Note{2.0 * i, 1, kPhraseLowPitch + 3 * (i % 4), 1});
        // Called once after all the notes, while the lock is still held.
        model.hooks->notesChanged();
    });
    LyraneView& view = runner.getView();
    // Bounds are relative to each component's own parent, so a later comparison has to read them
    // from the same components in the same way.
    runner.rollBeforeTwist = view.getSeqSection().rollView().getBounds();
    runner.drumsBeforeTwist = view.getDrumSection().getBounds();
    runner.keyboardBeforeTwist = view.getKeyboard().getBounds();
    runner.contentHeightBeforeTwist = view.contentHeight();
    // Taken after the notes are in, so the phrase belongs to the reference. The text doubles as
    // the sign that this step ran: waitForPhrase looks at nothing else.
    runner.savedOriginal = withModel(runner, [](app::Lyrane& model) { return originalPatternText(model); });
    return {};
}

// Rest means that every family button is on and that the pattern has no twist state, or one with
// amount 0 that is not live.
juce::String chaosAtRest(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    TwistFoldOut& twist = twistFoldOut(runner);
    bool everyGroupOn = true;
    for (int family = 0; family < TwistFoldOut::kFamilies; ++family)
        everyGroupOn = everyGroupOn && twist.familyButton(family).getToggleState();
    const bool atRest = withModel(runner, [](app::Lyrane& model) {
        const model::ChaosState* state = currentTwistState(model);
        return state == nullptr || (state->set.amount == 0 && !state->live);
    });
    return everyGroupOn && atRest ? juce::String() : juce::String("not at rest");
}

juce::String chaosAmountAgain(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    TwistFoldOut& twist = twistFoldOut(runner);
    // The synchronous notification runs the slider's listeners before setValue returns, so AGAIN
    // is pressed with the new amount already delivered. A slider that already stood at 60 would
    // send nothing.
    twist.amountSlider().setValue(kChaosAmount, juce::sendNotificationSync);
    press(twist.againButton());
    const bool took = withModel(runner, [](app::Lyrane& model) {
        const model::ChaosState* state = currentTwistState(model);
        // 60 is a whole number that a double holds exactly, so comparing with == needs no
        // tolerance.
        return state != nullptr && state->set.groups[model::kMelody] && state->set.amount == kChaosAmount;
    });
    return took ? juce::String() : juce::String("AMOUNT did not take");
}

juce::String slotsListening(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    Btn& slots = twistFoldOut(runner).slotsButton();
    // isShowing asks for a window on the desktop as well, which press() does not, so this step
    // fails without one.
    if (!slots.isShowing() || !slots.getToggleState() || !listening(runner)) return "not on at the start";
    // Two presses make a round trip: the first must turn listening off and the second on again,
    // which leaves the setting as later steps expect it.
    press(slots);
    const bool afterFirst = listening(runner);
    press(slots);
    const bool afterSecond = listening(runner);
    return !afterFirst && afterSecond ? juce::String() : juce::String("the toggle");
}

// Both texts are read from the active slot and the edited sequence, so the comparison holds only
// while these are the same as when phraseOfEight saved its text.
juce::String originalUntouched(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    const std::string now = withModel(runner, [](app::Lyrane& model) { return originalPatternText(model); });
    return now == runner.savedOriginal ? juce::String() : juce::String("ORIGINAL changed");
}

juce::String presetPickOpensTwist(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    withModel(runner, [](app::Lyrane& model) { openTwist(model); });
    // Read after the panel is open, so that a change caused by opening is not credited to the
    // preset.
    const std::string before = withModel(runner, [](app::Lyrane& model) { return currentPatternText(model); });
    // Calls the menu's callback with the id directly; no popup is opened.
    twistFoldOut(runner).presetsSelect().onSelect(kUpsideDownPresetId);
    const bool picked = withModel(runner, [](app::Lyrane& model) {
        const model::Pattern* pattern = model.currentPattern();
        return model.twistPanelOpen && model.isCapturedView() && pattern != nullptr && !pattern->part.notes.empty() &&
               model.twistPresetIndex == kUpsideDownPresetIndex;
    });
    if (!picked) return "not picked";
    const std::string after = withModel(runner, [](app::Lyrane& model) { return currentPatternText(model); });
    return after != before ? juce::String() : juce::String("not picked");
}

// Picks two recipes by their menu captions and expects the matching keys in the model: "Mirror"
// becomes "mirror" and "Line backwards" becomes "reverse".
juce::String recipePicksInModel(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    withModel(runner, [](app::Lyrane& model) { openTwist(model); });
    TwistFoldOut& twist = twistFoldOut(runner);
    for (const auto& [family, text] :
         {std::pair{model::kMelody, "Mirror"}, std::pair{model::kMotif, "Line backwards"}}) {
        Select& recipes = twist.recipeSelect(family);
        recipes.onSelect(itemIdOf(recipes, text));
    }
    const bool inModel = withModel(runner, [](app::Lyrane& model) {
        const model::ChaosState* state = currentTwistState(model);
        const bool taken = state != nullptr && state->set.algo[model::kMelody] == "mirror" &&
                           state->set.algo[model::kMotif] == "reverse";
        // The verdict is already in taken, so both families can go back to "auto" and the twist be
        // reset whether or not the picks arrived.
        model.setTwistAlgo(model::kMelody, "auto");
        model.setTwistAlgo(model::kMotif, "auto");
        model.resetTwist();
        return taken;
    });
    return inModel ? juce::String() : juce::String("not in the model");
}

// Applies one preset twice from the same start, first through the menu and then by a direct model
// call, and expects equal notes. Undo in between must bring the first notes back, and ORIGINAL
// must come through the whole sequence unchanged.
juce::String presetMatchesEngine(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    withModel(runner, [](app::Lyrane& model) {
        openTwist(model);
        model.resetTwist();
    });
    const std::string orig = withModel(runner, [](app::Lyrane& model) { return originalPatternText(model); });
    const int backwards = presetIndex("Backwards");
    // Kept from before the first application, so that the second can start from the same seed; 1.0
    // stands in when the pattern has no twist state.
    const double seed = withModel(runner, [](app::Lyrane& model) {
        const model::ChaosState* state = currentTwistState(model);
        return state != nullptr ? state->seed : 1.0;
    });
    // Each call takes and releases the lock on its own, so the controls are worked between
    // readings with the lock free.
    auto notes = [&runner] { return withModel(runner, [](app::Lyrane& model) { return currentNotesText(model); }); };
    const std::string before = notes();
    // The table index becomes a menu id by adding 1.
    twistFoldOut(runner).presetsSelect().onSelect(backwards + 1);
    const std::string picked = notes();
    withModel(runner, [seed](app::Lyrane& model) {
        model.pressUndo();
        // The seed is put back by hand after the undo, so that a different seed cannot be the
        // reason for different notes in the second run.
        if (model::Pattern* pattern = model.currentPattern(); pattern != nullptr && pattern->chaos)
            pattern->chaos->seed = seed;
    });
    const std::string undone = notes();
    withModel(runner, [backwards](app::Lyrane& model) { model.applyTwistPreset(backwards); });
    const std::string engine = notes();
    withModel(runner, [](app::Lyrane& model) { model.resetTwist(); });
    press(twistFoldOut(runner).titleButton());
    // Read last, after the preset, undo, second run and reset, so a change to ORIGINAL by any of
    // them shows here.
    const bool originalKept = withModel(runner, [](app::Lyrane& model) { return originalPatternText(model); }) == orig;
    const bool changed = picked != before, undoBack = undone == before, same = picked == engine;
    if (changed && undoBack && same && originalKept) return {};
    // For example "changed 1 undo 0 same 1" means that only the undo is known to have failed.
    // Three ones mean that ORIGINAL was what differed.
    return "changed " + flagText(changed) + " undo " + flagText(undoBack) + " same " + flagText(same);
}

}  // namespace lr8::gui::steps
