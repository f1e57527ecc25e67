#include "gui/sequencer/position_states.h"

#include <algorithm>

#include "session/lyrane.h"

namespace lr8::gui {

const std::array<int, 16>& PositionStates::all() {
    if (states) return *states;
    states = model->formStates();
    // The model marks a position FORM never wrote and that holds nothing with
    // -1 as well; the editors draw it like one FORM left as it was.
    if (model->slots[static_cast<std::size_t>(model->activeSlot)].sets) {
        std::replace(states->begin(), states->end(), -1, 0);
    }
    return *states;
}

}  // namespace lr8::gui
