#pragma once

#include <string>

namespace lr8::app {
class Lyrane;
}

// Texts of patterns that steps save and compare: a change anywhere in a
// pattern shows as a different text. Call with the model lock held.
namespace lr8::gui::steps {

// The active slot's edited ORIGINAL pattern as compact JSON; empty when there
// is none.
std::string originalPatternText(const app::Lyrane& model);
// The current pattern as compact JSON; empty when there is none.
std::string currentPatternText(const app::Lyrane& model);
// Every note of the current pattern, in its order, as
// "start/length/pitch/velocity " in the shortest number form.
std::string currentNotesText(const app::Lyrane& model);

}  // namespace lr8::gui::steps
