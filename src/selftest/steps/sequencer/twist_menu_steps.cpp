/*
 * Works the fold-out's recipe and preset menus and the cauldron, judging most moves by whether the
 * current pattern's text changed. The melody pick is split in two: the first step leaves a choice
 * in the message queue, and the second checks that both the model and the menu kept it. The preset
 * step needs an earlier preset pick and says so if the model doesn't hold it. Steps that alter the
 * twist put it back or keep the result before they end.
 */
#include "selftest/steps/sequencer/twist_menu_steps.h"

#include "chaos/recipes/recipe_tables.h"
#include "gui/page/lyrane_view.h"
#include "model/chaos_state.h"
#include "selftest/steps/step_support.h"
#include "selftest/steps/sequencer/twist_step_support.h"

namespace lr8::gui::steps {

namespace {
// The recipe menus list "Auto" as item 1 and the family's recipes from item 2
// on, so item 3 is the recipe table's second entry.
constexpr int kSecondRecipeItem = 3;
constexpr std::size_t kSecondRecipe = 1;
// The preset the PRESET menu step before picks: item 13, preset index 12.
constexpr int kUpsideDownItem = 13;
constexpr int kUpsideDownIndex = kUpsideDownItem - 1;
const juce::String kUpsideDown = "Upside Down";
constexpr int kThrownIngredient = 1;
const juce::Rectangle<int> kFoldOutArea{0, 240, 842, 400};

Select& melodySelect(SelfTestRunner& runner) { return twistFoldOut(runner).recipeSelect(model::kMelody); }

std::string patternText(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return currentPatternText(model); });
}

// ComboBox item ids are never 0, so 0 can stand for a text that isn't in the menu.
bool hasItem(const juce::ComboBox& select, const juce::String& text) { return itemIdOf(select, text) != 0; }
}  // namespace

juce::String melodyPickedBeforeRefresh(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // A user's pick: the popup opened and closed, the choice still on its way
    // through the message queue when the page's refresh comes.
    Select& melody = melodySelect(runner);
    melody.showPopup();
    melody.hidePopup();
    // The selected id changes at once, but the change callback waits for the message loop. The
    // refresh below thus runs while the menu already shows item 3 and the model hasn't been told,
    // which is the moment a refresh could put the old choice back. The step has to return for the
    // callback to arrive, so the check is left to melodyTakenOnFirstPick.
    melody.setSelectedId(kSecondRecipeItem, juce::sendNotificationAsync);
    refreshSection(runner, runner.getView().getSeqSection());
    return {};
}

juce::String melodyTakenOnFirstPick(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // The expected name comes from the same recipe table the menu is described by: index 1 there
    // is item 3 in the menu, because "Auto" takes item 1.
    const std::string picked = chaos::recipeMenu(model::kTwistFamilyNames[model::kMelody])[kSecondRecipe].first;
    const bool modelTook = withModel(runner, [&picked](app::Lyrane& model) {
        const model::ChaosState* state = currentTwistState(model);
        // No twist state counts as a lost pick.
        return state != nullptr && state->set.algo[model::kMelody] == picked;
    });
    const bool menuShows = melodySelect(runner).getSelectedId() == kSecondRecipeItem;
    // Set back to "auto" only after the model and the menu have both been read, and before the
    // verdict, so a failure doesn't carry the recipe into later steps.
    withModel(runner, [](app::Lyrane& model) { model.setTwistAlgo(model::kMelody, "auto"); });
    if (modelTook && menuShows) return {};
    return juce::String("model ") + (modelTook ? "ok" : "lost the pick") + ", menu " +
           (menuShows ? "ok" : "shows another item");
}

juce::String presetNothingStaysPicked(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // Without preset index 12 in the model, the checks below would have nothing to compare with,
    // so the step names what it waits for and changes nothing.
    if (withModel(runner, [](app::Lyrane& model) { return model.twistPresetIndex; }) != kUpsideDownIndex)
        return waitsFor("the PRESET menu's pick of \"" + kUpsideDown + "\" before it");
    TwistFoldOut& twist = twistFoldOut(runner);
    Select& presets = twist.presetsSelect();
    // A ComboBox sends no change when it is given the id it already has. The menu therefore has to
    // keep id 0 and show the preset's name as its placeholder text, or the same preset couldn't be
    // picked twice in a row.
    const bool free = presets.getSelectedId() == 0 && presets.getTextWhenNothingSelected() == kUpsideDown;
    snapshotOnPage(runner, "twist_preset.png", runner.getView().getSeqSection(), kFoldOutArea);
    const std::string before = patternText(runner);
    // The handler is called directly with the same item, 13, and the pattern must come out
    // different from the text taken just before.
    presets.onSelect(kUpsideDownItem);
    const bool again = patternText(runner) != before;
    // Reset follows the last pattern comparison. The title press then has to close the fold-out,
    // which is read back from the model.
    withModel(runner, [](app::Lyrane& model) { model.resetTwist(); });
    press(twist.titleButton());
    const bool folded = !withModel(runner, [](app::Lyrane& model) { return model.twistPanelOpen; });
    if (free && again && folded) return {};
    return "free " + flagText(free) + " again " + flagText(again);
}

juce::String presetAndRecipeMenus(SelfTestRunner& runner) {
    TwistFoldOut& twist = twistFoldOut(runner);
    const bool sequence = hasItem(twist.presetsSelect(), "Sequence");
    const bool echo = hasItem(twist.presetsSelect(), "Echo");
    const Select& melody = twist.recipeSelect(model::kMelody);
    // Each family has its own list: "Wider" must be offered for melody and be absent from rhythm,
    // so one shared list for all families would fail.
    const bool recipes = hasItem(melody, "Wider") && hasItem(melody, "Mirror") &&
                         hasItem(twist.recipeSelect(model::kMotif), "Line backwards") &&
                         !hasItem(twist.recipeSelect(model::kRhythm), "Wider");
    if (sequence && !echo && recipes) return {};
    return "seq " + flagText(sequence) + " echo " + flagText(echo);
}

juce::String cauldronThrowStirKeep(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    CauldronView& cauldron = runner.getView().getSeqSection().cauldron();
    const std::string s0 = patternText(runner);
    cauldron.addIngredient(kThrownIngredient);
    const std::string s1 = patternText(runner);
    // The view is refreshed from the model so that the snapshot shows the cauldron with the
    // ingredient in it.
    withModel(runner, [&cauldron](app::Lyrane& model) { cauldron.refresh(model); });
    snapshotOnPage(runner, "cauldron.png", runner.getView().getSeqSection(), kFoldOutArea);
    press(cauldron.stirButton());
    const std::string s2 = patternText(runner);
    press(cauldron.keepButton());
    const bool kept = withModel(runner, [](app::Lyrane& model) { return model.cauldron.empty(); });
    // Each move is compared with the text just before it, not with the start: stirring must change
    // what the throw produced. KEEP is judged by the cauldron being empty afterwards, not by the
    // pattern.
    const bool thrown = s1 != s0, stirred = s2 != s1;
    if (thrown && stirred && kept) return {};
    return "thrown " + flagText(thrown) + " stirred " + flagText(stirred) + " kept " + flagText(kept);
}

}  // namespace lr8::gui::steps
