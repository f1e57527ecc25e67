#pragma once

namespace lr8::gui {

// A press becomes a drag and drop (a cauldron ingredient, a drum pattern
// circle, a sets grid cell) once the mouse is farther than this from where it
// went down; a shorter wobble stays a click.
inline constexpr int kDragDropThreshold = 5;

}  // namespace lr8::gui
