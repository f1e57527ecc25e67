/*
 * Plays mouse clicks, button presses and menu picks against the sequencer panel, then compares the
 * model with what the page shows. A step returns an empty string when its check holds and
 * otherwise a short text of what it found. Order matters: twistPushesPageDown measures against
 * bounds stored in the runner beforehand, and scaleToGridAndUndo works on the notes and KEY that
 * keyPentatonic leaves behind. Where a widget is read after a model change, the section is
 * refreshed first.
 */
#include "selftest/steps/sequencer/sequencer_view_steps.h"

#include "gui/page/lyrane_view.h"
#include "gui/sequencer/seq_section.h"
#include "model/kinds.h"
#include "selftest/steps/sequencer/sequencer_step_support.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/snapshot.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
constexpr int kSequencerViewStepsSectionWidth = 842;
constexpr int kTwistBodyHeight = 140;
constexpr int kKeyScalePentatonic = 6;  // item ids are scale index + 1
constexpr int kKeyScaleChromatic = 1;
constexpr int kKeyPattern = 3;

// The notes of the pattern the editors work on that lie off the KEY.
int notesOffKey(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return model.countNotesOffKey(); });
}

// The KEY scale select set as a pick would set it, and the panel refreshed.
void pickKeyScale(SelfTestRunner& runner, int itemId) {
    // The synchronous notification runs the select's change callback before this call returns, so
    // the refresh on the next line already sees the new scale.
    sequencer(runner).keyScale.setSelectedId(itemId, juce::sendNotificationSync);
    refreshSequencer(runner);
}

// REC pressed; whether recording is on after it.
bool pressRec(SelfTestRunner& runner) {
    press(sequencer(runner).rec);
    return withModel(runner, [](app::Lyrane& model) { return model.recording; });
}

// The active slot shows the set, and the panel follows.
void showSet(SelfTestRunner& runner, const char* set) {
    SeqSection& section = sequencer(runner);
    // Choosing the set and refreshing share one withModel call, so the panel is drawn from the
    // same model state the choice produced.
    withModel(runner, [&](app::Lyrane& model) {
        model.chooseSet(set);
        section.refresh(model, true);
    });
}

}  // namespace

juce::String rollRightClickDeletes(SelfTestRunner& runner) {
    RollView* roll = findRoll(runner);
    if (roll == nullptr) return "no roll";
    const int before = currentNoteCount(runner);
    // Column 7.5 is the middle of the eighth step. Exactly one note has to lie under this point: a
    // miss leaves the count unchanged, and losing two notes fails as well.
    simulateClick(*roll, rollPoint(*roll, 7.5, 84), true);
    const int after = currentNoteCount(runner);
    return after == before - 1 ? juce::String() : countChange(before, after);
}

juce::String twistPushesPageDown(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    LyraneView& view = runner.getView();
    SeqSection& section = view.getSeqSection();
    snapshotOnPage(runner, "doit_open.png", section);
    RollView* roll = findRoll(runner);
    // A missing roll becomes an empty rectangle, so the step goes on to the comparison with the
    // earlier bounds and its text report instead of dereferencing null.
    const juce::Rectangle<int> rollNow = roll != nullptr ? roll->getBounds() : juce::Rectangle<int>();
    const juce::Rectangle<int> drumsNow = view.getDrumSection().getBounds();
    const int keyboardY = view.getKeyboard().getY();
    // The roll and the drums must move down by exactly 140 with the roll's height unchanged. The
    // keyboard is held to the bottom of the content instead: if it sat at 800 in a content height
    // of 900, then at a height of 1040 it has to sit at 940.
    const bool pushed =
        rollNow.getY() == runner.rollBeforeTwist.getY() + kTwistBodyHeight &&
        rollNow.getHeight() == runner.rollBeforeTwist.getHeight() &&
        drumsNow.getY() == runner.drumsBeforeTwist.getY() + kTwistBodyHeight &&
        keyboardY == view.contentHeight() + runner.keyboardBeforeTwist.getY() - runner.contentHeightBeforeTwist;
    // isShowing() also requires the parents to be visible, so tools inside a fold-out that is
    // still closed don't pass.
    const bool toolsShown = section.twistFoldOut().surpriseButton().isShowing() && section.divButton(2).isShowing();
    return pushed && toolsShown ? juce::String() : "roll " + rectToText(rollNow) + " drums " + rectToText(drumsNow);
}

juce::String formPlaybackSegment(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    constexpr int kPosition = 5;
    const bool held = withModel(runner, [](app::Lyrane& model) {
        model::FormSegment segment;
        segment.at = kPosition;
        segment.kind = "playback";
        segment.src = 0;
        const bool accepted = model.setFormSegment(segment);
        // The checks run left to right, so the states are indexed only once the segment was
        // accepted. Segment positions count from 1 and the states from 0, which puts position 5 at
        // index 4; its state must be 0, the src given above. The size check also means that no
        // other segment may exist when this step runs.
        return accepted && model.formSegments().size() == 1 && model.formStates()[kPosition - 1] == 0;
    });
    return held ? juce::String() : juce::String("segment");
}

