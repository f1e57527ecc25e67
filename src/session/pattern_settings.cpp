#include "session/lyrane.h"

namespace lr8::app {

// Patterns play their note lists as they are.
void Lyrane::convertStepGridToNotes() {}

void Lyrane::notifyChanged() { hooks->changed(); }

}  // namespace lr8::app
