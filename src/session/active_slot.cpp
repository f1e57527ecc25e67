/*
 * Moves the live controls from one slot to another, and silences every slot at once. Both paths
 * empty heldNotes and report the released keys through the hooks.
 */
#include "session/engine_calls.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::setActiveSlot(int slot) {
    if (!isSlotIndex(slot) || slot == activeSlot || loadingSounds) return;
    stopPreviewPlayer();
    if (!heldNotes.empty()) {
        sendNoteRelease();
        heldNotes.clear();
        hooks->allKeysReleased();
    }
    // Sustain must be lifted while activeSlot still names the slot being left, or its notes could
    // hang. The sustain flag stays as it was, so the pedal can be applied again after the switch.
    if (sustain && engineLive) sendSlotEvent(*io, activeSlot, synths::Sustain, 0, 0, 0);
    activeSlot = slot;
    setSlotAwake(slot, true);
    viewList = &viewedSet(slots[slot]);
    setSustainPedal(sustain, true);
    setModWheel(modWheel / 100, true);
    selectedStep = 1;
    setPatternSelection(editingSeq, editingSeq);
    notifyChanged();
    syncPadParams();
    hooks->slotSoundChanged(slot);
    hooks->mixChanged();
}

void Lyrane::allSoundOff() {
    if (engineLive) setEcho(*io, EchoSetting::Reapply, 0);
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].setUp && engineLive) {
            sendSlotEvent(*io, i, synths::DropPending, 0, 0, 0);
            sendSlotEvent(*io, i, synths::Sustain, 0, 0, 0);
            sendSlotEvent(*io, i, synths::AllNotesOff, 0, 0, 0);
            sendSlotEvent(*io, i, synths::AllNotesOffNow, 0, 0, 0);
        }
        // Cleared even for a slot that was sent no events.
        slots[i].player.sounding.clear();
    }
    setSustainPedal(false, false);
    heldNotes.clear();
    hooks->allKeysReleased();
}

}  // namespace lr8::app
