/*
 * Lookup and measuring helpers for steps that work the sequencer panel: they find its editors in
 * the running view, turn step columns into points for synthetic clicks, and count or read notes in
 * the model. Editors are searched for again on each call, so no pointer is kept here between
 * steps.
 */
#include "selftest/steps/sequencer/sequencer_step_support.h"

#include "gui/page/lyrane_view.h"
#include "gui/sequencer/seq_section.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"

namespace lr8::gui::steps {

SeqSection& sequencer(SelfTestRunner& runner) { return runner.getView().getSeqSection(); }

RollView* findRoll(SelfTestRunner& runner) {
    // The cast gives null both when no component has the name and when the one found is another
    // type, so callers need a single null check.
    return dynamic_cast<RollView*>(findComponentByName(runner.getView(), RollView::kComponentName));
}

VelView* findVelocityLane(SelfTestRunner& runner) {
    return dynamic_cast<VelView*>(findComponentByName(runner.getView(), VelView::kComponentName));
}

juce::Point<float> rollPoint(const RollView& roll, double column, float y) {
    return {static_cast<float>(roll.geometry().xOfStep(column)), y};
}

juce::Point<float> lanePoint(const VelView& lane, double column, float y) {
    return {static_cast<float>(lane.geometry().roll.xOfStep(column)), y};
}

void refreshSequencer(SelfTestRunner& runner) {
    SeqSection& section = sequencer(runner);
    withModel(runner, [&section](app::Lyrane& model) { section.refresh(model, true); });
}

int currentNoteCount(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) {
        const model::Pattern* pattern = model.currentPattern();
        return pattern != nullptr ? static_cast<int>(pattern->part.notes.size()) : 0;
    });
}

double firstNoteVelocity(const model::Pattern* pattern) {
    // Emptiness is tested before front(), which is undefined on an empty container.
    return pattern != nullptr && !pattern->part.notes.empty() ? pattern->part.notes.front()->v : -1.0;
}

juce::String countChange(int before, int after) { return juce::String(before) + " -> " + juce::String(after); }

}  // namespace lr8::gui::steps
