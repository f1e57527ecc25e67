/*
 * Finds PLAY and STOP by their button text, presses them, and reads the effect from the model in a
 * step of its own. A press step succeeds as soon as its button is found; whether the transport
 * obeyed is judged by transportRuns after PLAY and by transportStopped after STOP, so that order
 * matters.
 */
#include "selftest/steps/panels/transport_steps.h"

#include <iostream>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"

namespace lr8::gui::steps {

namespace {
juce::String pressTransportButton(SelfTestRunner& runner, const juce::String& text) {
    LyraneView& view = runner.getView();
    juce::TextButton* button = findTextButton(view, text);
    if (button == nullptr) return "no " + text + " button";
    press(*button);
    return {};
}
}  // namespace

juce::String controllerUp(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return model.viewList != nullptr; }) ? juce::String()
                                                                                           : juce::String("no song");
}

juce::String pressPlay(SelfTestRunner& runner) { return pressTransportButton(runner, "PLAY"); }

juce::String transportRuns(SelfTestRunner& runner) {
    // Both values come from one look at the model. The count is -1 when there is no `play` object;
    // it is only printed and has no say in the result.
    const auto [running, count] = withModel(runner, [](app::Lyrane& model) {
        return std::pair{transportRunning(model), model.play ? model.play->cursor.count : -1.0};
    });
    std::cout << "      playback.n = " << count << std::endl;
    return running ? juce::String() : juce::String("not running");
}

juce::String pressStop(SelfTestRunner& runner) { return pressTransportButton(runner, "STOP"); }

juce::String transportStopped(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return transportRunning(model); }) ? juce::String("still running")
                                                                                         : juce::String();
}

}  // namespace lr8::gui::steps
