/*
 * Applies entries of the built-in beat and kit libraries to the session. A beat overwrites the
 * drum lanes of the selected patterns; a kit replaces the lane mixes, voices, echo knobs and kit
 * name. The entries are decoded by beatLaneSteps and kitLaneSound, and the hooks are told once the
 * new state is in place.
 */
#include "session/drums/builtin_library.h"
#include "session/drums/drum_library_entries.h"
#include "session/drums/drum_settings.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

// The drum echo knobs a kit sets, in the order it sets them.
constexpr const char* kEchoParams[] = {"knobDrumEchoDiv", "knobDrumEchoFb", "knobDrumEchoTone", "knobDrumEchoWow",
                                       "knobDrumEchoWet"};

constexpr const char* kFactoryKitName = "Lyrane";

}  // namespace

void Lyrane::applyDrumBeat(int index) {
    const json::Value& beats = builtinDrumBeats();
    if (index < 0 || static_cast<std::size_t>(index) >= beats.items.size()) return;
    const json::Value* lanes = beats.items[static_cast<std::size_t>(index)].find("lanes");
    // A beat without a lanes object changes nothing and sends no notification.
    if (!lanes || lanes->kind != json::Value::Object) return;
    for (double n : selectedPatternNumbers()) {
        model::Pattern* pattern = drumPattern(n);
        if (!pattern) continue;
        // Every lane is replaced, so lanes the beat does not name end up empty instead of keeping
        // old hits.
        for (int l = 0; l < kDrumLanes; ++l) pattern->drums[l] = beatLaneSteps(*lanes, l);
    }
    hooks->drumPatternChanged();
}

void Lyrane::applyDrumKit(int index) {
    const json::Value& kits = builtinDrumKits();
    // An index outside the library leaves kit null, which the code below turns into the factory
    // sound, default echo and factory name.
    const json::Value* kit =
        index >= 0 && static_cast<std::size_t>(index) < kits.items.size() ? &kits.items[index] : nullptr;
    const json::Value* voices = kit ? kit->find("voices") : nullptr;
    for (int l = 0; l < kDrumLanes; ++l) {
        DrumLaneSound sound = kitLaneSound(voices, l);
        // Each call already sends the lane, still with its old voice; the send after the voice is
        // assigned delivers the finished pair.
        for (const char* name : kDrumLaneMixNames) setDrumLaneParam(l, name, drumLaneField(sound.mix, name));
        drumVoices[l] = sound.voice;
        sendDrumLane(l);
    }

    const json::Value* echo = kit ? kit->find("echo") : nullptr;
    // Raised only around the echo changes, so it is set while paramChanged runs for them.
    applyingKit = true;
    for (const char* id : kEchoParams) {
        Param* param = findParam(id);
        if (!param) continue;
        const json::Value* value = echo ? echo->find(id) : nullptr;
        param->set(value && value->kind == json::Value::Number ? value->number : param->defaultValue);
        hooks->paramChanged(param);
    }
    applyingKit = false;

    const json::Value* name = kit ? kit->find("name") : nullptr;
    // No name gives the factory name, but a name that is not text gives an empty one.
    drumKitName = !name ? kFactoryKitName : name->kind == json::Value::String ? name->text : "";
    saveDrumsSoon();
    hooks->drumVoicesChanged();
}

}  // namespace lr8::app
