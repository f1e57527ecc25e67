#include "tools/factory_sounds/factory_sound_design.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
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
// same words still differ, as two hand-made ones would.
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

// Reeds, flutes and organs sound as long as the key is held.
bool isHeld(std::string_view noun) { return noun == "Organ" || noun == "Flute" || noun == "Reed"; }

// Basses, leads and keys whose noun promises no shape are played in one of
// three ways, as a player's set would have them: held as the archetype is,
// plucked (a fall to a low sustain) or thumped (a short hit over a held body).
void chooseEnvelope(Patch& p, double choice) {
    if (choice < 1.0 / 3.0) return;
    if (choice < 2.0 / 3.0) {
        p.decay = std::min(p.decay, 0.25 + 0.3 * (3.0 * choice - 1.0));
        p.sustain = std::min(p.sustain, 0.3);
        p.envDepth = std::min(1.0, p.envDepth + 0.2);
    } else {
        p.attack = std::min(p.attack, 0.003);
        p.decay = 0.08 + 0.1 * (3.0 * choice - 2.0);
        p.sustain = std::min(p.sustain, 0.6);
        p.filterDecay = std::min(p.filterDecay, 0.1);
    }
}

// The longest decay that still loses well over 10 dB in a held second (an
// engine's sustain level is a power of its knob: a struck sound's is none).
constexpr double kStruckDecay = 0.4;

Patch shapedPatch(std::string_view category, std::string_view name) {
    const std::vector<std::string_view> words = nameWords(name);
    Patch patch = archetypeFor(category, words.back());
    if (category != "Pad" && !isStruck(words.back()) && !isHeld(words.back())) {
        chooseEnvelope(patch, nameHash(name, 4));
    }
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
    // Within what the words ask, each name sets its own filter and metal edge
    // (a fifth either way) and its own envelope times (half to twice the
    // release, the others within half an octave).
    patch.cutoffHz *= std::exp2(0.6 * (nameHash(name, 1) - 0.5));
    patch.release *= std::exp2(2.0 * nameHash(name, 2) - 1.0);
    patch.decay *= std::exp2(nameHash(name, 3) - 0.5);
    patch.filterDecay *= std::exp2(nameHash(name, 5) - 0.5);
    patch.attack *= std::exp2(nameHash(name, 6) - 0.5);
    patch.metal = std::min(1.0, patch.metal * std::exp2(0.6 * (nameHash(name, 7) - 0.5)));
    return patch;
}

// Each measured row's share of its category's measured rows with a lower
// centroid (0 darkest .. 1 brightest); -1 for a row never measured.
std::vector<double> brightnessOrder(const Category& category, const LevelTable& levels) {
    std::vector<double> centroids;
    for (const std::string& name : category.rowNames) {
        const auto m = levels.find(std::string(category.name) + "/" + name);
        centroids.push_back(m == levels.end() ? -1.0 : m->second.centroidHz);
    }
    std::vector<double> sorted;
    std::copy_if(centroids.begin(), centroids.end(), std::back_inserter(sorted), [](double c) { return c >= 0.0; });
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> order;
    for (double c : centroids) {
        const auto below = std::lower_bound(sorted.begin(), sorted.end(), c) - sorted.begin();
        order.push_back(c < 0.0 || sorted.size() < 2 ? -1.0 : static_cast<double>(below) / (sorted.size() - 1));
    }
    return order;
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
        const std::vector<double> brightness = brightnessOrder(category, levels);
        for (std::size_t r = 0; r < category.rowNames.size(); ++r) {
            const std::string& name = category.rowNames[r];
            const std::string rowName = std::string(category.name) + "/" + name;
            const Patch patch = shapedPatch(category.name, name);
            files::Sound sound;
            sound.name = name;
            sound.engine = engines[r];
            sound.tags.push_back(lowerCase(category.name));
            for (std::string& tag : descriptiveTags(playedPatch(sound.engine, patch), brightness[r])) {
                sound.tags.push_back(std::move(tag));
            }
            sound.params = engineParams(sound.engine, patch);
            const auto level = levels.find(rowName);
            if (level != levels.end()) sound.params["trim"] = level->second.trim;
            sound.pads = restingPads(rowName);
            sounds.push_back({rowName, std::move(sound)});
        }
    }
    return sounds;
}

}  // namespace lr8::tools
