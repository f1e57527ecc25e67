/*
 * Checks that drum patterns are read into the right codes and texts, that the computed cell
 * centres agree with the grid's own hit test, and that the drum steps pass in script order. The
 * centres matter because the steps click there: a wrong one would press another cell. The steps
 * work on the model and view of a StepStage, and the last two tests prepare that model first to
 * check a failure message and the restoring of patterns and settings.
 */
#include "selftest/steps/drums/drum_steps.h"

#include <gtest/gtest.h>

#include "gui/drums/drum_grid_geometry.h"
#include "gui/support/step_stage.h"
#include "model/player/step_player.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui {
namespace {

// Reaches into the first slot only. The numbering starts at 1, and a number without a pattern
// would dereference a null or invalid pointer.
model::Pattern& original(app::Lyrane& model, int n) { return *model::patternAt(model.slots[0].original, n); }

TEST(DrumStepTexts, HitCodesAndTextsCoverOnlyTheLanesInUse) {
    model::Pattern pattern;
    pattern.drums[0].used = true;
    pattern.drums[0].on[1] = pattern.drums[0].on[6] = true;
    pattern.drums[1].on[5] = true;  // a lane not in use plays nothing
    pattern.drums[10].used = true;
    pattern.drums[10].on[15] = true;
    // Hits are listed lane by lane as lane * 100 + step, so 1 and 6 belong to lane 0 and 1015 to
    // lane 10.
    EXPECT_EQ(steps::drumHitCodes(pattern), (std::vector<int>{1, 6, 1015}));
    EXPECT_EQ(steps::drumText(pattern), ".x....x........." "...............x");
}

TEST(DrumStepTexts, CellsAreClickedWhereTheGridDrawsThemAndItsPressesFindThem) {
    EXPECT_NEAR(steps::drumCellCentre(820, 0, 3).x, 273.2f, 0.05f);
    EXPECT_EQ(steps::drumCellCentre(820, 0, 0), juce::Point<float>(144.0f, 20.5f));
    // This width makes the pitch exactly 40, so step 15 lies 600 to the right of the first centre.
    EXPECT_NEAR(steps::drumCellCentre(174 + 15 * 40, 2, 15).x, 144.0f + 15 * 40, 1e-3f);
    for (int width : {820, 830, 174 + 15 * 40})
        for (int lane : {0, 2, 10})
            for (int step : {0, 3, 15}) {
                // The hit test takes whole pixels, so the centre is rounded first: at width 820
                // step 3 moves from 273.2 to 273 and must still fall in its own cell.
                const juce::Point<int> at = steps::drumCellCentre(width, lane, step).roundToInt();
                const DrumGridGeometry::Hit hit = DrumGridGeometry(width).hitTest(at.x, at.y);
                EXPECT_EQ(hit.target, DrumGridGeometry::Target::cell) << width << " " << lane << " " << step;
                EXPECT_EQ(hit.lane, lane) << width << " " << step;
                EXPECT_EQ(hit.step, step) << width << " " << lane;
            }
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
    for (const auto& [name, check] : script) {
        EXPECT_EQ(check(*stage.runner), juce::String()) << name;
        // Brings the view up to date with the model before the next step reads it.
        stage.view->refreshPass();
    }
}

TEST(DrumSteps, WithoutSyncTheBankStaysOnThePickedPattern) {
    StepStage stage;
    stage.model().drumSync = false;
    // A failing step returns what it saw. Here P3 plays while the bank stays lit at the picked P1,
    // both during play and after the stop.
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
    // The texts are taken after the marks in P2 and P12 are set, so losing either mark shows up in
    // the comparison.
    for (int n = 1; n <= 16; ++n) before.push_back(steps::drumText(original(model, n)));

    steps::drumPatternCopies(*stage.runner);

    for (int n = 1; n <= 16; ++n) EXPECT_EQ(steps::drumText(original(model, n)), before[n - 1]) << "P" << n;
    EXPECT_EQ(model.editingSeq, 5);
    EXPECT_EQ(model.loopLo, 2);
    EXPECT_EQ(model.loopHi, 6);
}

}  // namespace
}  // namespace lr8::gui
