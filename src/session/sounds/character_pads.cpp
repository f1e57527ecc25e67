/*
 * Ties the pad coordinates of the active slot to parameters, in both directions. A parameter's
 * setter calls setPadPosition, which clamps and stores the value and pushes the offsets to the
 * slot's synth. syncPadParams copies the stored coordinates back into the parameters, which is
 * needed whenever the sound behind them is replaced.
 */
#include <algorithm>
#include <cmath>

#include "files/sound/pad_map_reader.h"
#include "files/sound/pad_params.h"
#include "files/sound/slot_sound_push.h"
#include "session/lyrane.h"

// The four character pads of a slot's sound and their eight parameters, which
// always show the active slot.
namespace lr8::app {

namespace {

double& coordinate(files::Sound& sound, int pad, int axis) {
    return axis == 0 ? sound.pads[pad].x : sound.pads[pad].y;
}

bool isPad(int pad) { return pad >= 0 && pad < synths::kPadCount; }

}  // namespace

void Lyrane::registerPadParams() {
    for (int pad = 0; pad < synths::kPadCount; ++pad) {
        for (int axis = 0; axis < 2; ++axis) {
            // The callback reads activeSlot when it runs, not at registration, so one parameter
            // serves whichever slot is active.
            addParam(files::padParamId(pad, axis), -1, 1, 0, 0, files::formatPadPercent,
                     [this, pad, axis](double v) { setPadPosition(activeSlot, pad, axis, v); });
        }
    }
}

void Lyrane::setPadPosition(int slot, int pad, int axis, double value) {
    // NaN compares false with both bounds, so the clamp below would not catch it.
    if (!isSlotIndex(slot) || !isPad(pad) || std::isnan(value)) return;
    const double x = std::clamp(value, -1.0, 1.0);
    double& stored = coordinate(slots[slot].sound, pad, axis);
    const std::array<int, 3> key{slot, pad, axis};
    if (applyingAutomation) {
        // emplace leaves an existing entry alone, so the position from before the first automated
        // move survives the later ones. A move outside automation erases it.
        padsBeforePlayback.emplace(key, stored);
    } else {
        padsBeforePlayback.erase(key);
    }
    if (std::fabs(stored - x) < 1e-12) return;
    stored = x;
    if (synths::SlotSynth* synth = io->slotSynth(slot)) {
        files::pushPadOffsetsTo(*synth, slotSoundRecords(slot));
    }
}

void Lyrane::syncPadParams() {
    files::Sound& sound = slots[activeSlot].sound;
    for (int pad = 0; pad < synths::kPadCount; ++pad) {
        for (int axis = 0; axis < 2; ++axis) {
            if (Param* param = findParam(files::padParamId(pad, axis))) {
                param->set(coordinate(sound, pad, axis), true);
                hooks->paramChanged(param);
            }
        }
    }
}

bool Lyrane::padHasTargets(int pad) const {
    if (!isPad(pad)) return false;
    const files::Sound& sound = slots[activeSlot].sound;
    const files::PadMap& map = files::padMapFor(sound.engine);
    for (int direction = 0; direction < 4; ++direction) {
        if (!synths::resolvedPadTargets(map, sound.padOverrides, pad, direction).empty()) return true;
    }
    return false;
}

}  // namespace lr8::app
