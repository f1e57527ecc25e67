/*
 * Fails if a generator can be found in the view or if the model has one that is open; a model
 * without a generator counts as closed.
 */
#include "selftest/steps/page/generator_steps.h"

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"

namespace lr8::gui::steps {

juce::String generatorNotInGui(SelfTestRunner& runner) {
    const bool onScreen = findGenerator(runner.getView());
    const bool open = withModel(runner, [](app::Lyrane& model) { return model.gen != nullptr && model.gen->open; });
    return onScreen || open ? juce::String("a GENERATOR button or panel is on screen") : juce::String();
}

}  // namespace lr8::gui::steps
