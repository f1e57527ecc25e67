#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/sound/sound.h"

namespace lr8::files {

// The result of saving, importing and keeping a sound.
struct KeepResult {
    bool ok = false;
    std::string name;   // the name the sound was stored under
    std::string error;  // the reason when ok is false
};

// Every sound the user can pick for a slot: the factory sounds, then the
// user's own. Indexes held by views are indexes into all() and valid for the
// revision they were taken at. No lock of its own: callers hold the model
// mutex; only the first construction of instance() is safe from any thread.
class SoundLibrary {
public:
    // The program's one library, built on first use from loadFactorySounds().
    static SoundLibrary& instance();

    explicit SoundLibrary(std::vector<Sound> factorySounds);

    const std::vector<Sound>& all() const { return merged; }
    const std::vector<Sound>& userSounds() const { return user; }
    int factoryCount() const { return static_cast<int>(factory.size()); }
    int userCount() const { return static_cast<int>(user.size()); }
    int revision() const { return revisionCount; }

    // merged = factory then user; the revision rises by one.
    void rebuild();

    // Sanitizes the sound, names it "<name> (user)" when a factory sound has
    // its engine and name, replaces the user sound of the same engine and
    // name or appends it, keeps the user list sorted by name and rebuilds.
    // Returns the sound as stored.
    Sound addUserSound(Sound sound);

    // Empties the user list (no rebuild).
    void clearUserSounds() { user.clear(); }

    // Removes user sound u (0 .. userCount() - 1) and rebuilds.
    void removeUserSound(int u);

    // The name a sound gets in the user list: with " (user)" when a factory
    // sound has the same engine and name.
    std::string userName(const Sound& sound) const;

private:
    std::vector<Sound> factory;
    std::vector<Sound> user;
    std::vector<Sound> merged;
    int revisionCount = 0;
};

// Index of the first sound with this engine and name, or -1.
int indexOfSound(const std::vector<Sound>& sounds, const std::string& engine,
                 const std::string& name);

// The factory table's presets with their category tags, sorted by name, then
// engine id; rows that do not read are skipped.
std::vector<Sound> loadFactorySounds();
std::vector<Sound> loadFactorySounds(const std::vector<std::string>& rowNames,
                                     const std::function<std::string(const std::string&)>& textOf);

}  // namespace lr8::files
