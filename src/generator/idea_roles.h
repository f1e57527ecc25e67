#pragma once

#include "generator/idea_snapshot.h"

namespace lr8::app {

// Completes an idea whose parts (slot, role name, played list, bars) and
// drums are filled in: every part's role word, the bar count, the bar
// lengths from slot 1's played patterns, and the role map with each role's
// slots, its generation slot (borrowing a silent slot where a role has none)
// and the bars that carry its material.
void completeIdea(IdeaSnapshot& idea);

}  // namespace lr8::app
