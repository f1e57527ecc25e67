/*
 * Gives a grid row its set's colour by casting SetRow to SetKind by number, so the two enums must
 * keep the same order.
 */
#include "gui/sequencer/set_colours.h"

#include "gui/look/painters/set_painter.h"

namespace lr8::gui {

juce::Colour colourOfSet(SetRow row) { return patternSetColour(static_cast<SetKind>(row)); }

}  // namespace lr8::gui
