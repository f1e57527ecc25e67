/*
 * Gives parameters their automation lanes, through the model or by dragging a control in arm mode,
 * and checks the value a lane displays. The steps build on one another: the first shows the
 * automation panel that the drags drop onto, the bend step turns on the arm mode that the pad step
 * relies on, and the value step needs the bend lane made before it. Drags go to the arm layer
 * rather than to the control itself.
 */
#include "selftest/steps/automation/automation_steps.h"

#include <cmath>
#include <optional>

#include "files/sound/pad_params.h"
#include "files/sound/sound_library.h"
#include "gui/page/lyrane_view.h"
#include "selftest/steps/automation/automation_step_support.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/synthetic_input.h"
#include "selftest/tools/snapshot.h"

namespace lr8::gui::steps {

namespace {
// Counted from 0; it picks both the pad to drag and the parameter ids expected to get lanes.
constexpr int kSpacePad = 1;
// Far past the end of the page; the viewport limits the position to its content, so this scrolls
// to the bottom.
constexpr double kFarDown = 100000;
constexpr double kBendDefault = 0.5;
constexpr double kDefaultTolerance = 1e-9;
// Extra height above the row, so that the picture takes in the area over it as well.
constexpr int kReadoutRoom = 24;
const juce::String kCentreBendText = "0 ct";
// The sound the lane's step bends: a factory bass whose "bend_dco" is
// 0.166666672; `bobby` bends round(12 x 0.166666672) = 2 semitones each way,
// so full bend reads 200 ct.
constexpr const char* kBentSoundEngine = "bobby";
constexpr const char* kBentSoundName = "Clean Bass";
const juce::String kFullBendText = "200 ct";

// A press on the arm layer at the centre of `control`; the component it
// picked up, or null.
juce::Component* pickUp(ArmLayer& layer, juce::Component& control, juce::Point<float>& pressedAt, juce::Time time) {
    // The centre is converted from the control's coordinates to the layer's, because the layer
    // receives the press.
    pressedAt = layer.getLocalPoint(&control, control.getLocalBounds().getCentre()).toFloat();
    layer.mouseDown(syntheticMouseEvent(layer, pressedAt, juce::ModifierKeys::leftButtonModifier, pressedAt, time, 1,
                                        false));
    return layer.source;
}

// Carries what the press picked up to the centre of the visible automation
// area and lets go there.
void dropOnAutomation(LyraneView& view, juce::Point<float> pressedAt, juce::Time time) {
    ArmLayer& layer = view.getArmLayer();
    const juce::Point<float> target = view.visibleAutomationArea().getCentre().toFloat();
    // The drag moves to the target with the button held before the release comes at the same point
    // with no button. Both events keep the original press position.
    layer.mouseDrag(
        syntheticMouseEvent(layer, target, juce::ModifierKeys::leftButtonModifier, pressedAt, time, 1, true));
    layer.mouseUp(syntheticMouseEvent(layer, target, juce::ModifierKeys(), pressedAt, time, 1, true));
}

// Drags `control` over the arm layer onto the automation panel; false (and
// nothing dropped) when the press does not pick it up.
bool dragOntoAutomation(LyraneView& view, juce::Component& control) {
    const juce::Time now = juce::Time::getCurrentTime();
    juce::Point<float> pressedAt;
    // Comparing with the control itself also rejects a press that picked up some other component
    // at that point.
    if (pickUp(view.getArmLayer(), control, pressedAt, now) != &control) return false;
    dropOnAutomation(view, pressedAt, now);
    return true;
}
}  // namespace

juce::String knobGetsLane(SelfTestRunner& runner) {
    runner.getView().showAutomation(true);
    const bool added = withModel(runner, [](app::Lyrane& model) { return model.addLane(kToneXParam); });
    return added ? juce::String() : juce::String("no lane added");
}

juce::String armedBendGetsLane(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    view.setArmMode(true);
    // Scrolling comes before the drag, since the press point and the drop target are both worked
    // out from where things stand at that moment.
    view.getViewport().setViewPosition(0, static_cast<int>(kFarDown));
    const WheelControls wheels = findWheelControls(view);
    // Exactly two tagged wheel controls are expected; another count fails before anything is
    // dragged.
    if (wheels.count != 2 || wheels.bend == nullptr) return "sliders not tagged";
    if (!dragOntoAutomation(view, *wheels.bend)) return "the bend slider is not picked up";
    return withModel(runner, [](app::Lyrane& model) { return hasLane(model, kPitchBendParam); }) ? juce::String()
                                                                                                : juce::String("no lane");
}

juce::String armedPadGetsLanes(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    // Back to the top, as the bend step left the page scrolled to its end.
    view.getViewport().setViewPosition(0, 0);
    if (!dragOntoAutomation(view, *view.getPadCard().pads[kSpacePad])) return "the pad is not picked up";
    const bool both = withModel(runner, [](app::Lyrane& model) {
        // One pad stands for two parameters, numbered 0 and 1, and the drag must give both a lane.
        return hasLane(model, files::padParamId(kSpacePad, 0)) && hasLane(model, files::padParamId(kSpacePad, 1));
    });
    return both ? juce::String() : juce::String("no lanes for SPACE");
}

juce::String laneShowsValue(SelfTestRunner& runner) {
    AutoSection& panel = runner.getView().getAutoSection();
    LanesView& rows = panel.lanesView();
    const int lane = withModel(runner, [](app::Lyrane& model) { return lastLaneIndex(model, kPitchBendParam); });
    if (lane < 0) return "no lane";
    const int width = rows.getWidth();
    // Rows count from the start of the loop range: editing pattern 3 with a range starting at 1
    // gives row 2.
    const int rowInRange =
        withModel(runner, [](app::Lyrane& model) { return static_cast<int>(model.editingSeq - model.loopLo); });
    const juce::Rectangle<int> row = panel.laneRowBounds(lane, rowInRange);
    if (row.isEmpty()) return "no row";

    // The active slot plays the bent sound while the lane is dragged, then
    // its own again.
    const std::optional<files::Sound> own = withModel(runner, [](app::Lyrane& model) -> std::optional<files::Sound> {
        const int sound = files::indexOfSound(files::SoundLibrary::instance().all(), kBentSoundEngine, kBentSoundName);
        if (sound < 0) return std::nullopt;
        // The slot's sound is captured before the library sound replaces it. An empty result
        // therefore means that the sound was not found and nothing was changed.
        files::Sound held = model.captureSlotSound(model.activeSlot);
        model.loadLibrarySound(sound);
        return held;
    });
    if (!own) return "no sound " + juce::String(kBentSoundName);

    // The middle of the third step column, near the row's top: full bend.
    const juce::Point<float> at(laneColumnX(width, kThirdStep), static_cast<float>(row.getY() + lanes::kRowInset));
    const juce::Time now = juce::Time::getCurrentTime();
    rows.mouseDown(syntheticMouseEvent(rows, at, juce::ModifierKeys::leftButtonModifier, at, now, 1, false));
    // The readout and the picture are taken while the button is still down, between press and
    // release.
    const juce::String shown = panel.valueReadout();
    runner.snapshot("lane_value.png", rows,
                    {row.getX(), row.getY() - kReadoutRoom, row.getWidth(), row.getHeight() + kReadoutRoom});
    rows.mouseUp(syntheticMouseEvent(rows, at, juce::ModifierKeys(), at, now, 1, false));
    // The slot gets its own sound back before the readout is judged, so a wrong readout does not
    // leave the test sound in place.
    withModel(runner, [&own](app::Lyrane& model) { model.loadSoundIntoSlot(model.activeSlot, *own, true); });
    if (shown != kFullBendText) return "shown " + shown;

    rows.mouseDoubleClick(syntheticMouseEvent(rows, at, juce::ModifierKeys::leftButtonModifier, at, now, 2, false));
    const double value = withModel(runner, [](app::Lyrane& model) {
        // A missing value becomes -1, which is far from 0.5 and so fails, and shows up in the
        // failure text.
        return laneStepValue(model, model.editingSeq, kPitchBendParam, kThirdStep).value_or(-1.0);
    });
    const juce::String readout = panel.valueReadout();
    // Centre means no bend, so "0 ct" is expected whatever the bend range of the sound now back in
    // the slot.
    if (std::abs(value - kBendDefault) < kDefaultTolerance && readout == kCentreBendText) return {};
    return "after double click " + juce::String(value) + " / " + readout;
}

juce::String modWheelThroughModel(SelfTestRunner& runner) {
    // Nothing is judged here; the value is left for the slider step that follows.
    withModel(runner, [](app::Lyrane& model) { model.setParam("knobModWheel", kModWheelStepValue); });
    return {};
}

}  // namespace lr8::gui::steps
