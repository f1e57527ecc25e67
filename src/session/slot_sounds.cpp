#include "session/lyrane.h"

namespace lr8::app {

// The character pads have no parameters yet.
void Lyrane::registerPadParams() {}
void Lyrane::syncPadParams() {}

// Each slot's instrument keeps the sound it starts with.
void Lyrane::pushSlotSound(int) {}

// No slot delay follows the tempo yet.
void Lyrane::syncDelayTimes() {}

void Lyrane::setUserPresetFolder(const std::string& folder) { userPresetFolder = folder; }

}  // namespace lr8::app
