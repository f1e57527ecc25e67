/*
 * Writes FORM segments straight into the model, checks the varied run they make, then undoes them
 * and shows BUILD. formVariedRun adds two segments to the one an earlier step left at P5, and
 * formRowUndone takes all three back, so these two must run in that order. Without the segment at
 * P5 both return a text saying they wait for it.
 */
#include "selftest/steps/sequencer/form_steps.h"

#include <algorithm>

#include "gui/page/lyrane_view.h"
#include "model/kinds.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui::steps {

namespace {
// The segment the step before this group leaves at P5, the varied run from P9
// and the plain segment at P13 that ends it.
constexpr int kPlaybackAt = 5;
constexpr int kVariedAt = 9;
constexpr int kPlainAt = 13;
constexpr int kFormSegmentsMade = 3;
// P10 lies between the run's start at P9 and its stop at P13, so it tests a position that has no
// segment of its own.
constexpr int kInsideVariedRun = 10;
constexpr double kVaryAmount = 60;
constexpr double kVarySeed = 7;
constexpr int kRowSnapshotWidth = 842;
constexpr int kRowSnapshotHeight = 100;

// Steps of this group build on the PLAYBACK segment at P5; empty when it is there.
juce::String waitForPlaybackAtP5(SelfTestRunner& runner) {
    const bool there = withModel(runner, [](app::Lyrane& model) {
        const std::vector<model::FormSegment>& segments = model.formSegments();
        return std::any_of(segments.begin(), segments.end(),
                           [](const model::FormSegment& segment) { return segment.at == kPlaybackAt; });
    });
    return there ? juce::String() : waitsFor("the PLAYBACK segment at P5 before it");
}

// Only MELODY varies, with every recipe left to the twist and nothing kept.
model::FormSegment variedPlayback() {
    model::FormVary vary;
    vary.set.groups = {false, true, false};
    vary.set.amount = kVaryAmount;
    vary.set.listen = true;
    vary.seed = kVarySeed;
    model::FormSegment segment;
    segment.at = kVariedAt;
    segment.kind = "playback";
    segment.vary = vary;
    return segment;
}

model::FormSegment plainStop() {
    // Only the position is set; the kind and the variation keep their defaults, which makes this
    // the plain segment that ends the run.
    model::FormSegment segment;
    segment.at = kPlainAt;
    return segment;
}
}  // namespace

juce::String formVariedRun(SelfTestRunner& runner) {
    if (juce::String wait = waitForPlaybackAtP5(runner); wait.isNotEmpty()) return wait;
    const bool held = withModel(runner, [](app::Lyrane& model) {
        const bool accepted = model.setFormSegment(variedPlayback()) && model.setFormSegment(plainStop());
        // Three segments are P5, P9 and P13. The states count from 0, so P10 is read at index 9.
        return accepted && model.formSegments().size() == kFormSegmentsMade &&
               model.formStates()[kInsideVariedRun - 1] == 0;
    });
    return held ? juce::String() : juce::String("RANDOM");
}

juce::String formRowUndone(SelfTestRunner& runner) {
    if (juce::String wait = waitForPlaybackAtP5(runner); wait.isNotEmpty()) return wait;
    // The picture has to come before the undos, which empty the row.
    snapshotOnPage(runner, "form_row.png", runner.getView().getSeqSection(),
                   {0, 0, kRowSnapshotWidth, kRowSnapshotHeight});
    const bool undone = withModel(runner, [](app::Lyrane& model) {
        bool all = true;
        // One undo for each segment set, including the one at P5. The undo stands left of the &&
        // so that it still runs after an earlier one has failed.
        for (int i = 0; i < kFormSegmentsMade; ++i) all = model.undoSetsChange() && all;
        return all && model.formSegments().empty();
    });
    return undone ? juce::String() : juce::String("undo");
}

juce::String buildShown(SelfTestRunner& runner) {
    if (juce::String wait = waitForPhrase(runner); wait.isNotEmpty()) return wait;
    withModel(runner, [](app::Lyrane& model) {
        model.placeInBuild(model::kSetOriginal, 1, 1);
        model.chooseSet(model::kSetBuild);
    });
    // Asks the slot itself which set it shows, so a chooseSet that did not take effect is noticed.
    const bool shown = withModel(runner, [](app::Lyrane& model) {
        return app::slotSetName(model.slots[static_cast<std::size_t>(model.activeSlot)], "view") == model::kSetBuild;
    });
    return shown ? juce::String() : juce::String("view");
}

}  // namespace lr8::gui::steps
