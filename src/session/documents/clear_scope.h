#pragma once

namespace lr8::app {

// The CLEAR menu's choice: the parts to put back to the factory state, and
// whether the slot parts apply to all four slots or to the active one.
struct ClearScope {
    bool original = false;
    bool captured = false;
    bool build = false;
    bool automation = false;
    bool slotSound = false;
    bool drumPatterns = false;
    bool drumSound = false;
    bool allSlots = false;
    bool everything = false;  // the caller calls newSession instead
};

}  // namespace lr8::app
