#include "session/lyrane.h"

namespace lr8::app {

// The character pads have no parameters yet.
void Lyrane::registerPadParams() {}

// No slot delay follows the tempo yet.
void Lyrane::syncDelayTimes() {}

void Lyrane::setUserPresetFolder(const std::string& folder) { userPresetFolder = folder; }

}  // namespace lr8::app
