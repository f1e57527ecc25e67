#pragma once

#include "gui/look/palette.h"

namespace lr8::pictures {

// Entry i of the light palette: the page column, its cards and every light control.
inline juce::Colour light(int index) { return gui::lightPalette()[index]; }

}  // namespace lr8::pictures
