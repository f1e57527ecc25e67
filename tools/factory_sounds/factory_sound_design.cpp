#include "tools/factory_sounds/factory_sound_design.h"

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

Patch shapedPatch(std::string_view category, std::string_view name) {
    const std::vector<std::string_view> words = nameWords(name);
    Patch patch = archetypeFor(category, words.back());
    for (std::size_t i = 0; i + 1 < words.size(); ++i) applyNameWord(words[i], patch);
    patch.cutoffHz *= 0.85 + 0.3 * nameHash(name, 1);
    patch.release *= 0.9 + 0.2 * nameHash(name, 2);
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
