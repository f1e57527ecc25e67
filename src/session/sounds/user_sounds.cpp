#include <algorithm>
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
    SoundToKeep keep;
    {
        const std::lock_guard<ModelLock> guard(lock);
        keep = {userPresetFolder, sound, files::nameForLibrary(library(), sound)};
    }
    // The file is written with the lock released, from the copies above.
    const files::KeepResult written = writeKeptSound(keep, model::kNoTurnWait);
    if (!written.ok) return written;
    const std::lock_guard<ModelLock> guard(lock);
    return storeSavedSound(sound);
}

Lyrane::SoundToKeep Lyrane::soundToKeep() {
    const std::lock_guard<ModelLock> guard(lock);
    files::Sound sound = captureSlotSound(activeSlot);
    sound.name = files::keepPresetName(sound.name, library().all(), keepsUnderWay);
    keepsUnderWay.push_back(sound.name);
    return {userPresetFolder, sound, files::nameForLibrary(library(), sound)};
}

files::KeepResult Lyrane::writeKeptSound(const SoundToKeep& keep, std::chrono::milliseconds wait) {
    return files::writeUserPreset(keep.folder, keep.named, wait);
}

files::KeepResult Lyrane::storeKeptSound(const SoundToKeep& keep) {
    const std::lock_guard<ModelLock> guard(lock);
    freeKeptName(keep.sound.name);
    return storeSavedSound(keep.sound);
}

void Lyrane::keepNotStored(const SoundToKeep& keep) {
    const std::lock_guard<ModelLock> guard(lock);
    freeKeptName(keep.sound.name);
}

// Only this KEEP's name: the names KEEPs take are never alike, so a KEEP
// that failed frees none another took.
void Lyrane::freeKeptName(const std::string& name) {
    const auto taken = std::find(keepsUnderWay.begin(), keepsUnderWay.end(), name);
    if (taken != keepsUnderWay.end()) keepsUnderWay.erase(taken);
}

// The folder and the library change only on the message thread, which runs
// this; the clock and the MIDI input never touch them. The sound is stored by
// its engine and name, so the entry matches its file. The caller holds `lock`.
files::KeepResult Lyrane::storeSavedSound(const files::Sound& sound) {
    const files::SavedSound saved = files::storeUserSound(library(), sound);
    loadSoundIntoSlot(activeSlot, saved.stored, true);
    return saved.result;
}

// The preset text is read with the lock released: it reads nothing of the session.
files::KeepResult Lyrane::importPreset(const std::string& text) {
    files::Sound sound;
    files::KeepResult refusal;
    if (!files::readImportedPreset(text, sound, refusal)) return refusal;
    return saveUserSound(sound);
}

files::KeepResult Lyrane::keepSoundAsPreset() {
    // KEEP keeps the sound as it was when pressed: a knob the MIDI input
    // turns while the file is written comes after it.
    const SoundToKeep keep = soundToKeep();
    const files::KeepResult written = writeKeptSound(keep, model::kNoTurnWait);
    if (!written.ok) {
        keepNotStored(keep);
        return written;
    }
    return storeKeptSound(keep);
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
    // The files go with the lock released. The entry is then found again by
    // its engine and name, not by the index it had: an index names another
    // sound once the library has changed in between.
    if (whileUnlocked) whileUnlocked(true);
    files::removeUserPresetFiles(folder, *target);
    if (whileUnlocked) whileUnlocked(false);
    const std::lock_guard<ModelLock> guard(lock);
    const int u = files::indexOfSound(library().userSounds(), target->engine, target->name);
    if (u >= 0) library().removeUserSound(u);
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
