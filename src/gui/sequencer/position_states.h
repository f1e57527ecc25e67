#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// What the page last learnt of the FORM states, and at which edit count of
// the model (DirtyHooks::edits) and for which slot. Kept by the panel from
// pass to pass.
struct FormStatesSeen {
    std::uint64_t edits = 0;
    int slot = -1;
    std::array<int, 16> states{};
};

// The FORM state of each CAPTURED position of the active slot as the editors
// show it: -1 everywhere while the slot has no sets; else 0 for a position
// that is empty or still holds what FORM wrote, 1 when it differs, 2 when it
// differs and plays transformed.
//
// Worked out when first asked and kept for the rest of one refresh pass, in
// which the model does not change: the sets grid and the roll both ask, and
// the working out reads every note of the slot's ORIGINAL. Given what an
// earlier pass learnt, it is worked out again only when the model's edit
// count or the active slot moved since: the transport's progress leaves the
// count alone, so a pass while it plays reads none of the notes.
// The caller holds the lock for the object's whole life.
class PositionStates {
public:
    explicit PositionStates(const app::Lyrane& model) : model(&model) {}
    PositionStates(const app::Lyrane& model, std::optional<FormStatesSeen>& seen, std::uint64_t edits)
        : model(&model), seen(&seen), edits(edits) {}

    const std::array<int, 16>& all();

private:
    std::array<int, 16> workOut() const;

    const app::Lyrane* model;
    std::optional<FormStatesSeen>* seen = nullptr;
    std::uint64_t edits = 0;
    std::optional<std::array<int, 16>> states;
};

}  // namespace lr8::gui
