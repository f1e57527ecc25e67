#pragma once

#include <cstdint>

#include "gui/dirty_hooks.h"
#include "session/lyrane.h"

namespace lr8::gui {

// Whether a slot's sound differs from its preset (the " *" beside its name).
// The comparison writes both sounds out as preset text, too costly for every
// refresh pass of a page nobody touches, so it is made again only when the
// sound may have changed: a pass with the dirty flag up, another slot, or a
// parameter moved without raising the flag (MIDI, automation) since the last.
class SlotSoundWatch {
public:
    bool changed(const app::Lyrane& model, int slot, bool dirty, const DirtyHooks& hooks) {
        const std::uint64_t moves = hooks.paramMoves.load(std::memory_order_relaxed);
        if (dirty || slot != slotSeen || moves != movesSeen) {
            slotSeen = slot;
            movesSeen = moves;
            result = model.isSlotSoundChanged(slot);
        }
        return result;
    }

private:
    int slotSeen = -1;
    std::uint64_t movesSeen = 0;
    bool result = false;
};

}  // namespace lr8::gui
