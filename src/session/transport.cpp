#include "session/lyrane.h"

namespace lr8::app {

// Nothing plays yet, so there is nothing to stop.
void Lyrane::stopPlayback() {}

}  // namespace lr8::app
