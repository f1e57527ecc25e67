#pragma once

#include <string>

#include "selftest/self_test_runner.h"

namespace lr8::app {
class Lyrane;
}
namespace lr8::model {
struct ChaosState;
}
namespace lr8::gui {
class TwistFoldOut;
}

// What the TWIST IT, CHAOS and FORM steps share: the fold-out and its menus,
// the twist state of the pattern in view, and texts of patterns that steps
// save and compare (a change anywhere in a pattern shows as a different text).
namespace lr8::gui::steps {

TwistFoldOut& twistFoldOut(SelfTestRunner& runner);

// The current pattern's twist state; null when it has none. Lock held.
const model::ChaosState* currentTwistState(const app::Lyrane& model);

// The active slot's edited ORIGINAL pattern as compact JSON; empty when there
// is none. Lock held.
std::string originalPatternText(const app::Lyrane& model);
// The current pattern as compact JSON; empty when there is none. Lock held.
std::string currentPatternText(const app::Lyrane& model);
// Every note of the current pattern, in its order, as
// "start/length/pitch/velocity " in the shortest number form. Lock held.
std::string currentNotesText(const app::Lyrane& model);

// The id of the first item of a menu showing `text`, 0 when there is none.
int itemIdOf(const juce::ComboBox& select, const juce::String& text);

}  // namespace lr8::gui::steps
