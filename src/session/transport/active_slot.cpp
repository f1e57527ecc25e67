/*
 * Moves live playing to another slot, or silences the slots altogether. Live events go to whatever
 * activeSlot names, so setActiveSlot must end notes, pedal and bend before it changes the index.
 * Afterwards it sends the new slot the current pedal, wheel and bend.
 */
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::setActiveSlot(int slot) {
    if (!isSlotIndex(slot) || slot == activeSlot || loadingSounds) return;
    // Still under the old index, so the preview's note offs reach the slot that plays them.
    stopPreviewPlayer();
    liveHolds.clear();
    if (!heldNotes.empty()) {
        sendNoteRelease();
        heldNotes.clear();
        hooks->allKeysReleased();
    }
    if (sustain && engineLive) io->sendEvent(activeSlot, {synths::SlotEventType::Sustain, 0, 0, 0});
    // The wheel reaches only the active slot: the one left would hold its
    // bend until made active again, so it is centred as its pedal is lifted.
    if (pitchBend != 0) centrePitchBend(activeSlot);
    activeSlot = slot;
    setSlotAwake(slot, true);
    viewList = &viewedSet(slots[slot]);
    // Silent, since the pedal is only passed on to the new slot: nothing is stored.
    setSustainPedal(sustain, true);
    setModWheel(modWheel / 100, true);
    sendPitchBend();
    selectedStep = 1;
    setPatternSelection(editingSeq, editingSeq);
    notifyChanged();
    syncPadParams();
    hooks->slotSoundChanged(slot);
    hooks->mixChanged();
}

void Lyrane::allSoundOff() {
    if (engineLive) io->setEcho(EchoSetting::Reapply, 0);
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].setUp && engineLive) {
            io->sendEvent(i, {synths::SlotEventType::DropPending, 0, 0, 0});
            io->sendEvent(i, {synths::SlotEventType::Sustain, 0, 0, 0});
            io->sendEvent(i, {synths::SlotEventType::AllNotesOff, 0, 0, 0});
            io->sendEvent(i, {synths::SlotEventType::AllNotesOffNow, 0, 0, 0});
        }
        slots[i].player.sounding.clear();
    }
    // Not silent: the lifted pedal is stored too, whereas allNotesOff leaves the stored one alone.
    setSustainPedal(false, false);
    liveHolds.clear();
    heldNotes.clear();
    hooks->allKeysReleased();
}

}  // namespace lr8::app
