#include "session/slot.h"

namespace lr8::app {

std::string slotSetName(const Slot& slot, const std::string& which) {
    if (!slot.sets) return "orig";
    return which == "src" ? slot.sets->src : slot.sets->view;
}

}  // namespace lr8::app
