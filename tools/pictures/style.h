#pragma once

#include <juce_graphics/juce_graphics.h>

// The one visual language of every picture, in drawn pixels (half the stored
// pixels). Light falls from above: surfaces are lighter at their top edge,
// carry a thin bright rim there and cast a soft shadow straight down.
namespace lr8::pictures::style {

// Corners.
constexpr float tileCorner = 8.0f;      // large mode tiles
constexpr float plateCorner = 7.0f;     // rectangular buttons (EVOLVE's plate is 5 inside it)
constexpr float cardCorner = 10.0f;     // section cards of the backdrops
constexpr float wellCorner = 7.0f;      // recessed areas inside a card
// Strokes.
constexpr float outline = 1.0f;
constexpr float rimHighlight = 0.8f;    // bright line along the top edge
// Shadow under raised things.
constexpr float shadowAlpha = 0.20f;
constexpr int shadowRadius = 3;
constexpr float shadowDrop = 1.0f;
// How much lighter the top of a surface is than its bottom.
constexpr float topLift = 0.10f;
// Button text.
constexpr float buttonText = 9.0f;
constexpr float buttonTracking = 0.04f; // extra letter spacing, fraction of the height

}  // namespace lr8::pictures::style
