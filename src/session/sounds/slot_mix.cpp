/*
 * Keeps each slot's volume, off, mute and solo state and turns it into bus levels and note-offs.
 * readSlotMix sets defaults and lays the stored snapshot over them; the snapshot holds only volume
 * and off, so muted and solo come back false. The setters for off, mute and solo have
 * applyMuteSolo work out the silenced flag of every slot again, because one solo affects the
 * others. Off also takes the bus level to 0, which mute and solo do not.
 */
#include "files/sound/sound_roles.h"
#include "files/sound/voice_settings.h"
#include "json/ecma_math.h"
#include "session/lyrane.h"

namespace lr8::app {

using json::mathMax;
using json::mathMin;

namespace {

constexpr double kSlotLevelTimeConstant = 0.015;

// The snapshot's "off": true for true, a number other than 0 and a non-empty
// text; false for everything else.
bool truthy(const json::Value* value) {
    if (!value) return false;
    switch (value->kind) {
        case json::Value::Bool: return value->boolean;
        // NaN is the one number unequal to itself, so it counts as false along with 0.
        case json::Value::Number: return value->number != 0 && value->number == value->number;
        case json::Value::String: return !value->text.empty();
        default: return false;
    }
}

}  // namespace

void Lyrane::readSlotMix() {
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        slot.role = kSlotRoles[i];
        slot.sound = files::defaultSoundForRole(slot.role);
        slot.voice = files::voiceSettingsOfSound(slot.sound);
        slot.chip = files::ChipSettings{};
        slot.reverb = files::ReverbSettings{};
        // With setUp cleared, silenceSlotIfSetUp sends nothing until it is set again, as
        // loadSlotsIntoEngine does.
        slot.setUp = slot.muted = slot.solo = slot.silenced = slot.off = false;
        slot.volume = 1;
    }
    const auto text = storage->get(settingKey(kSlotMixName));
    json::Value snapshot;
    if (!text || !json::parseJson(*text, snapshot) || snapshot.kind != json::Value::Array) return;
    // Entries belong to slots by position. A short array leaves the remaining slots at their
    // defaults, surplus entries are ignored, and an entry that is no object still uses up its
    // place.
    for (std::size_t j = 0; j < slots.size() && j < snapshot.items.size(); ++j) {
        const json::Value& entry = snapshot.items[j];
        if (entry.kind != json::Value::Object) continue;
        Slot& slot = slots[j];
        const json::Value* vol = entry.find("vol");
        // A stored 2 becomes 1.25 and a stored -0.5 becomes 0; a vol that is missing or no number
        // leaves the default of 1.
        if (vol && vol->kind == json::Value::Number) slot.volume = mathMax(0, mathMin(1.25, vol->number));
        slot.off = slot.silenced = truthy(entry.find("off"));
    }
}

void Lyrane::saveSlotMix() {
    json::Value snapshot;
    snapshot.kind = json::Value::Array;
    for (const Slot& slot : slots) {
        json::Value entry = json::Value::object();
        entry.set("vol", json::jsonNumber(slot.volume));
        entry.set("off", slot.off);
        snapshot.push(std::move(entry));
    }
    saveSetting(kSlotMixName, json::stringifyJson(snapshot, 0));
}

void Lyrane::setSlotMuted(int slot, bool muted) {
    if (!isSlotIndex(slot)) return;
    slots[slot].muted = muted;
    applyMuteSolo();
    hooks->mixChanged();
}

void Lyrane::setSlotSolo(int slot, bool solo) {
    if (!isSlotIndex(slot)) return;
    slots[slot].solo = solo;
    applyMuteSolo();
    hooks->mixChanged();
}

void Lyrane::setSlotOff(int slot, bool off) {
    if (!isSlotIndex(slot)) return;
    slots[slot].off = off;
    sendSlotLevel(slot);
    applyMuteSolo();
    // Switching off delays the activity update by 80 ms, more than five of the 15 ms time
    // constants, so a fade begun by sendSlotLevel has dropped below 1 % by then. Switching on asks
    // for no delay.
    timers->setTimeout([this] { updateSlotActivity(); }, off ? 80 : 0);
    saveSlotMix();
    hooks->mixChanged();
}

void Lyrane::setSlotVolume(int slot, double volume) {
    if (!isSlotIndex(slot) || volume != volume) return;
    slots[slot].volume = mathMax(0, mathMin(1.25, volume));
    sendSlotLevel(slot);
    saveSlotMix();
}

void Lyrane::applyMuteSolo() {
    bool anySolo = false;
    for (const Slot& slot : slots) anySolo = anySolo || slot.solo;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        // With only slot 2 soloed, slots 1, 3 and 4 are silenced. A soloed slot that is also muted
        // or off stays silenced, and drumSolo silences them all.
        const bool silenced = slot.off || slot.muted || (anySolo && !slot.solo) || drumSolo;
        const bool wasSilenced = slot.silenced;
        slot.silenced = silenced;
        // Only the change into silence cuts the notes, so a repeated call sends no further events.
        if (silenced && !wasSilenced) silenceSlotIfSetUp(i);
    }
    applyDrumBusLevel();
}

void Lyrane::silenceSlot(int slot) {
    if (!engineLive || !isSlotIndex(slot)) return;
    io->sendEvent(slot, {synths::SlotEventType::DropPending, 0, 0, 0});
    io->sendEvent(slot, {synths::SlotEventType::Sustain, 0, 0, 0});
    io->sendEvent(slot, {synths::SlotEventType::AllNotesOff, 0, 0, 0});
}

void Lyrane::silenceSlotIfSetUp(int slot) {
    if (isSlotIndex(slot) && slots[slot].setUp) silenceSlot(slot);
}

void Lyrane::sendSlotLevel(int slot) {
    if (!isSlotIndex(slot) || !slots[slot].levelSent || !engineLive) return;
    // An off slot gets level 0 while its volume stays stored, so switching it on again brings the
    // old level back.
    io->automate(AutomationTarget::SlotBus, slot, AutomationKind::SetTargetAtTime,
                 slots[slot].off ? 0 : slots[slot].volume, io->currentTime(), kSlotLevelTimeConstant);
}

void Lyrane::loadSlotsIntoEngine() {
    loadingSounds = true;
    for (int i = 0; i < kSlots; ++i) {
        slots[i].setUp = true;
        io->automate(AutomationTarget::SlotOut, i, AutomationKind::SetNow, 1, 0, 0);
        pushSlotSound(i);
    }
    loadingSounds = false;
    hooks->mixChanged();
}

}  // namespace lr8::app
