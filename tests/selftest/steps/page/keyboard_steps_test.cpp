/*
 * Runs the computer keyboard and octave button steps on a StepStage and checks their results and
 * the state they leave: octave, stored setting and held notes.
 */
#include "selftest/steps/page/keyboard_steps.h"

#include <gtest/gtest.h>

#include "gui/page/computer_keys.h"
#include "gui/support/step_stage.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {
namespace {

TEST(KeyboardSteps, TheZKeyAndTheOctaveButtonsPassAndEndAtOctaveZero) {
    StepStage stage;
    EXPECT_EQ(steps::computerKeyboardPlays(*stage.runner), juce::String());
    EXPECT_EQ(steps::octaveButtons(*stage.runner), juce::String());
    EXPECT_EQ(stage.view->getKeyboardOctave(), 0);
    // The octave must also be stored, as the text "0", and not only shown by the view.
    EXPECT_EQ(stage.fixture.host->storage->get(app::Lyrane::settingKey(keyboard_octave::kSettingName)),
              std::optional<std::string>("0"));
    EXPECT_TRUE(stage.model().heldNotes.empty()) << "every key let go";
}

TEST(KeyboardSteps, AKeyThatStaysDownIsReportedAsNotReleased) {
    StepStage stage;
    // A key that reads as down for good makes the step's release check fail.
    stage.view->isKeyDown = [](int) { return true; };
    EXPECT_EQ(steps::computerKeyboardPlays(*stage.runner), "not released");
}

}  // namespace
}  // namespace lr8::gui
