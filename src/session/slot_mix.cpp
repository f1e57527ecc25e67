#include "session/lyrane.h"

namespace lr8::app {

// The slots keep their construction defaults.
void Lyrane::readSlotMix() {}
void Lyrane::applyMuteSolo() {}
void Lyrane::loadSlotsIntoEngine() {}
void Lyrane::setSlotAwake(int, bool) {}
void Lyrane::updateSlotActivity() {}

}  // namespace lr8::app
