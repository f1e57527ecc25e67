#include <mutex>
#include <optional>

#include "files/sound/sound_library.h"
#include "files/sound/user_presets.h"
#include "session/lyrane.h"

// The operations of the sound library that change it: the user preset folder,
// saving, IMPORT, KEEP and CLEAR, and loading a library sound into the active
// slot.
namespace lr8::app {

namespace {

files::SoundLibrary& library() { return files::SoundLibrary::instance(); }

}  // namespace

void Lyrane::setUserPresetFolder(const std::string& folder) {
    userPresetFolder = folder;
    files::reloadUserSounds(library(), folder);
}

files::KeepResult Lyrane::saveUserSound(const files::Sound& sound) {
    std::string folder;
    files::Sound named;
    {
        const std::lock_guard<ModelLock> guard(lock);
        folder = userPresetFolder;
        named = files::nameForLibrary(library(), sound);
    }
    const files::KeepResult written = files::writeUserPreset(folder, named);
    if (!written.ok) return written;
    const std::lock_guard<ModelLock> guard(lock);
    const files::SavedSound saved = files::storeUserSound(library(), sound);
    loadSoundIntoSlot(activeSlot, saved.stored, true);
    return saved.result;
}

files::KeepResult Lyrane::importPreset(const std::string& text) {
    files::Sound sound;
    files::KeepResult refusal;
    if (!files::readImportedPreset(text, sound, refusal)) return refusal;
    return saveUserSound(sound);
}

files::KeepResult Lyrane::keepSoundAsPreset() {
    files::Sound sound;
    {
        const std::lock_guard<ModelLock> guard(lock);
        sound = captureSlotSound(activeSlot);
        sound.name = files::keepPresetName(sound.name, library().all());
    }
    return saveUserSound(sound);
}

bool Lyrane::deleteUserSound(int index) {
    std::optional<files::Sound> target;
    std::string folder;
    {
        const std::lock_guard<ModelLock> guard(lock);
        target = files::userSoundAt(library(), index);
        folder = userPresetFolder;
    }
    if (!target) return false;
    files::removeUserPresetFiles(folder, *target);
    const std::lock_guard<ModelLock> guard(lock);
    library().removeUserSound(index - library().factoryCount());
    hooks->slotSoundChanged(activeSlot);
    return true;
}

void Lyrane::loadLibrarySound(int index) {
    const auto& sounds = library().all();
    if (index < 0 || index >= static_cast<int>(sounds.size())) return;
    loadSoundIntoSlot(activeSlot, sounds[index], true);
}

int Lyrane::slotSoundIndex(int slot) const {
    if (!isSlotIndex(slot)) return -1;
    const files::Sound& own = slots[slot].sound;
    return files::indexOfSound(library().all(), own.engine, own.name);
}

}  // namespace lr8::app
