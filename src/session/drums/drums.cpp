/*
 * Changes the drum machine's live settings: lane mix, voices, chip, mutes, solo and volume, and
 * triggers hits. Most setters follow one path: check the input, update the session's own field,
 * pass it to the engine through io, then save it. Voice edits are saved through the delayed
 * saveDrumsSoon, other saved settings directly. Mute, solo and volume meet in applyDrumBusLevel,
 * which derives one bus level from them.
 */
#include <cmath>

#include "model/drum_lanes.h"
#include "session/drums/drum_settings.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::setDrumLaneParam(int lane, const std::string& name, double x) {
    // The lane must be checked here, because it indexes arrays below and sendDrumLane does no
    // check of its own.
    if (!isDrumLane(lane) || !std::isfinite(x)) return;
    drumLaneField(drumLanes[lane], name) = x;
    // The send level also has its own automation target, which is moved only while the engine is
    // live.
    if (name == "send" && engineLive) {
        io->automate(AutomationTarget::DrumSend, lane, AutomationKind::SetTargetAtTime, x, io->currentTime(), 0.01);
    }
    sendDrumLane(lane);
    // The key is built from the same prefix, lane id and field name that restoreDrums reads back.
    saveNumberSetting(std::string("drum.") + model::kDrumLaneIds[lane] + "." + name, x);
}

void Lyrane::sendDrumLane(int lane) {
    io->setDrumLane(lane, drumLanes[static_cast<std::size_t>(lane)]);
    io->setDrumVoice(lane, drumVoices[static_cast<std::size_t>(lane)]);
}

void Lyrane::setDrumAlgo(int lane, double value) {
    // The four algorithms are 0..3; anything else would be saved and then
    // dropped by the next restore.
    if (!isDrumLane(lane) || !(value >= 0 && value < 4)) return;
    // The test above also refuses NaN, and a fraction is cut off: 2.7 selects algorithm 2.
    drumVoices[lane].algo = static_cast<int>(value);
    sendDrumLane(lane);
    saveDrumsSoon();
    hooks->drumVoicesChanged();
}

void Lyrane::setDrumVoiceParam(int lane, const std::string& name, double x) {
    if (!isDrumLane(lane) || !std::isfinite(x)) return;
    drumVoiceField(drumVoices[lane], name) = x;
    sendDrumLane(lane);
    // Each call restarts the save timer, so a run of quick changes ends in one save of all voices.
    saveDrumsSoon();
}

void Lyrane::resetDrumVoice(int lane) {
    if (!isDrumLane(lane)) return;
    mix::DrumVoice voice = mix::defaultDrumFm(lane);
    // Only the sound goes back to the default; the engine chosen for the lane survives the reset.
    voice.engine = drumVoices[lane].engine;
    drumVoices[lane] = voice;
    sendDrumLane(lane);
    saveDrumsSoon();
    hooks->drumVoicesChanged();
}

void Lyrane::setDrumChip(const mix::DrumChip& chip) {
    // An unchanged chip is neither sent nor saved again.
    if (chip.on == drumChip.on && chip.era == drumChip.era && chip.bits == drumChip.bits &&
        chip.rate == drumChip.rate) {
        return;
    }
    drumChip = chip;
    io->setDrumChip(chip);
    saveSetting("drumChip.v1", json::stringifyJson(drumChipToJson(chip), 0));
}

void Lyrane::toggleDrumLaneMute(int lane) {
    if (isDrumLane(lane)) laneMute[lane] = !laneMute[lane];
}

void Lyrane::toggleDrumLaneSolo(int lane) {
    if (isDrumLane(lane)) laneSolo[lane] = !laneSolo[lane];
}

bool Lyrane::isDrumEchoOn() const {
    const Param* on = findParam("knobDrumEchoOn");
    // A missing parameter counts as off.
    return on != nullptr && on->value > 0.5;
}

bool Lyrane::drumsSilenced() const {
    if (drumMuted) return true;
    for (const Slot& slot : slots) {
        // Mute wins over everything. Without it, a soloed slot silences the drums unless they are
        // soloed too.
        if (slot.solo && !drumSolo) return true;
    }
    return false;
}

void Lyrane::applyDrumBusLevel() {
    // Without a live engine only the fields change, so the level must be applied again once it
    // runs.
    if (!engineLive) return;
    // The stored volume is a percentage and the bus takes a factor: 70 becomes 0.7.
    // SetTargetAtTime glides there, which avoids an abrupt jump.
    io->automate(AutomationTarget::DrumBus, 0, AutomationKind::SetTargetAtTime, drumsSilenced() ? 0 : drumVolume / 100,
                 io->currentTime(), 0.01);
}

void Lyrane::toggleDrumMute() {
    drumMuted = !drumMuted;
    applyDrumBusLevel();
    saveSetting("drumMuted", drumMuted ? "1" : "0");
}

void Lyrane::toggleDrumSolo() {
    drumSolo = !drumSolo;
    saveSetting("drumSolo", drumSolo ? "1" : "0");
    // Runs after the flag has flipped, so that it works with the new solo state.
    applyMuteSolo();
}

void Lyrane::setDrumVolume(double percent) {
    if (!std::isfinite(percent)) return;
    drumVolume = percent;
    applyDrumBusLevel();
    saveNumberSetting("drumVolume", percent);
}

void Lyrane::triggerDrum(int lane, double time, double velocity) {
    if (!isDrumLane(lane)) return;
    // The sink hears of a hit before the engine does, and the event's slot member carries the drum
    // lane.
    if (playedSink) {
        PlayedEvent hit;
        hit.type = PlayedEvent::DrumHit;
        hit.slot = lane;
        hit.time = time;
        hit.note = 0;
        hit.velocity = velocity;
        playedSink(hit);
    }
    io->triggerDrum(lane, time, velocity);
}

void Lyrane::auditionDrum(int lane) {
    // triggerDrum does not test for a live engine itself, so the check is made here.
    if (engineLive) triggerDrum(lane, io->currentTime(), 1);
}

}  // namespace lr8::app
