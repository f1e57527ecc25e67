#include "gui/project/keeping/quit_steps.h"

#include "session/runtime/runtime_host.h"

namespace lr8::gui {

void QuitSteps::begin(app::RuntimeHost* core, std::optional<std::chrono::steady_clock::time_point> began) const {
    // The keep, the shut-down and its last writes share the bound.
    if (core != nullptr) core->quitBegins(began);
    if (begins) begins();
}

void QuitSteps::stay() const {
    if (stays) stays();
}

void QuitSteps::end() const {
    if (ends) ends();
}

void QuitSteps::atOnce(app::RuntimeHost* core, std::optional<std::chrono::steady_clock::time_point> began) const {
    begin(core, began);
    end();
}

}  // namespace lr8::gui
