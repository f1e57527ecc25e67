#pragma once

#include <cmath>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// A whole number as text, a tie going to the even neighbour ("12" for 12.5,
// "14" for 13.5): the value texts of knobs and wheels round so, unlike the
// half-up rounding of the rest of the program. nearbyint follows the current
// rounding mode, which is to nearest with ties to even.
inline juce::String evenRoundedText(double x) { return juce::String(static_cast<long long>(std::nearbyint(x))); }

}  // namespace lr8::gui
