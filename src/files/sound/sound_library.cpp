/*
 * Keeps factory and user sounds in two lists and offers them joined as one. User sounds are
 * changed first, then rebuild() copies both lists into the merged one and raises the revision,
 * which tells holders of indexes that theirs are out of date. The factory list comes from preset
 * texts that loadFactorySounds() reads, tags and sorts.
 */
#include "files/sound/sound_library.h"

#include <algorithm>

#include "files/sound/factory_sound_table.h"
#include "files/sound/sound_preset.h"

namespace lr8::files {

namespace {

bool sameSound(const Sound& a, const std::string& engine, const std::string& name) {
    return a.engine == engine && a.name == name;
}

}  // namespace

SoundLibrary& SoundLibrary::instance() {
    static SoundLibrary library(loadFactorySounds());
    return library;
}

SoundLibrary::SoundLibrary(std::vector<Sound> factorySounds) : factory(std::move(factorySounds)) {
    rebuild();
    // rebuild() has just raised the count to 1; a new library starts at 0.
    revisionCount = 0;
}

void SoundLibrary::rebuild() {
    merged = factory;
    merged.insert(merged.end(), user.begin(), user.end());
    ++revisionCount;
}

std::string SoundLibrary::userName(const Sound& sound) const {
    const bool clash = indexOfSound(factory, sound.engine, sound.name) >= 0;
    return clash ? sound.name + " (user)" : sound.name;
}

Sound SoundLibrary::addUserSound(Sound sound) {
    sound.sanitize();
    sound.name = userName(sound);
    // Looked up after the renaming: with a factory "Init" on the same engine, saving "Init" twice
    // gives "Init (user)" both times, and the second replaces the first.
    const int same = indexOfSound(user, sound.engine, sound.name);
    if (same >= 0) {
        user[same] = sound;
    } else {
        user.push_back(sound);
    }
    std::stable_sort(user.begin(), user.end(),
                     [](const Sound& a, const Sound& b) { return a.name < b.name; });
    rebuild();
    return sound;
}

void SoundLibrary::removeUserSound(int u) {
    if (u < 0 || u >= userCount()) return;
    user.erase(user.begin() + u);
    rebuild();
}

int indexOfSound(const std::vector<Sound>& sounds, const std::string& engine,
                 const std::string& name) {
    const auto found = std::find_if(sounds.begin(), sounds.end(),
                                    [&](const Sound& s) { return sameSound(s, engine, name); });
    return found == sounds.end() ? -1 : static_cast<int>(found - sounds.begin());
}

std::vector<Sound> loadFactorySounds() {
    return loadFactorySounds(factorySoundNames(), factorySoundText);
}

std::vector<Sound> loadFactorySounds(const std::vector<std::string>& rowNames,
                                     const std::function<std::string(const std::string&)>& textOf) {
    std::vector<Sound> sounds;
    for (const std::string& row : rowNames) {
        Sound sound;
        if (!readSoundPreset(textOf(row), sound)) continue;
        const auto slash = row.find('/');
        // The category is the text before the first slash, and addTag keeps role words only:
        // "Bass/Deep" adds "bass", "Drums/Kit" adds nothing.
        if (slash != std::string::npos) sound.addTag(row.substr(0, slash));
        sounds.push_back(std::move(sound));
    }
    std::stable_sort(sounds.begin(), sounds.end(), [](const Sound& a, const Sound& b) {
        return a.name != b.name ? a.name < b.name : a.engine < b.engine;
    });
    return sounds;
}

}  // namespace lr8::files
