#include "session/lyrane.h"

namespace lr8::app {

// No parameter is automatable yet, so no lane plays or records.
void Lyrane::registerAutomatableParams() {}
void Lyrane::playLanes(double, double) {}
void Lyrane::recordArmedParams() {}
void Lyrane::playPadLanes(double) {}

}  // namespace lr8::app
