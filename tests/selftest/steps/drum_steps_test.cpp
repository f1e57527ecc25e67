/*
 * Checks the helpers that turn drum patterns into codes, texts and cell positions, then runs the
 * drum steps themselves on a StepStage. A step takes the stage's runner and returns an empty
 * string when it passes. The last two tests change the model beforehand, to see a step fail with
 * the right message and to see what the copy step leaves behind.
 */
#include "selftest/steps/drum_steps.h"

#include <gtest/gtest.h>

#include "gui/support/step_stage.h"
#include "model/player/step_player.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui {
namespace {

// n counts from 1, as in P1 to P16, and must name an existing pattern because the pointer is used
// unchecked.
model::Pattern& original(app::Lyrane& model, int n) { return *model::patternAt(model.slots[0].original, n); }

TEST(DrumStepTexts, HitCodesAndTextsCoverOnlyTheLanesInUse) {
    model::Pattern pattern;
    pattern.drums[0].used = true;
    pattern.drums[0].on[1] = pattern.drums[0].on[6] = true;
    pattern.drums[1].on[5] = true;  // a lane not in use plays nothing
    pattern.drums[10].used = true;
    pattern.drums[10].on[15] = true;
    // A code is lane * 100 + step: lane 10 at step 15 gives 1015. Lane 1 would have given 105.
    EXPECT_EQ(steps::drumHitCodes(pattern), (std::vector<int>{1, 6, 1015}));
    EXPECT_EQ(steps::drumText(pattern), ".x....x........." "...............x");
}

TEST(DrumStepTexts, CellsSitWhereTheGridDrawsThem) {
    // The first cell's centre lies at 144 and the pitch is (width - 174) / 15. For 820 that is
    // about 43.07, so step 3 lies at 144 + 129.2 = 273.2.
    EXPECT_NEAR(steps::drumCellX(820, 3), 273.2f, 0.05f);
    EXPECT_NEAR(steps::drumCellX(820, 0), 144.0f, 1e-4f);
    EXPECT_NEAR(steps::drumCellX(174 + 15 * 40, 15), 144.0f + 15 * 40, 1e-3f);
}

// Each drum step passes on a fresh page, one after the other as the script
// runs them.
TEST(DrumSteps, PassOnAFreshPageInScriptOrder) {
    StepStage stage;
    const std::pair<const char*, StepCheck> script[] = {
        {"grid toggles", steps::drumGridToggles},
        {"FM only", steps::drumsFmOnly},
        {"delay lamp", steps::drumDelayLamp},
        {"grid gestures", steps::drumGridGestures},
        {"beat arrows", steps::beatArrows},
        {"slot SOLO", steps::slotSoloSilencesDrums},
        {"bank while playing", steps::drumBankShowsPlaying},
        {"pattern copies", steps::drumPatternCopies},
    };
    // The steps share one stage, so a step that leaves something changed can make a later one
    // fail.
    for (const auto& [name, check] : script) {
        EXPECT_EQ(check(*stage.runner), juce::String()) << name;
        stage.view->refreshPass();
    }
}

TEST(DrumSteps, WithoutSyncTheBankStaysOnThePickedPattern) {
    StepStage stage;
    stage.model().drumSync = false;
    EXPECT_EQ(steps::drumBankShowsPlaying(*stage.runner), "playing P3 (picked P1): lit at 1; stopped: lit at 1");
}

TEST(DrumSteps, TheCopyStepPutsBackEveryDrumAndSetting) {
    StepStage stage;
    app::Lyrane& model = stage.model();
    original(model, 2).drums[4].used = true;
    original(model, 2).drums[4].on[9] = true;
    original(model, 12).drums[7].used = true;
    original(model, 12).drums[7].on[0] = true;
    model.editingSeq = 5;
    model.loopLo = 2;
    model.loopHi = 6;
    std::vector<std::string> before;
    for (int n = 1; n <= 16; ++n) before.push_back(steps::drumText(original(model, n)));

    // The result is ignored, because this test looks only at what the step leaves in the model.
    steps::drumPatternCopies(*stage.runner);

    for (int n = 1; n <= 16; ++n) EXPECT_EQ(steps::drumText(original(model, n)), before[n - 1]) << "P" << n;
    EXPECT_EQ(model.editingSeq, 5);
    EXPECT_EQ(model.loopLo, 2);
    EXPECT_EQ(model.loopHi, 6);
}

}  // namespace
}  // namespace lr8::gui
