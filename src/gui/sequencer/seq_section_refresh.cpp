/*
 * Carries the model's state into the controls. refresh first decides whether the notes were
 * edited, then goes through sets, transport, tempo, key, editors and fold-outs, handing one
 * PositionStates to both the grid and the roll. Some results stay in members between passes, such
 * as editsSeen, recStep and the fold flags, so the next pass can tell what changed. Clicks go the
 * other way, through act, and show up here once the model has taken them.
 */
#include "gui/sequencer/seq_section.h"

#include <algorithm>

#include "gui/kit/model_access.h"
#include "gui/kit/rec_hint.h"
#include "gui/look/palette.h"
#include "gui/sequencer/refresh_setters.h"
#include "gui/sequencer/seq_section_layout.h"
#include "gui/sequencer/seq_section_rules.h"
#include "gui/sequencer/set_colours.h"
#include "model/kinds.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"

// The refresh only compares and sets: a pass over an unchanged model writes
// nothing that repaints, so it can run 30 times a second under the lock.

namespace lr8::gui {

namespace {

constexpr float kRingGrowth = 2.5f;
constexpr float kRingBrighter = 0.2f;
constexpr float kRecOnCopyAlpha = 0.45f;

// Without dontSendNotification a changed state would run the button's onClick and send the model
// an action the user never gave.
void setOn(juce::Button& button, bool on) { button.setToggleState(on, juce::dontSendNotification); }

// A name that is neither captured nor build counts as Original, so the result is a valid index
// into setButtons whatever the slot holds.
SetRow rowOfName(const std::string& name) {
    if (name == model::kSetCaptured) return SetRow::Captured;
    if (name == model::kSetBuild) return SetRow::Build;
    return SetRow::Original;
}

// Returns null when there is no view list, so callers have to test the result.
const model::Pattern* editedPattern(const app::Lyrane& model) {
    if (model.viewList == nullptr) return nullptr;
    return model::patternAt(*model.viewList, model.editingSeq);
}

// One used pattern in the build set is enough; a slot without sets counts as having none.
bool hasUsedBuild(const app::Slot& slot) {
    if (!slot.sets) return false;
    return std::any_of(slot.sets->build.begin(), slot.sets->build.end(),
                       [](const model::PatternPtr& p) { return app::isPatternUsed(p.get()); });
}

}  // namespace

void SeqSection::refresh(const app::Lyrane& model, bool dirty) {
    // The playhead's progress raises the flag but not the edit count: a pass
    // for it alone leaves what the panel copied of the notes as it is. The
    // count is read under the lock, the flag was taken before it: an edit
    // between the two is seen by the pass its flag brings.
    const std::uint64_t edits = ctx->hooks->edits.load();
    // With editsSeen at 7, a dirty pass that finds 8 counts as edited, and a later dirty pass
    // still at 8 does not. A pass that is not dirty leaves editsSeen alone, so an edit whose flag
    // is yet to come is not swallowed.
    const bool edited = dirty && edits != editsSeen;
    if (dirty) editsSeen = edits;
    PositionStates states(model, formStatesSeen, edits);
    refreshSets(model, dirty, states);
    refreshTransport(model);
    refreshTempoAndEvolve(model);
    refreshKeyAndOffset(model);
    refreshEditors(model, dirty, edited, states);
    refreshFoldOuts(model, dirty);
}

void SeqSection::refreshSets(const app::Lyrane& model, bool dirty, PositionStates& states) {
    grid->refreshFromModel(model, dirty, states);
    loop->refreshFromModel(model);
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    // The "src" set lights a button while the "view" set places the ring in refreshRing, so the
    // two can mark different buttons.
    const SetRow source = rowOfName(app::slotSetName(slot, "src"));
    for (int i = 0; i < 3; ++i) setOn(setButtons[static_cast<std::size_t>(i)], static_cast<int>(source) == i);
    refreshRing(model);
    acceptBuild.setEnabled(hasUsedBuild(slot));
    const bool armed = model.evolveConfirmTimer != 0 && model.evolveConfirmArmed;
    setText(evolve, evolveText(armed, static_cast<int>(model.loopLo), static_cast<int>(model.loopHi)));
    setOn(evolve, true);
    setOn(sync, model.followPlayback);
}

// Draws the ring around the button of the viewed set, in the host's coordinates. ORIGINAL at 70, 4
// with size 70 x 28 gives a ring at 67.5, 1.5 with size 75 x 33. The button bounds come from
// layoutSetsHost, so nothing can be placed before a host is attached.
void SeqSection::refreshRing(const app::Lyrane& model) {
    if (setsHost == nullptr) return;
    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    const SetRow shown = rowOfName(app::slotSetName(slot, "view"));
    const juce::Colour colour = colourOfSet(shown).brighter(kRingBrighter);
    const auto b = setButtons[static_cast<std::size_t>(shown)].getBounds().toFloat();
    const juce::Rectangle<float> ring{b.getX() - kRingGrowth, b.getY() - kRingGrowth,
                                      std::max(0.0f, b.getWidth() + 2 * kRingGrowth),
                                      std::max(0.0f, b.getHeight() + 2 * kRingGrowth)};
    // The host keeps the last ring and colour, and an equal result returns before the repaint.
    if (ring == setsHost->outline && colour == setsHost->outlineColour) return;
    setsHost->outline = ring;
    setsHost->outlineColour = colour;
    setsHost->repaint();
}

void SeqSection::refreshTransport(const app::Lyrane& model) {
    // False when there is no player, so the block under "if (playing)" can use model.play without
    // testing it again.
    const bool playing = model.play && model.play->playing;
    RecordingStepFacts facts;
    facts.recording = model.recording;
    facts.playing = playing;
    facts.rollPattern = model.rollPatternNumber();
    facts.editedPattern = model.editingSeq;
    facts.selectedStep = model.selectedStep;
    if (playing) {
        facts.playingPattern = model.play->cursor.pattern;
        if (model::Pattern* pattern = model.currentPattern()) facts.playheadStep = model.playheadStep(*pattern);
    }
    setRecStep(recordingStep(facts));

    setOn(play, playing);
    setText(play, playing ? "STOP" : "PLAY");
    setOn(rec, model.recording);
    const bool onCopy = model.isShowingCopy();
    // On a copy the button is dimmed but not disabled: it must still take the click that brings up
    // the record hint.
    if (rec.getAlpha() != (onCopy ? kRecOnCopyAlpha : 1.0f)) rec.setAlpha(onCopy ? kRecOnCopyAlpha : 1.0f);
    setTooltip(rec, onCopy ? kRecHintText : "REC: record into ORIGINAL");
    const bool replace = model.recMode == model::kRecReplace;
    setText(overdub, replace ? "Replace" : "Overdub");
    setOn(overdub, replace);
    setOn(quant, model.recQuantize);
    setOn(velMode, model.velocityMode);
    setOn(next, model.nextChain);
}

// Repaints just the ruler strip, and only when the step changes. The false for the velocity lane
// makes no difference, because the ruler's rectangle depends on the top alone.
void SeqSection::setRecStep(int step) {
    if (step == recStep) return;
    recStep = step;
    repaint(editorLayout(editor.getY(), false).ruler);
}

void SeqSection::refreshTempoAndEvolve(const app::Lyrane& model) {
    tempoKnob->refresh(model);
    setText(tempoLabel, tempoKnob->valueText);
    clockDivision.syncSelectedId(static_cast<int>(model.clockDiv));
    // During a drag the user's value wins; otherwise a pass could pull the thumb back to the
    // model's value under the mouse.
    if (!evolveAmount.isMouseButtonDown()) {
        if (evolveAmount.getValue() != model.devAmount)
            evolveAmount.setValue(model.devAmount, juce::dontSendNotification);
        setText(evolveAmountLabel, juce::String(juce::roundToInt(model.devAmount)) + " %");
    }
    // The gui:: prefix is needed because the member of the same name hides the free function. The
    // stored result ticks the curves item in evolveMenuItems.
    curvesShaped = gui::curvesShaped(model.loopLo, model.loopHi, model.devEnergy, model.devGroove);
    refreshCurveEditor(model);
    // A seed below 1 shows as a dash, so 0 gives "-" and 17 gives "17".
    setText(evolveSeedLabel, model.devSeed < 1 ? juce::String("-") : juce::String(static_cast<int>(model.devSeed)));
}

void SeqSection::refreshKeyAndOffset(const app::Lyrane& model) {
    // Adds the one that the onSelect callbacks take off again: root 0 is shown by id 1.
    keyRoot.syncSelectedId(static_cast<int>(model.keyRoot) + 1);
    keyScale.syncSelectedId(static_cast<int>(model.keyScale) + 1);
    const model::Pattern* edited = editedPattern(model);
    const double offset = edited ? edited->part.noteOffset : 0;
    const juce::String text = noteOffsetText(offset);
    if (noteOffset.valueText != text) {
        noteOffset.valueText = text;
        noteOffset.repaint();
    }
    // Needs an edited pattern, an offset other than 0 and at least one note; an offset of 3 on an
    // empty pattern leaves the button disabled.
    apply.setEnabled(edited != nullptr && offset != 0 && !edited->part.notes.empty());
}

void SeqSection::refreshEditors(const app::Lyrane& model, bool dirty, bool edited, PositionStates& states) {
    // The roll gets edited rather than dirty, so a pass raised by the playhead alone does not
    // count as a note change. The velocity lane is repainted on any dirty pass.
    roll->refreshFromModel(model, edited, states);
    if (dirty) vel->repaint();

    const app::Slot& slot = model.slots[static_cast<std::size_t>(model.activeSlot)];
    ShownSet set = ShownSet::Original;
    // A captured view takes precedence. Build needs both names to be build, so viewing it while
    // the source is another set still gives the Original title.
    if (model.isCapturedView())
        set = ShownSet::Captured;
    else if (app::slotSetName(slot, "src") == model::kSetBuild && app::slotSetName(slot, "view") == model::kSetBuild)
        set = ShownSet::Build;
    const RollTitle title = rollTitle(set, static_cast<int>(model.rollPatternNumber()), slot.role);
    setText(rollLabel, title.text);
    if (rollLabel.findColour(juce::Label::textColourId) != title.colour)
        rollLabel.setColour(juce::Label::textColourId, title.colour);

    // An exact comparison works because the buttons store these same constants in rollSnap; a
    // value outside the table lights no button.
    for (std::size_t i = 0; i < noteLengths.size(); ++i) setOn(noteLengths[i], model.rollSnap == kDrawLengths[i]);
    clearStep.setEnabled(true);

    const ScaleButtonState scale =
        scaleButtonState(model.hasKeyScale(), model.countNotesOffKey(), model.canUndoScale());
    if (scaleToGrid.isVisible() != scale.visible) scaleToGrid.setVisible(scale.visible);
    setText(scaleToGrid, scale.text);
    scaleToGrid.setEnabled(scale.enabled);
    setOn(scaleToGrid, scale.on);
}

void SeqSection::refreshFoldOuts(const app::Lyrane& model, bool dirty) {
    // Twist and cauldron folds live in the model, so a change is found by comparing with the last
    // flags seen. showOpen comes before resized because the layout asks twist for its preferred
    // height. The new flags also let an opened cauldron be filled further down in this same pass.
    if (model.twistPanelOpen != twistOpen || model.cauldronOpen != cauldronOpen) {
        twistOpen = model.twistPanelOpen;
        cauldronOpen = model.cauldronOpen;
        twist->showOpen(twistOpen);
        resized();
        repaint();
        if (onFoldChanged) onFoldChanged();
    }
    struct Fold {
        Btn& title;
        const char* name;
        bool open;
    };
    for (const Fold& fold : {Fold{cauldronTitle, "MAGIC CAULDRON", cauldronOpen},
                             Fold{voiceTitle, "VOICE & DELAY", voiceOpen}, Fold{chipTitle, "CHIP MODE", chipOpen}}) {
        setOn(fold.title, fold.open);
        setText(fold.title, foldTitleText(fold.name, fold.open));
    }
    // Closed bodies are skipped and catch up when they open. The twist fold-out is refreshed
    // whether open or not.
    if (cauldronOpen) cauldronView->refresh(model);
    if (voiceOpen) voicePanel->refresh(model);
    if (chipOpen) chipPanel->refresh(model);
    twist->refresh(model, dirty);
}

void SeqSection::refreshCurveEditor(const app::Lyrane& model) {
    // There may be no curve editor, and then there is nothing to update.
    if (curves == nullptr) return;
    curves->setCurves(model.devEnergy, model.devGroove, static_cast<int>(model.loopLo), static_cast<int>(model.loopHi));
}

// A body that opens shows the model at once, before the next pass.
void SeqSection::refreshBodyPanels() {
    // Runs from flipBodyFold, outside a refresh pass, so it has to reach the model through read.
    // It fills whichever bodies are open, not just the one that was flipped.
    read(*ctx, [this](const app::Lyrane& model) {
        if (voiceOpen) voicePanel->refresh(model);
        if (chipOpen) chipPanel->refresh(model);
    });
}

}  // namespace lr8::gui
