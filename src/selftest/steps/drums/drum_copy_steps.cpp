// The drum copy step: a pattern dragged onto another in the pattern row, and
// Copy to Range. It writes drums of its own into slot 1's ORIGINAL set and
// puts back what it found there, whatever its checks gave.

#include <array>

#include "gui/page/lyrane_view.h"
#include "model/player/step_player.h"
#include "selftest/steps/drums/drum_steps.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
constexpr int kPatterns = 16;
constexpr int kSource = 3;
constexpr int kDropped = 7;
constexpr int kCopyRangeLo = 9;
constexpr int kCopyRangeHi = 11;
constexpr const char* kRangeTip = "(9-11)";

using DrumLanes = std::array<model::DrumLaneSteps, model::kDrumLaneCount>;

// What the step changes and puts back: the drums of the sixteen patterns,
// the edited pattern and the LOOP range.
struct DrumStage {
    std::array<DrumLanes, kPatterns> lanes{};
    double editing = 1;
    double loopLo = 1;
    double loopHi = 16;
};

model::Pattern* originalPattern(app::Lyrane& model, int n) { return model::patternAt(model.slots[0].original, n); }

std::vector<int> hitCodes(app::Lyrane& model, int n) {
    const model::Pattern* pattern = originalPattern(model, n);
    return pattern != nullptr ? drumHitCodes(*pattern) : std::vector<int>();
}

DrumStage recordStage(app::Lyrane& model) {
    DrumStage stage;
    for (int n = 1; n <= kPatterns; ++n)
        if (const model::Pattern* pattern = originalPattern(model, n))
            stage.lanes[static_cast<std::size_t>(n - 1)] = pattern->drums;
    stage.editing = model.editingSeq;
    stage.loopLo = model.loopLo;
    stage.loopHi = model.loopHi;
    return stage;
}

void restoreStage(app::Lyrane& model, const DrumStage& stage) {
    for (int n = 1; n <= kPatterns; ++n)
        if (model::Pattern* pattern = originalPattern(model, n))
            pattern->drums = stage.lanes[static_cast<std::size_t>(n - 1)];
    model.editingSeq = stage.editing;
    model.loopLo = stage.loopLo;
    model.loopHi = stage.loopHi;
    model.hooks->drumPatternChanged();
}

// Every lane out of use, then in the source pattern a kick on steps 1 and 6
// and a snare on step 5.
void writeSourceBeat(app::Lyrane& model) {
    for (int n = 1; n <= kPatterns; ++n)
        if (model::Pattern* pattern = originalPattern(model, n))
            for (model::DrumLaneSteps& lane : pattern->drums) lane.used = false;
    model::Pattern* source = originalPattern(model, kSource);
    if (source == nullptr) return;
    auto lane = [](std::initializer_list<int> hits) {
        model::DrumLaneSteps steps;
        steps.velocity.fill(1.0);
        for (int s : hits) steps.on[static_cast<std::size_t>(s)] = true;
        steps.used = true;
        return steps;
    };
    source->drums[0] = lane({1, 6});
    source->drums[1] = lane({5});
}

juce::Point<float> cellCentre(const DrumSection& drums, int pattern) {
    return drums.patternCellBounds(pattern - 1).getCentre();
}
}  // namespace

juce::String drumPatternCopies(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    DrumSection& drums = view.getDrumSection();
    const DrumStage stage = withModel(runner, recordStage);
    withModel(runner, writeSourceBeat);

    simulateDrag(drums.patternRow(), cellCentre(drums, kSource), cellCentre(drums, kDropped));
    const bool dragged = withModel(runner, [](app::Lyrane& model) {
        return hitCodes(model, kSource) == hitCodes(model, kDropped) && hitCodes(model, kDropped - 1).empty();
    });

    withModel(runner, [](app::Lyrane& model) {
        model.editingSeq = kSource;
        model.loopLo = kCopyRangeLo;
        model.loopHi = kCopyRangeHi;
    });
    refreshSection(runner, drums);
    const bool tip =
        drums.copyToRangeButton.getTooltip().contains(kRangeTip) && findTextButton(view, "PASTE") == nullptr;
    press(drums.copyToRangeButton);
    const bool range = withModel(runner, [](app::Lyrane& model) {
        const std::vector<int> source = hitCodes(model, kSource);
        bool filled = !source.empty();
        for (int n = kCopyRangeLo; n <= kCopyRangeHi; ++n) filled = filled && hitCodes(model, n) == source;
        return filled && hitCodes(model, kCopyRangeLo - 1).empty() && hitCodes(model, kCopyRangeHi + 1).empty();
    });

    withModel(runner, [&stage](app::Lyrane& model) { restoreStage(model, stage); });
    if (dragged && tip && range) return {};
    return "dragged " + flagText(dragged) + " tip " + flagText(tip) + " range " + flagText(range);
}

}  // namespace lr8::gui::steps
