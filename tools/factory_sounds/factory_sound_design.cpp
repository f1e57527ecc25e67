#include "tools/factory_sounds/factory_sound_design.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "files/sound/sound.h"
#include "tools/factory_sounds/archetypes.h"
#include "tools/factory_sounds/descriptive_tags.h"
#include "tools/factory_sounds/engine_choice.h"
#include "tools/factory_sounds/engine_patch.h"
#include "tools/factory_sounds/factory_rows.h"
#include "tools/factory_sounds/name_text.h"
#include "tools/factory_sounds/name_words.h"
#include "tools/factory_sounds/resting_pads.h"

namespace lr8::tools {

namespace {

// A number in [0, 1) fixed by the name, so that two presets built from the
// same words still differ a little, as two hand-made ones would.
double nameHash(std::string_view name, std::uint32_t salt) {
    std::uint32_t h = 2166136261u ^ salt;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return (h >> 8) / 16777216.0;
}

// Struck and plucked things die away while the key is held.
bool isStruck(std::string_view noun) {
    for (std::string_view struck : {"Pluck", "Stab", "Hits", "Clav", "Mallets", "Arp", "Bells", "Tines", "Piano",
                                    "Harp"}) {
        if (noun == struck) return true;
    }
    return false;
}

// The longest decay that still loses well over 10 dB in a held second (an
// engine's sustain level is a power of its knob: a struck sound's is none).
constexpr double kStruckDecay = 0.4;

Patch shapedPatch(std::string_view category, std::string_view name) {
    const std::vector<std::string_view> words = nameWords(name);
    Patch patch = archetypeFor(category, words.back());
    // "Low End" is one noun: its "Low" names the register, not a shift of it.
    const std::size_t adjectives = words.size() - (words.size() >= 2 && words[words.size() - 2] == "Low" &&
                                                           words.back() == "End"
                                                       ? 2
                                                       : 1);
    for (std::size_t i = 0; i < adjectives; ++i) applyNameWord(words[i], patch);
    if (isStruck(words.back())) {
        patch.decay = std::min(patch.decay, kStruckDecay);
        patch.sustain = 0.0;
    }
    patch.cutoffHz *= 0.85 + 0.3 * nameHash(name, 1);
    patch.release *= 0.9 + 0.2 * nameHash(name, 2);
    patch.decay *= 0.9 + 0.2 * nameHash(name, 3);
    return patch;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

}  // namespace

std::vector<FactorySound> designFactorySounds(const LevelTable& levels) {
    std::vector<FactorySound> sounds;
    for (const Category& category : factoryCategories()) {
        const std::vector<std::string> engines = chooseEngines(category);
        for (std::size_t r = 0; r < category.rowNames.size(); ++r) {
            const std::string& name = category.rowNames[r];
            const std::string rowName = std::string(category.name) + "/" + name;
            const Patch patch = shapedPatch(category.name, name);
            files::Sound sound;
            sound.name = name;
            sound.engine = engines[r];
            sound.tags.push_back(lowerCase(category.name));
            for (std::string& tag : descriptiveTags(playedPatch(sound.engine, patch))) {
                sound.tags.push_back(std::move(tag));
            }
            sound.params = engineParams(sound.engine, patch);
            const auto level = levels.find(rowName);
            if (level != levels.end()) sound.params["trim"] = level->second;
            sound.pads = restingPads(rowName);
            sounds.push_back({rowName, std::move(sound)});
        }
    }
    return sounds;
}

}  // namespace lr8::tools
