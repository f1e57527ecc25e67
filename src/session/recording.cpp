#include "session/lyrane.h"

namespace lr8::app {

// Played notes are heard but not yet written into patterns.
void Lyrane::recordLiveNote(int, double) {}
void Lyrane::recordStepNote(int, double) {}
void Lyrane::endLiveNote(int) {}
void Lyrane::releaseStepChordKey(int) {}

}  // namespace lr8::app
