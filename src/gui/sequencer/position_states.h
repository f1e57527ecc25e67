#pragma once

#include <array>

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The FORM state of each CAPTURED position of the active slot as the editors
// show it: -1 everywhere while the slot has no sets; else 0 for a position
// that is empty or still holds what FORM wrote, 1 when it differs, 2 when it
// differs and plays transformed. Caller holds the model lock.
std::array<int, 16> positionStates(const app::Lyrane& model);

}  // namespace lr8::gui
