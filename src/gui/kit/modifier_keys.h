#pragma once

namespace lr8::gui {

// Whether Shift is held right now, as the framework last saw the keyboard.
bool isShiftHeld();

}  // namespace lr8::gui
