#include "session/lyrane.h"

namespace lr8::app {

// No parameter is automatable yet.
void Lyrane::registerAutomatableParams() {}

}  // namespace lr8::app
