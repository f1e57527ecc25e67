#pragma once

#include <juce_graphics/juce_graphics.h>

#include "gui/look/fonts.h"

namespace lr8::gui {

// Whether `face` draws `character` as a glyph of its own: a character a face
// lacks comes out as the face's missing-character box, the same outline as a
// private-use character no face carries.
bool faceHasCharacter(NunitoFace face, juce::juce_wchar character);
bool typefaceHasCharacter(juce::Typeface& typeface, juce::juce_wchar character);

// The faces, as "regular, bold", that lack `character`; empty when all have it.
std::string facesLacking(juce::juce_wchar character);

}  // namespace lr8::gui
