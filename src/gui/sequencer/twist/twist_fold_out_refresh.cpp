/*
 * Carries the model's state to the controls, the opposite way to the callbacks. refresh() works
 * out once whether there are captured notes to twist and hands that to four helpers, which fetch
 * the current pattern themselves. The pattern's chaos block feeds the families, AMOUNT and the
 * keep flags, and its xfBlock feeds DIV, DENSITY and the memories. Either block may be absent, and
 * then fixed defaults are shown. Toggles and sliders are set without notification, so that a
 * refresh does not start an operation on the model.
 */
#include <cmath>

#include "chaos/recipes/recipe_tables.h"
#include "chaos/twist/twist_presets.h"
#include "gui/sequencer/refresh_setters.h"
#include "gui/sequencer/twist/twist_fold_out.h"
#include "model/chaos_state.h"
#include "model/pattern.h"
#include "session/lyrane.h"

// The fold-out's refresh: every control brought in line with the pattern in
// view, each value compared before it is written.
namespace lr8::gui {

namespace {

const char* const kNoPresetTooltip =
    "TWIST IT presets, gentle to wild: each pick changes the pattern a step more.";
const char* const kCannotTwist =
    "TWIST IT works on CAPTURED: show it (its label or a pattern in that row), or fold and open TWIST IT again.";
const char* const kSurpriseTooltip = "SURPRISE ME: a new twist of the pattern";

// Rounds half up, as the slider callbacks do, so the read-out shows the same text whether the drag
// or the refresh wrote it.
juce::String percentText(double value) { return juce::String(static_cast<int>(std::floor(value + 0.5))) + " %"; }

// A notification would run the button's onClick and so send the state just read back to the model
// as a user's click.
void setToggle(juce::Button& button, bool on) { button.setToggleState(on, juce::dontSendNotification); }

// A slider the user is not holding takes the model's value, its read-out too.
void followValue(juce::Slider& slider, juce::Label& readout, double value) {
    // While the slider is held its own callback writes the read-out; setting either here would
    // pull the thumb from under the pointer.
    if (slider.isMouseButtonDown()) return;
    if (slider.getValue() != value) slider.setValue(value, juce::dontSendNotification);
    setText(readout, percentText(value));
}

// Null stands for no pattern as well as for a pattern without a chaos block. The pointer leads
// into the pattern itself, so use it only while the model lock is held.
const model::ChaosState* twistStateOf(const model::Pattern* pattern) {
    return pattern != nullptr && pattern->chaos ? &*pattern->chaos : nullptr;
}

// The repeat count every note shares (1 or less counts as 1); 0 when they
// differ or there are no notes.
int sharedRepeatCount(const model::Pattern* pattern) {
    if (pattern == nullptr || pattern->part.notes.empty()) return 0;
    // -1 means no note seen yet, as 0 is the answer for differing counts. Repeats of 0, 1, 1 give
    // 1; 2, 2, 3 give 0.
    int shared = -1;
    for (const model::NotePtr& note : pattern->part.notes) {
        const int count = note->r <= 1 ? 1 : static_cast<int>(note->r);
        if (shared != -1 && count != shared) return 0;
        shared = count;
    }
    return shared;
}

// Picks the text by priority: why twisting is not possible, then the model's message, then the
// last result's report. An identity of 0.874 reads as 87%. An empty result makes the caller show
// the standard tooltip.
juce::String reportText(const app::Lyrane& model, const model::ChaosState* state, bool canTwist) {
    if (!canTwist) return kCannotTwist;
    if (!model.twistMessage.empty()) return juce::String(model.twistMessage);
    if (state == nullptr || !state->res) return {};
    const model::TwistReport& report = *state->res;
    if (state->live)
        return juce::String(report.desc) + "  -  identity " +
               juce::String(static_cast<int>(std::floor(100 * report.identity + 0.5))) + "%";
    return juce::String(report.desc);
}

}  // namespace

void TwistFoldOut::refresh(const app::Lyrane& model, bool /*dirty: every value is compared anyway*/) {
    const bool canTwist = model.hasCapturedNotes();

    const auto& table = chaos::twistPresets();
    const int last = model.twistPresetIndex;
    const bool hasLast = last >= 0 && last < static_cast<int>(table.size());
    const juce::String presetText = hasLast ? juce::String(table[static_cast<std::size_t>(last)].name) : "Presets";
    if (presets.getTextWhenNothingSelected() != presetText) presets.setTextWhenNothingSelected(presetText);
    // No item stays selected. The last pick's name is shown as the text for nothing selected,
    // which leaves the same preset free to be picked again.
    presets.syncSelectedId(0);
    setTooltip(presets, hasLast ? "Last: " + juce::String(table[static_cast<std::size_t>(last)].sentence) +
                                      "  Pick again (or another) to go on; UNDO: one pick back, RESET: the start."
                                : juce::String(kNoPresetTooltip));

    refreshFamilies(model, canTwist);
    refreshAmountAndKeep(model, canTwist);
    refreshButtons(model, canTwist);
    refreshTransform(model, canTwist);
}

void TwistFoldOut::refreshFamilies(const app::Lyrane& model, bool canTwist) {
    const model::ChaosState* state = twistStateOf(model.currentPattern());
    for (std::size_t f = 0; f < families.size(); ++f) {
        // Without a chaos block all families show as on and the recipes as Auto.
        setToggle(families[f], state == nullptr || state->set.groups[f]);
        families[f].setEnabled(canTwist);
        // Id 1, Auto, stands unless the stored name is found in the menu; recipe k then gives k +
        // 2, the numbering from style().
        int id = 1;
        if (state != nullptr) {
            const chaos::RecipeMenu& menu = chaos::recipeMenu(model::kTwistFamilyNames[f]);
            for (std::size_t k = 0; k < menu.size(); ++k)
                if (menu[k].first == state->set.algo[f]) id = static_cast<int>(k) + 2;
        }
        recipes[f].syncSelectedId(id);
        recipes[f].setEnabled(canTwist);
    }
}

void TwistFoldOut::refreshAmountAndKeep(const app::Lyrane& model, bool canTwist) {
    const model::ChaosState* state = twistStateOf(model.currentPattern());
    followValue(amount, amountLabel, state != nullptr ? state->set.amount : 0.0);
    amount.setEnabled(canTwist);
    for (std::size_t k = 0; k < keepFlags.size(); ++k) {
        setToggle(keepFlags[k], state != nullptr && state->set.keep[k]);
        keepFlags[k].setEnabled(canTwist);
    }
}

void TwistFoldOut::refreshButtons(const app::Lyrane& model, bool canTwist) {
    const model::ChaosState* state = twistStateOf(model.currentPattern());
    for (Btn* button : {&surprise, &seed, &again, &keep, &reset, &undo, &slots}) button->setEnabled(canTwist);
    setToggle(slots, state == nullptr || state->set.listen);
    // UNDO depends on canUndoTwist() and not on canTwist, so this has to come after the loop.
    undo.setEnabled(model.canUndoTwist());
    setText(seedLabel, state != nullptr ? juce::String(static_cast<int>(state->seed)) : juce::String("-"));
    const juce::String report = reportText(model, state, canTwist);
    setTooltip(surprise, report.isEmpty() ? juce::String(kSurpriseTooltip) : report);
}

void TwistFoldOut::refreshTransform(const app::Lyrane& model, bool canTwist) {
    const model::Pattern* pattern = model.currentPattern();
    const int repeatCount = sharedRepeatCount(pattern);
    // A shared count of 0, or one above 4, matches no button and leaves all four dark.
    for (int n = 1; n <= 4; ++n) setToggle(repeatButton(n), n == repeatCount);
    const model::XfState* xf = pattern != nullptr && pattern->xfBlock ? &*pattern->xfBlock : nullptr;
    for (int n = 2; n <= 4; ++n) setToggle(divButton(n), xf != nullptr && xf->div == n);
    // Without an xfBlock DENSITY shows 100, every note playing, and the seed shows 1.
    followValue(density, densityLabel, xf != nullptr ? xf->density : 100.0);
    setText(densitySeedLabel, juce::String(xf != nullptr ? static_cast<int>(xf->seed) : 1));
    // A lit MEM is one that holds something.
    for (std::size_t i = 0; i < mems.size(); ++i) setToggle(mems[i], xf != nullptr && xf->dumps[i].has_value());
    for (Btn& button : divs) button.setEnabled(canTwist);
    for (Btn& button : repeats) button.setEnabled(canTwist);
    for (MemoryButton& button : mems) button.setEnabled(canTwist);
    density.setEnabled(canTwist);
    densitySeed.setEnabled(canTwist);
}

}  // namespace lr8::gui
