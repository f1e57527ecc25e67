/*
 * Derives the drum bus level from mute, solo and volume, and hands lane sounds to the engine, for
 * a drum machine that restores no stored settings.
 */
#include "session/lyrane.h"

namespace lr8::app {

bool Lyrane::drumsSilenced() const {
    if (drumMuted) return true;
    for (const Slot& slot : slots) {
        // One soloed slot is enough to silence drums that are not soloed.
        if (slot.solo && !drumSolo) return true;
    }
    return false;
}

void Lyrane::applyDrumBusLevel() {
    if (!engineLive) return;
    io->automate(AutomationTarget::DrumBus, 0, AutomationKind::SetTargetAtTime,
                 drumsSilenced() ? 0 : drumVolume / 100, io->currentTime(), 0.01);
}

void Lyrane::sendDrumLane(int lane) {
    io->setDrumLane(lane, drumLanes[static_cast<std::size_t>(lane)]);
    io->setDrumVoice(lane, drumVoices[static_cast<std::size_t>(lane)]);
}

// The drum machine keeps its construction defaults.
void Lyrane::restoreDrums() {}

}  // namespace lr8::app
