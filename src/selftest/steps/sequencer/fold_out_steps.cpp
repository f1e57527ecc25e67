/*
 * Presses the header buttons of the two fold-outs and checks both the model's open flags and where
 * the page's parts end up. The buttons toggle, so an "out" step and its "in" step belong together
 * and the panel must be folded before the first. Positions are compared with rectangles kept on
 * the runner from before the panel opened. Most steps first ask waitForPhrase and pass its text on
 * if the phrase they need is not there.
 */
#include "selftest/steps/sequencer/fold_out_steps.h"

#include "gui/page/lyrane_view.h"
#include "gui/sequencer/twist/cauldron_geometry.h"
#include "model/kinds.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/snapshot.h"

namespace lr8::gui::steps {

namespace {
const juce::String kTwistIt = "TWIST IT";
const juce::String kCauldron = "MAGIC CAULDRON";
const juce::String kOriginal = "ORIGINAL";
constexpr int kSectionWidth = 842;
constexpr int kBuildSnapshotHeight = 780;

bool pressButton(SelfTestRunner& runner, const juce::String& name) { return pressNamed(runner.getView(), name); }

// Reads which set the active slot shows, not whether that set holds anything; capturedWithNotes
// adds that.
bool showsCaptured(const app::Lyrane& model) {
    return app::slotSetName(model.slots[static_cast<std::size_t>(model.activeSlot)], "view") == model::kSetCaptured;
}

bool capturedWithNotes(const app::Lyrane& model) {
    const model::Pattern* pattern = model.currentPattern();
    return showsCaptured(model) && pattern != nullptr && !pattern->part.notes.empty();
}

// The bounds are relative to the roll's parent, so compare them only with other results of this
// function.
juce::Rectangle<int> rollBounds(SelfTestRunner& runner) {
    juce::Component* roll = findComponentByName(runner.getView(), "roll");
    return roll != nullptr ? roll->getBounds() : juce::Rectangle<int>();
}

// Presses ORIGINAL and returns the caller's failure text if the active slot still shows CAPTURED.
juce::String pressOriginal(SelfTestRunner& runner, const juce::String& failure) {
    pressButton(runner, kOriginal);
    return withModel(runner, [](app::Lyrane& model) { return showsCaptured(model); }) ? failure : juce::String();
}
}  // namespace

juce::String twistOut(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    pressButton(runner, kTwistIt);
    // An open panel is not enough: opening must also have captured the phrase and switched the
    // view to it.
    const bool out = withModel(runner, [](app::Lyrane& model) { return model.twistPanelOpen && capturedWithNotes(model); });
    return out ? juce::String() : juce::String("not on CAPTURED");
}

juce::String backToOriginal(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    return pressOriginal(runner, "still CAPTURED");
}

juce::String buildSnapshotBackToOriginal(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // Taken before ORIGINAL is pressed, while the view is still the one the earlier rows left.
    snapshotOnPage(runner, "colours_build.png", runner.getView().getSeqSection(), {0, 0, kSectionWidth, kBuildSnapshotHeight});
    return pressOriginal(runner, "view");
}

juce::String twistIn(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    pressButton(runner, kTwistIt);
    return withModel(runner, [](app::Lyrane& model) { return model.twistPanelOpen; }) ? juce::String("still out")
                                                                                      : juce::String();
}

juce::String twistInPlacesBack(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    LyraneView& view = runner.getView();
    const juce::Rectangle<int> roll = rollBounds(runner);
    // The whole rectangles must match, so a part that is back at its height but has another width
    // fails as well.
    const bool placesBack = roll == runner.rollBeforeTwist &&
                            view.getDrumSection().getBounds() == runner.drumsBeforeTwist &&
                            view.getKeyboard().getBounds() == runner.keyboardBeforeTwist;
    // The fold-out's tools went with it (a plain "2" may show elsewhere, so
    // SURPRISE ME stands for them).
    const bool toolsHidden = findTextButton(view, "SURPRISE ME") == nullptr;
    return placesBack && toolsHidden ? juce::String() : "roll " + rectToText(roll);
}

juce::String cauldronOut(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    // Must be read before the press, which moves the roll; cauldronPushesRoll and
    // cauldronInPlacesBack both measure against it.
    runner.rollBeforeCauldron = rollBounds(runner);
    pressButton(runner, kCauldron);
    const bool out = withModel(runner, [](app::Lyrane& model) { return model.cauldronOpen && capturedWithNotes(model); });
    return out ? juce::String() : juce::String("not on CAPTURED");
}

juce::String cauldronPushesRoll(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    const juce::Rectangle<int> roll = rollBounds(runner);
    const juce::Rectangle<int>& before = runner.rollBeforeCauldron;
    // The roll may move down by exactly the panel's height and may not shrink: one that stood at y
    // 300 must now be at 300 plus kHeight, as tall as before.
    const bool pushed = runner.getView().getSeqSection().cauldron().isVisible() &&
                        roll.getY() == before.getY() + CauldronGeometry::kHeight && roll.getHeight() == before.getHeight();
    return pushed ? juce::String() : "roll " + rectToText(roll);
}

juce::String cauldronIn(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    pressButton(runner, kCauldron);
    return withModel(runner, [](app::Lyrane& model) { return model.cauldronOpen; }) ? juce::String("still out")
                                                                                    : juce::String();
}

juce::String cauldronInPlacesBack(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    const juce::Rectangle<int> roll = rollBounds(runner);
    // Visibility is checked too, since a panel still showing over the roll would leave the roll's
    // bounds correct.
    const bool back = !runner.getView().getSeqSection().cauldron().isVisible() && roll == runner.rollBeforeCauldron;
    return back ? juce::String() : "roll " + rectToText(roll);
}

juce::String everyPanelOpen(SelfTestRunner& runner) {
    // These presses toggle, so both panels have to be folded when this step starts. The picture
    // waits for the next row, which gives the page time to lay itself out.
    pressButton(runner, kTwistIt);
    pressButton(runner, kCauldron);
    return {};
}

juce::String everyPanelOpenTaken(SelfTestRunner& runner) {
    runner.snapshot("all_open.png", runner.getView().getPage());
    // Pressed again after the picture to fold both panels, so the rows that follow start without
    // them.
    pressButton(runner, kCauldron);
    pressButton(runner, kTwistIt);
    return {};
}

}  // namespace lr8::gui::steps
