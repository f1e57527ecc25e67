#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace lr8::gui {

// The five embedded Nunito faces that carry all text of the program.
enum class NunitoFace { regular, italic, bold, boldItalic, black };

// The family name a font asks for to be drawn in the black weight.
inline constexpr const char* blackTypefaceName = "Inter Black";

// The face the look gives `font`: black for "Inter Black", the style's face for the
// framework's default sans-serif name, nothing for any other family.
std::optional<NunitoFace> nunitoFaceFor(const juce::Font& font);

// The typeface of `face`, made from the embedded file once (all five on the first call)
// and kept; null when the file is missing or unreadable. Message thread.
juce::Typeface::Ptr nunitoTypeface(NunitoFace face);

// Text fonts of the program: `size` high, bold or plain, in the default sans-serif name
// so that the look maps them to Nunito. Captions and titles use the first, body and
// value text the second; they are the same font.
juce::Font makeFont(float size, bool bold);
juce::Font makeBodyFont(float size, bool bold);

}  // namespace lr8::gui
