/*
 * Answers which pattern set a slot plays or shows, without creating its sets record.
 */
#include "model/kinds.h"
#include "session/slot.h"

namespace lr8::app {

std::string slotSetName(const Slot& slot, const std::string& which) {
    if (!slot.sets) return model::kSetOriginal;
    return which == "src" ? slot.sets->src : slot.sets->view;
}

}  // namespace lr8::app
