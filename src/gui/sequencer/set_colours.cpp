#include "gui/sequencer/set_colours.h"

#include "gui/look/set_painter.h"

namespace lr8::gui {

juce::Colour colourOfSet(SetRow row) { return patternSetColour(static_cast<PatternSet>(row)); }

}  // namespace lr8::gui
