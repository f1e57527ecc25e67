/*
 * Reads the framework's static modifier state, so callers need no event.
 */
#include "gui/kit/modifier_keys.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

bool isShiftHeld() { return juce::ModifierKeys::currentModifiers.isShiftDown(); }

}  // namespace lr8::gui
