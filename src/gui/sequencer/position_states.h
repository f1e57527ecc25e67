#pragma once

#include <array>
#include <optional>

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The FORM state of each CAPTURED position of the active slot as the editors
// show it: -1 everywhere while the slot has no sets; else 0 for a position
// that is empty or still holds what FORM wrote, 1 when it differs, 2 when it
// differs and plays transformed.
//
// Worked out when first asked and kept for the rest of one refresh pass, in
// which the model does not change: the sets grid and the roll both ask, and
// on a full project the working out takes milliseconds of the model lock.
// The caller holds the lock for the object's whole life.
class PositionStates {
public:
    explicit PositionStates(const app::Lyrane& model) : model(&model) {}

    const std::array<int, 16>& all();

private:
    const app::Lyrane* model;
    std::optional<std::array<int, 16>> states;
};

}  // namespace lr8::gui
