/*
 * Checks the wheels and buttons beside the slots without a window. Values travel both ways: a
 * slider's change reaches the session parameter at once, while a change in the session reaches the
 * slider on the next refresh. The buttons only call handlers that their owner supplies.
 */
#include "gui/panels/top_bar/global_controls.h"

#include <gtest/gtest.h>

#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

TEST(GlobalControls, TheWheelsSetTheirParametersAndTheBendSpringsBack) {
    ViewFixture stage;
    GlobalControls controls(&stage.ctx);
    EXPECT_EQ(controls.preferredHeight(877), 0);
    EXPECT_EQ(controls.pitchBend.getProperties()["autoId"].toString(), "knobPitchBend");
    EXPECT_EQ(controls.modWheel.getProperties()["autoId"].toString(), "knobModWheel");
    // Reads the parameter from the session rather than the slider, so the checks prove that the
    // value arrived there.
    const auto value = [&](const char* id) { return stage.read([&](app::Lyrane& m) { return m.findParam(id)->value; }); };

    // Synchronous notification runs the slider's callback before setValue returns, so the
    // parameter can be read straight away.
    controls.modWheel.setValue(0.4, juce::sendNotificationSync);
    controls.pitchBend.setValue(-0.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(value("knobModWheel"), 0.4);
    EXPECT_DOUBLE_EQ(value("knobPitchBend"), -0.5);

    // Releasing the bend wheel takes both slider and parameter from -0.5 back to 0.
    controls.pitchBend.onDragEnd();
    EXPECT_DOUBLE_EQ(controls.pitchBend.getValue(), 0.0);
    EXPECT_DOUBLE_EQ(value("knobPitchBend"), 0.0);

    stage.act([](app::Lyrane& model) { model.setParam("knobModWheel", 0.75); });
    stage.refresh(controls);
    EXPECT_DOUBLE_EQ(controls.modWheel.getValue(), 0.75) << "the model's value comes back to the slider";
}

TEST(GlobalControls, TheButtonsCallThePagesHandlersAndConnectMidiNeedsADeviceManager) {
    ViewFixture stage;
    GlobalControls controls(&stage.ctx);
    int clears = 0, files = 0;
    controls.onClear = [&] { ++clears; };
    controls.onFile = [&] { ++files; };
    controls.clear.onClick();
    controls.file.onClick();
    controls.connectMidi.onClick();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(controls.midiSetupWindow(), nullptr) << "no device manager, no dialog";
    EXPECT_FALSE(controls.connectMidi.getToggleState());
}

}  // namespace
}  // namespace lr8::gui
