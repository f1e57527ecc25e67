/*
 * Decides which slots the engine keeps running, so that idle ones can sleep. updateSlotActivity
 * works out a wish for each slot, and setSlotAwake sends just the changes. Live, a slot stays
 * awake for a while after its last activity; otherwise having notes is enough.
 */
#include <algorithm>

#include "json/ecma_math.h"
#include "session/lyrane.h"

namespace lr8::app {

void Lyrane::setSlotAwake(int slot, bool awake) {
    if (!isSlotIndex(slot) || !slots[slot].setUp || !engineLive) return;
    // slotAsleep mirrors what the engine was last told, so repeated calls send nothing.
    if (awake == !slotAsleep[slot]) return;
    io->setSlotActive(slot, awake);
    slotAsleep[slot] = !awake;
}

bool Lyrane::slotHasNotes(int slot) const {
    if (!isSlotIndex(slot)) return false;
    const auto anyNotes = [](const model::PatternSet& list) {
        return std::any_of(list.begin(), list.end(), [](const model::PatternPtr& pattern) {
            return pattern && pattern->part.usesNotes && !pattern->part.notes.empty();
        });
    };
    // An audition wakes the slots its preview gives notes.
    return anyNotes(slots[slot].original) || (genPreview && anyNotes(genPreview->slots[static_cast<std::size_t>(slot)]));
}

void Lyrane::updateSlotActivity() {
    if (engineLive) {
        for (int i = 0; i < kSlots; ++i) {
            Slot& slot = slots[i];
            // A level goes out once, until levelSent is cleared again.
            if (slot.levelSent) continue;
            slot.levelSent = true;
            io->automate(AutomationTarget::SlotBus, i, AutomationKind::SetNow, slot.off ? 0 : slot.volume, 0, 0);
        }
    }
    const bool live = io->isLive();
    const bool playing = transportRunning();
    const double now = engineLive ? io->currentTime() : 0;
    std::array<bool, kSlots> awake{};
    for (int i = 0; i < kSlots; ++i) {
        // Live, notes count only while the transport runs; the active slot counts regardless,
        // ready for keys.
        const bool wanted = i == activeSlot || (live ? playing && slotHasNotes(i) : slotHasNotes(i));
        if (!live) {
            awake[i] = !slots[i].off && wanted;
            continue;
        }
        if (wanted) lastActivity[i] = now;
        // An event booked ahead has a time later than now, which makes the difference below
        // negative and keeps the slot awake.
        lastActivity[i] = json::mathMax(io->lastEventTime(i), lastActivity[i]);
        // A slot that is off sleeps even when it is the active one.
        awake[i] = !slots[i].off && now - lastActivity[i] < kSlotSleepSeconds;
    }
    for (int i = 0; i < kSlots; ++i) setSlotAwake(i, awake[i]);
}

void Lyrane::updateSlotActivityIfLive() {
    if (engineLive) updateSlotActivity();
}

}  // namespace lr8::app
