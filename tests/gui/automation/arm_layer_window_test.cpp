// The arm layer needs its controls on screen: the page goes on the desktop.
#include "gui/automation/arm_layer.h"

#include <gtest/gtest.h>

#include "gui/look/palette.h"
#include "gui/page/lyrane_view.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"
#include "mix/audio_engine.h"
#include "selftest/tools/snapshot.h"
#include "selftest/tools/synthetic_input.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {
namespace {

// Drives the arm layer through synthetic mouse events on a real page with its own host and model.
// A test presses or drags in the layer's coordinates and then reads the lane ids from the model
// and the armed state from the view.
class ArmLayerTest : public ::testing::Test {
protected:
    // JUCE is initialised before the first component exists. The automation button's handler runs
    // before arm mode starts, because the drops below need the panel's visible area as their
    // target.
    ArmLayerTest() {
        initialiseJuceForTests();
        ignoreXErrors();
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        view = std::make_unique<LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        view->addToDesktop(0);
        view->setVisible(true);
        view->getAutomationButton().onClick();
        view->setArmMode(true);
    }
    // The window leaves the desktop while the view is still whole; the members are destroyed only
    // after this body.
    ~ArmLayerTest() override { view->removeFromDesktop(); }

    ArmLayer& layer() { return view->getArmLayer(); }
    PadCard::Pad& pad(int i) { return *view->getPadCard().pads[static_cast<std::size_t>(i)]; }
    // The layer's mouse handlers take positions in its own space, so the control's rectangle is
    // converted. The result holds only for the current scroll position and has to be asked for
    // again after scrolling.
    juce::Point<float> centreOf(juce::Component& control) {
        return layer().getLocalArea(&control, control.getLocalBounds()).getCentre().toFloat();
    }
    juce::Point<float> onAutomation() { return view->visibleAutomationArea().getCentre().toFloat(); }
    // The ids are copied under the model lock, in lane order, so the caller can compare them after
    // the lock is released.
    std::vector<std::string> laneIds() {
        const std::lock_guard<app::ModelLock> lock(host->app->lock);
        std::vector<std::string> ids;
        for (const auto& lane : host->app->lanes) ids.push_back(lane.id);
        return ids;
    }
    // A drop changes the model's lanes; the layer learns of them here, with the lock held while it
    // reads the model.
    void rebuild() {
        const std::lock_guard<app::ModelLock> lock(host->app->lock);
        layer().rebuild(*host->app);
    }
    void press(juce::Point<float> at) {
        layer().mouseDown(syntheticMouseEvent(layer(), at, juce::ModifierKeys::leftButtonModifier, at,
                                              juce::Time::getCurrentTime(), 1, false));
    }