juce::String loopDoubleClickResets(SelfTestRunner& runner) {
    SeqSection& section = sequencer(runner);
    snapshotOnPage(runner, "loop.png", section, {0, 0, kSequencerViewStepsSectionWidth, 110});
    simulateClick(section.loopBar(), {300, 6}, false, true);
    const bool reset = withModel(runner, [](app::Lyrane& model) {
        // The range is read before nextChain is switched off, so that clean-up can't influence the
        // verdict. A reset range covers steps 1 to 16.
        const bool all = model.loopLo == 1 && model.loopHi == 16;
        if (model.nextChain) model.toggleNextChain();
        return all;
    });
    return reset ? juce::String() : juce::String("not reset");
}

juce::String recDimmedOnCaptured(SelfTestRunner& runner) {
    Btn& rec = sequencer(runner).rec;
    showSet(runner, model::kSetCaptured);
    const float dimmed = rec.getAlpha();
    // REC toggles, so this press matters for the next one too: had it started recording on
    // CAPTURED, the press on ORIGINAL would turn recording off and the step would fail on both
    // flags.
    const bool armedOnCaptured = pressRec(runner);
    showSet(runner, model::kSetOriginal);
    const bool armedOnOriginal = pressRec(runner);
    // Pressed again only if recording really started; an unconditional press could start it and
    // leave it running for later steps.
    if (armedOnOriginal) pressRec(runner);
    // The second alpha is read here, with ORIGINAL shown and recording stopped again, while the
    // dimmed one was taken before any press. The bounds leave a margin because a component's alpha
    // is a rounded float.
    const bool passes = dimmed < 0.9f && !armedOnCaptured && armedOnOriginal && rec.getAlpha() > 0.99f;
    return passes ? juce::String()
                  : "dim " + juce::String(dimmed) + ", armed on CAPTURED " + flagText(armedOnCaptured) +
                        ", on ORIGINAL " + flagText(armedOnOriginal);
}

juce::String keyPentatonic(SelfTestRunner& runner) {
    withModel(runner, [](app::Lyrane& model) {
        // The fold-out is closed first, then ORIGINAL and pattern 3 are selected, because the KEY
        // count and the button follow the pattern the editors work on.
        if (model.twistPanelOpen) model.toggleTwistPanel();
        model.setView(model::kSetOriginal);
        model.selectPattern(kKeyPattern, false);
        // The first field works out to 0, 2 and 6 for pitches 60, 61 and 63, so no two of the
        // added notes share it. With the KEY set below, the pattern must hold exactly two notes
        // off it.
        for (const double pitch : {60.0, 61.0, 63.0})
            model.addNote(model.activeSlot, kKeyPattern, model::Note{(pitch - 60) * 2, 2, pitch, 1, 0});
    });
    pickKeyScale(runner, kKeyScalePentatonic);
    SeqSection& section = sequencer(runner);
    snapshotOnPage(runner, "key_params.png", section, {0, 130, section.getWidth(), 80});
    if (RollView* roll = findRoll(runner)) runner.snapshot("roll_key.png", *roll);
    const bool keyed = withModel(runner, [](app::Lyrane& model) {
        const model::Pattern* pattern = model.currentPattern();
        // Item 6 of the select is scale index 5, and that scale must give five pitch classes. The
        // two notes counted off the KEY are the same number the button has to show in brackets.
        return model.hasKeyScale() && model.keyScale == 5 && pattern != nullptr &&
               model.keyPitchClasses(*pattern).size() == 5 && model.countNotesOffKey() == 2;
    });
    const Btn& button = section.scaleToGrid;
    const bool offered = button.isVisible() && button.isEnabled() && button.getButtonText() == "SCALE TO GRID (2)";
    return keyed && offered ? juce::String() : "KEY / the button: " + button.getButtonText();
}

juce::String scaleToGridAndUndo(SelfTestRunner& runner) {
    SeqSection& section = sequencer(runner);
    press(section.scaleToGrid);
    refreshSequencer(runner);
    if (RollView* roll = findRoll(runner)) runner.snapshot("roll_key_fitted.png", *roll);
    // One button does both jobs, and its text tells which comes next. The refresh before this line
    // is needed for the text to change from the offer to UNDO SCALE.
    const bool fitted = notesOffKey(runner) == 0 && section.scaleToGrid.getButtonText() == "UNDO SCALE";
    press(section.scaleToGrid);
    refreshSequencer(runner);
    const bool undone = notesOffKey(runner) == 2;
    // Chromatic is picked before any verdict is returned, so a failed fit or undo doesn't leave
    // the KEY set for the steps that follow. The last check then relies on this pick having
    // removed the KEY and hidden the button.
    pickKeyScale(runner, kKeyScaleChromatic);
    const juce::String failure = "fit " + verdictText(fitted) + ", undo " + verdictText(undone);
    if (!fitted || !undone) return failure;
    const bool keyGone = !withModel(runner, [](app::Lyrane& model) { return model.hasKeyScale(); });
    return keyGone && !section.scaleToGrid.isVisible() ? juce::String() : failure;
}

}  // namespace lr8::gui::steps
