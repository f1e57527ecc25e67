#include "json/ecma_math.h"
#include "mix/drums/drum_defaults.h"
#include "model/drum_lanes.h"
#include "session/drums/drum_settings.h"
#include "session/lyrane.h"

namespace lr8::app {
namespace {

// The beat a new session starts with in pattern 1, every hit at velocity 1.0.
constexpr std::pair<int, const char*> kDefaultBeat[] = {
    {0, "x...x...x...x..."},  // BD
    {1, "....x.......x..."},  // SD
    {7, "x.x.x.x.x.x.x.x."},  // CH
};

// The stored JSON text under the key, parsed; null when missing or unreadable.
json::Value storedJson(const model::KeyValueStorage& storage, const std::string& key) {
    json::Value value;
    if (const auto text = storage.get(Lyrane::settingKey(key))) json::parseJson(*text, value);
    return value;
}

}  // namespace

void Lyrane::saveDrumsSoon() {
    timers->clear(drumSaveTimer);
    drumSaveTimer = timers->setTimeout(
        [this] {
            drumSaveTimer = 0;
            saveDrumVoices();
        },
        300);
}

void Lyrane::saveDrumVoices() {
    saveTextSetting("drumFm.v2", json::stringifyJson(drumVoicesToJson(drumVoices), 0));
}

void Lyrane::restoreDrums() {
    const mix::DrumLaneMix factory;
    for (int l = 0; l < kDrumLanes; ++l) {
        const std::string prefix = std::string("drum.") + model::kDrumLaneIds[l] + ".";
        const double defaults[] = {factory.level, factory.tune, factory.tone, factory.decay, mix::defaultDrumSend(l)};
        for (std::size_t f = 0; f < kDrumLaneMixNames.size(); ++f) {
            drumLaneField(drumLanes[l], kDrumLaneMixNames[f]) =
                loadNumberSetting(prefix + kDrumLaneMixNames[f], defaults[f]);
        }
    }

    // Every lane of every ORIGINAL pattern in use and empty, then the default
    // beat in slot 1's first pattern.
    for (Slot& slot : slots) {
        for (const model::PatternPtr& pattern : slot.original) {
            for (model::DrumLaneSteps& lane : pattern->drums) {
                lane.on.fill(false);
                lane.velocity.fill(1.0);
                lane.used = true;
            }
        }
    }
    if (model::Pattern* first = drumPattern(1)) {
        for (const auto& [lane, steps] : kDefaultBeat) {
            for (int s = 0; s < 16; ++s) first->drums[lane].on[s] = steps[s] == 'x';
        }
    }

    drumVoices = drumVoicesFromJson(storedJson(*storage, "drumFm.v2"));
    selectedDrumLane = 0;
    drumChip = drumChipFromJson(storedJson(*storage, "drumChip.v1"));
    drumMuted = storage->get(settingKey("drumMuted")) == std::optional<std::string>("1");
    drumSolo = storage->get(settingKey("drumSolo")) == std::optional<std::string>("1");
    drumVolume = json::mathRound(loadNumberSetting("drumVolume", 70));
}

}  // namespace lr8::app
