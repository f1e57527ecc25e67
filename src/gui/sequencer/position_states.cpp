#include "gui/sequencer/position_states.h"

#include <algorithm>

#include "session/lyrane.h"

namespace lr8::gui {

const std::array<int, 16>& PositionStates::all() {
    if (states) return *states;
    if (seen == nullptr) return states.emplace(workOut());
    std::optional<FormStatesSeen>& last = *seen;
    if (!last || last->edits != edits || last->slot != model->activeSlot) {
        last = FormStatesSeen{edits, model->activeSlot, workOut()};
    }
    return states.emplace(last->states);
}

std::array<int, 16> PositionStates::workOut() const {
    std::array<int, 16> worked = model->formStates();
    // The model marks a position FORM never wrote and that holds nothing with
    // -1 as well; the editors draw it like one FORM left as it was.
    if (model->slots[static_cast<std::size_t>(model->activeSlot)].sets) {
        std::replace(worked.begin(), worked.end(), -1, 0);
    }
    return worked;
}

}  // namespace lr8::gui