    // The order matters: host and view both keep a pointer to the hooks, and the view one to the
    // host. Destruction runs backwards, so each outlives its users.
    DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<LyraneView> view;
};

TEST_F(ArmLayerTest, TheCandidatesAreThePadsAndTheWheels) {
    ASSERT_TRUE(layer().isVisible());
    const auto found = layer().candidates();
    std::vector<std::string> ids;
    for (auto* control : found) ids.push_back(ArmLayer::autoIdOf(control));
    // A pad is listed once, under its X id, although dropping it makes an X and a Y lane.
    EXPECT_EQ(ids, (std::vector<std::string>{"knobPadToneX", "knobPadSpaceX", "knobPadMotionX", "knobPadShapeX",
                                             "knobPitchBend", "knobModWheel"}));
    EXPECT_EQ(layer().dragLabel("knobPitchBend"), "PERF / BEND");
    EXPECT_EQ(layer().dragLabel("noSuchId"), "noSuchId");
    // A pad (no knob) is caught a little beyond its edges.
    const auto visible = layer().visibleBounds(pad(0));
    EXPECT_EQ(layer().hitBox(pad(0)), visible.expanded(3, 6));
    // The automation panel keeps its own clicks.
    EXPECT_FALSE(layer().hitTest(onAutomation().roundToInt().x, onAutomation().roundToInt().y));
    // A true result means the layer takes the click itself; false lets it through to what lies
    // beneath.
    EXPECT_TRUE(layer().hitTest(10, 10));
}

TEST_F(ArmLayerTest, ADropOnTheAutomationPanelMakesOneLanePerId) {
    // Under five pixels of travel is no drag, wherever it is let go.
    const auto from = centreOf(pad(0));
    // The drag travels (3, 2), about 3.6 pixels, yet the release is reported far away over the
    // panel. The threshold is therefore judged by the drag events and not by the place of release.
    press(from);
    layer().mouseDrag(syntheticMouseEvent(layer(), from + juce::Point<float>(3, 2),
                                          juce::ModifierKeys::leftButtonModifier, from, juce::Time::getCurrentTime(), 1,
                                          true));
    layer().mouseUp(syntheticMouseEvent(layer(), onAutomation(), {}, from, juce::Time::getCurrentTime(), 1, false));
    EXPECT_TRUE(laneIds().empty());
    EXPECT_TRUE(view->isArmMode());

    simulateDrag(layer(), from, onAutomation());
    EXPECT_EQ(laneIds(), (std::vector<std::string>{"knobPadToneX", "knobPadToneY"}));
    EXPECT_TRUE(view->isArmMode());
    EXPECT_TRUE(hooks.dirty.load());

    // The page height is more than can be scrolled, and the viewport stops at its last position.
    // The view goes back to the top afterwards because "from" was measured there.
    view->getViewport().setViewPosition(0, view->getPage().getHeight());  // the wheels are at the bottom
    simulateDrag(layer(), centreOf(view->getGlobalControls().pitchBend), onAutomation());
    EXPECT_EQ(laneIds().size(), 3u);
    EXPECT_EQ(laneIds().back(), "knobPitchBend");
    view->getViewport().setViewPosition(0, 0);

    // With its lane the pad is green and cannot be taken; pressing it stays armed.
    rebuild();
    EXPECT_EQ(layer().withLane.count("knobPadToneX"), 1u);
    press(from);
    // The same point started a drag earlier; now that its lane exists, the press picks up no
    // source.
    EXPECT_EQ(layer().source, nullptr);
    EXPECT_TRUE(view->isArmMode());

    const ProgramLook look;
    // The boxes below are in the layer's coordinates but pick pixels of the view's picture, so the
    // layer has to start at the view's top left corner.
    const auto image = snapshotImage(*view, {});
    writePng(image, ViewFixture::outputFolder().getChildFile("armed_page.png"));
    const auto padBox = layer().getLocalArea(&pad(0), pad(0).getLocalBounds());
    // Outlines 3 pixels outside a pad: green with a lane, the title orange without.
    const auto withLane = image.getPixelAt(padBox.getX() - 3, padBox.getCentreY());
    // Comparing channels with a margin leaves room for the outline's blending with what lies
    // behind it.
    EXPECT_GT(withLane.getGreen(), withLane.getRed() + 40) << argbText(withLane);
    const auto other = layer().getLocalArea(&pad(2), pad(2).getLocalBounds());
    const auto without = image.getPixelAt(other.getX() - 3, other.getCentreY());
    EXPECT_GT(without.getRed(), without.getBlue() + 60) << argbText(without);

    // Mid-drag: the source outlined bold and the bubble naming its parameter.
    const auto start = centreOf(pad(1));
    const auto over = onAutomation() - juce::Point<float>(150, 0);
    // No release follows, so the drag is still running when the picture is taken.
    press(start);
    layer().mouseDrag(syntheticMouseEvent(layer(), over, juce::ModifierKeys::leftButtonModifier, start,
                                          juce::Time::getCurrentTime(), 1, true));
    const auto dragging = snapshotImage(*view, {});
    writePng(dragging, ViewFixture::outputFolder().getChildFile("armed_page_dragging.png"));
    const auto bubble = over.roundToInt() + juce::Point<int>(14, 10);
    EXPECT_EQ(dragging.getPixelAt(bubble.x, bubble.y), Palette::accentDeep);
}

// The first release hits neither a control nor the panel and ends arm mode without a lane, so the
// mode is switched on again before the click on an empty spot is tried.
TEST_F(ArmLayerTest, ReleasingElsewhereOrClickingNothingLeavesArmMode) {
    simulateDrag(layer(), centreOf(pad(1)), {20, 20});
    EXPECT_TRUE(laneIds().empty());
    EXPECT_FALSE(view->isArmMode());
    view->setArmMode(true);
    simulateClick(layer(), {3, 3});
    EXPECT_FALSE(view->isArmMode());
    EXPECT_FALSE(layer().isVisible());
}

TEST_F(ArmLayerTest, ControlsScrolledOutOfTheViewportAreClippedAndThenGone) {
    const auto padTop = layer().getLocalArea(&pad(0), pad(0).getLocalBounds()).getY();
    // Scrolling 40 pixels past the pad's top puts that top at -40 in the layer. Clipping moves it
    // to 0 and takes the same 40 off the height.
    view->getViewport().setViewPosition(0, padTop + 40);
    const auto clipped = layer().visibleBounds(pad(0));
    EXPECT_EQ(clipped.getY(), 0);
    EXPECT_EQ(clipped.getHeight(), pad(0).getHeight() - 40);
    view->getViewport().setViewPosition(0, padTop + 400);
    EXPECT_TRUE(layer().visibleBounds(pad(0)).isEmpty());
    // The catch margin is not added to empty bounds; otherwise a pad scrolled away could still be
    // grabbed along a thin strip.
    EXPECT_TRUE(layer().hitBox(pad(0)).isEmpty());
}

}  // namespace
}  // namespace lr8::gui
